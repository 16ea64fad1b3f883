#pragma once

#include <QList>

namespace vorla {

// Colours compared as the colour picker shows them: in 8-bit steps. A picker reports colours that its own
// rounding has moved by less than half a step; those count as the colour it started from.
class ColorStep {
public:
    static constexpr double half = 1.0 / 510.0;

    // Whether every pair of components differs by less than half a step. Lists of different lengths, and
    // components that are not finite, are never close.
    static bool isClose(const QList<double> &a, const QList<double> &b);
};

} // namespace vorla
