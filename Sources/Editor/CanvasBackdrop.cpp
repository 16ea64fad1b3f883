#include "Editor/CanvasBackdrop.h"

#include <cmath>

namespace vorla {

namespace {

double clampedComponent(double value) {
    if (!std::isfinite(value) || value <= 0)
        return 0;
    return value > 1 ? 1 : value;
}

} // namespace

CanvasBackdrop::Color::Color(double red, double green, double blue)
    : r(clampedComponent(red)), g(clampedComponent(green)), b(clampedComponent(blue)) {}

// Components are never -0 (clamping turns it into 0), so equal colours hash alike.
size_t qHash(const CanvasBackdrop::Color &color, size_t seed) noexcept {
    return qHashMulti(seed, color.red(), color.green(), color.blue());
}

size_t qHash(const CanvasBackdrop &backdrop, size_t seed) noexcept {
    seed = qHashMulti(seed, backdrop.wallpaper.has_value(), backdrop.wallpaper.value_or(QString()),
                      backdrop.showsWallpaper, backdrop.color.has_value());
    return backdrop.color ? qHash(*backdrop.color, seed) : seed;
}

} // namespace vorla
