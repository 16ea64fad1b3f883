/*
 * Decides when a press has become a drag and turns the drag's displacement into a clamped value.
 */
#include "App/Inspector/Scrub.h"

#include <algorithm>
#include <cmath>

namespace vorla {

// Distance counts in any direction, so a vertical move can start a scrub too.
bool Scrub::starts(QPointF pressed, QPointF now) {
    return std::hypot(now.x() - pressed.x(), now.y() - pressed.y()) >= threshold;
}

// With start 0.5, step 0.01 and displacement 30, the result is 0.8, or 0.53 when fine.
double Scrub::valueAt(double start, double displacement, bool fine) const {
    const double value = start + step * displacement * (fine ? 0.1 : 1.0);
    return std::min(maximum, std::max(minimum, value));
}

} // namespace vorla
