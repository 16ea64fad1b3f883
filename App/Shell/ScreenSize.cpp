/*
 * Divides a screen's logical width by its physical width: 1920 points over 480 mm give 4 points
 * per millimetre.
 */
#include "App/Shell/ScreenSize.h"

#include <QScreen>

#include <cmath>

namespace vorla {

std::optional<double> ScreenSize::pointsPerMillimeter(const QScreen *screen) {
    if (!screen)
        return std::nullopt;
    return pointsPerMillimeter(screen->geometry().width(), screen->physicalSize().width());
}

std::optional<double> ScreenSize::pointsPerMillimeter(double widthInPoints, double physicalWidthInMillimeters) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(physicalWidthInMillimeters > 0) || !std::isfinite(physicalWidthInMillimeters))
        return std::nullopt;
    return widthInPoints / physicalWidthInMillimeters;
}

} // namespace vorla
