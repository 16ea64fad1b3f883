#pragma once

#include <QPointF>

#include <algorithm>
#include <utility>

namespace vorla {

// One guide line the canvas draws where dragged geometry lies on a snap target, in canvas points. A vertical
// guide is a line of constant x spanning `extent` in y; a horizontal one a line of constant y spanning x.
struct SnapGuide {
    enum class Axis { vertical, horizontal };

    // A closed span along a line, lower <= upper.
    struct Extent {
        double lower = 0;
        double upper = 0;

        Extent united(const Extent &other) const {
            return {std::min(lower, other.lower), std::max(upper, other.upper)};
        }

        friend bool operator==(const Extent &, const Extent &) = default;
    };

    Axis axis = Axis::vertical;
    double position = 0;
    Extent extent;

    std::pair<QPointF, QPointF> ends() const {
        if (axis == Axis::vertical)
            return {{position, extent.lower}, {position, extent.upper}};
        return {{extent.lower, position}, {extent.upper, position}};
    }

    friend bool operator==(const SnapGuide &, const SnapGuide &) = default;
};

} // namespace vorla
