#pragma once

#include <QPointF>

#include <functional>

namespace vorla {

// What dragging a row label or a field's accessory changes: model units per point of horizontal drag, the
// range every scrubbed value is clamped into, the value the drag starts from, the live writer and the end.
struct Scrub {
    double step = 1;
    double minimum = 0;
    double maximum = 1;
    std::function<double()> value = [] { return 0.0; };
    std::function<void(double, bool)> set = [](double, bool) {};
    std::function<void()> finish = [] {};

    // A drag becomes a scrub once the pointer is this far (or farther) from the press.
    static constexpr double threshold = 2;
    static bool starts(QPointF pressed, QPointF now);

    // The value for the whole horizontal displacement since the press, a tenth as far while fine.
    double valueAt(double start, double displacement, bool fine) const;
};

} // namespace vorla
