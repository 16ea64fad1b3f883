#pragma once

#include "Shapes/Polyline.h"

#include <QList>
#include <QPointF>

#include <optional>

namespace vorla {

class Path;

// A centre line measured by length, mapping fractions of its whole length (all subpaths together, in
// order) to points and back. It measures the same flattened polylines the stroke outliner does, so
// its fractions are the positions at which a width profile is evaluated.
struct StrokeTrack {
    struct Place {
        QPointF point;
        // Unit normal on the outliner's left side (+1); (0, 1) when there is no line.
        QPointF normal;

        bool operator==(const Place &) const = default;
    };

    struct Nearest {
        double position;
        double distance;

        bool operator==(const Nearest &) const = default;
    };

    QList<Polyline> lines;
    double total = 0;

    explicit StrokeTrack(const Path &centreLine);

    bool isEmpty() const { return total <= 1e-9; }
    // The point at a fraction of the length, clamped to 0...1.
    Place point(double fraction) const;
    // The place on the line closest to a location, as a fraction of the length; none for an empty track.
    std::optional<Nearest> nearest(QPointF location) const;

    bool operator==(const StrokeTrack &) const = default;
};

} // namespace vorla
