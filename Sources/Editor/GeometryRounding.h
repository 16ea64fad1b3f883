#pragma once

#include "IconFormat/Position.h"

#include <cmath>
#include <optional>

namespace vorla {

// Geometry that an edit writes is rounded, so that files keep short numbers and repeated edits do not drift in
// the last bits. Every rounding here goes to the nearest value, halves away from zero.

// The value rounded to `places` decimal places. A value too large to carry those places is returned unchanged,
// so rounding never turns a finite value into an infinite one.
inline double roundedToPlaces(double value, int places) {
    const double factor = std::pow(10.0, places);
    const double scaled = value * factor;
    if (!std::isfinite(scaled))
        return value;
    return std::round(scaled) / factor;
}

// Translations and frames: 1e-4 point.
inline double roundedTranslation(double value) {
    return roundedToPlaces(value, 4);
}

// Scales: 1e-6.
inline double roundedScale(double value) {
    return roundedToPlaces(value, 6);
}

// The nearest half point: the pixel grid of a 2x display.
inline double roundedToHalf(double value) {
    const double doubled = value * 2;
    if (!std::isfinite(doubled))
        return value;
    return std::round(doubled) / 2;
}

// A placement as an edit writes it: scale and translation rounded. None when a part is not finite, since such a
// number cannot be saved and would make the whole document unsaveable.
inline std::optional<Position> roundedPosition(double scale, double x, double y) {
    const Position position{roundedScale(scale), {roundedTranslation(x), roundedTranslation(y)}};
    if (!std::isfinite(position.scale) || !std::isfinite(position.translation.x) ||
        !std::isfinite(position.translation.y))
        return std::nullopt;
    return position;
}

} // namespace vorla
