/*
 * Moves points by plain arithmetic, with no state beyond the three settings.
 */
#include "App/Canvas/Tools/ToolSnapping.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorla {

QPointF ToolSnapping::snapped(QPointF p, Qt::KeyboardModifiers modifiers) const {
    if (modifiers & Qt::ControlModifier || !snaps)
        return snapsToPixels ? rounded(p) : p;
    // A spacing below 1 counts as 1, which also keeps zero out of the divisions.
    const double g = std::max(1.0, gridSpacing);
    return QPointF(g * std::round(p.x() / g), g * std::round(p.y() / g));
}

QPointF ToolSnapping::alongEighth(QPointF v) {
    const double eighth = std::numbers::pi / 4;
    const double angle = std::round(std::atan2(v.y(), v.x()) / eighth) * eighth;
    const QPointF direction(std::cos(angle), std::sin(angle));
    // (10, 6) lies at about 31 degrees, goes to 45 and comes out as (8, 8).
    return direction * (v.x() * direction.x() + v.y() * direction.y());
}

QPointF ToolSnapping::rounded(QPointF p) {
    return QPointF(std::round(p.x()), std::round(p.y()));
}

} // namespace vorla
