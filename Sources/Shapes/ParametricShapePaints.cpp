#include "Shapes/ParametricShape.h"

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

// Gradient points may lie outside the painted box, but not so far that the drawing loses precision.
constexpr double maximumGradientCoordinate = 100;

// At or below zero becomes +0, so that no "-0" reaches the stored text.
double nonNegativeClamped(double value, double maximum) {
    return value <= 0 ? 0.0 : std::min(value, maximum);
}

double clampedCoordinate(double value) {
    if (!std::isfinite(value))
        return 0.5;
    return std::clamp(value, -maximumGradientCoordinate, maximumGradientCoordinate);
}

// A colour every drawing path can convert: finite components in a space the system knows.
IconColor drawable(const IconColor &color) {
    const QList<double> &components = color.components();
    if (!std::all_of(components.begin(), components.end(), [](double c) { return std::isfinite(c); }))
        return IconColor::white();
    if (color.space().kind() == ColorSpace::Kind::other) {
        if (components.size() != 4)
            return IconColor::white();
        return IconColor::fromSpace(ColorSpace(ColorSpace::Kind::sRGB), components);
    }
    return color;
}

std::optional<GradientOrientation> drawable(const std::optional<GradientOrientation> &orientation) {
    if (!orientation)
        return std::nullopt;
    return GradientOrientation{{clampedCoordinate(orientation->start.x), clampedCoordinate(orientation->start.y)},
                               {clampedCoordinate(orientation->stop.x), clampedCoordinate(orientation->stop.y)}};
}

// The fill reduced to what the shape drawing paints: a solid colour or a two-colour linear gradient; none for
// a fill that paints nothing.
std::optional<Fill> drawable(const Fill &fill) {
    const QList<IconColor> &colors = fill.colors();
    switch (fill.kind()) {
    case Fill::Kind::solid:
    case Fill::Kind::automaticGradient:
        return Fill::solid(drawable(colors.first()));
    case Fill::Kind::linearGradient:
        if (colors.isEmpty())
            return std::nullopt;
        if (colors.size() == 1)
            return Fill::solid(drawable(colors.first()));
        return Fill::linearGradient({drawable(colors.first()), drawable(colors.last())}, drawable(fill.orientation()));
    case Fill::Kind::noFill:
        return std::nullopt;
    }
    Q_UNREACHABLE();
    return std::nullopt;
}

} // namespace

bool ParametricShape::isClosed() const {
    switch (kind.kindCase()) {
    case Kind::rectangle:
    case Kind::ellipse:
    case Kind::capsule:
    case Kind::ring:
        return true;
    case Kind::path:
        return kind.as<Kind::Path>()->closed;
    case Kind::line:
    case Kind::chart:
    case Kind::arc:
        return false;
    }
    Q_UNREACHABLE();
    return false;
}

ParametricShape::Paints ParametricShape::sanitizing(const Paints &paints) const {
    Paints result;
    if (isClosed()) {
        if (paints.fill)
            result.fill = drawable(*paints.fill);
        result.strokePosition = paints.strokePosition;
    } else {
        // An open figure has no interior, and no side for the stroke to lie on.
        result.strokePosition = StrokePosition::center;
    }
    if (paints.stroke)
        result.stroke = drawable(*paints.stroke);
    return result;
}

std::optional<ParametricShape::Effects> ParametricShape::Effects::sanitized() const {
    if (!layerBlur)
        return std::nullopt;
    Effects result;
    result.layerBlur = std::isfinite(*layerBlur) ? nonNegativeClamped(*layerBlur, maximumBlur) : 0.0;
    if (intensity) {
        // std::round rounds halves away from zero.
        const double copies =
            std::isfinite(*intensity) ? std::clamp(std::round(*intensity), 1.0, maximumIntensity) : 1.0;
        if (copies != 1)
            result.intensity = copies;
    }
    const double widening = spread && std::isfinite(*spread) ? nonNegativeClamped(*spread, maximumBlur) : 0.0;
    if (widening != 0)
        result.spread = widening;
    return result;
}

std::optional<double> ParametricShape::layerBlur() const {
    if (!effects)
        return std::nullopt;
    return effects->layerBlur;
}

void ParametricShape::setLayerBlur(std::optional<double> blur) {
    if (!blur) {
        effects.reset();
        return;
    }
    Effects result = effects.value_or(Effects{});
    result.layerBlur = blur;
    effects = result;
}

double ParametricShape::blurIntensity() const {
    if (!effects)
        return 1;
    return effects->intensity.value_or(1);
}

void ParametricShape::setBlurIntensity(double intensity) {
    if (!effects)
        return;
    effects->intensity = intensity == 1 ? std::nullopt : std::optional(intensity);
}

double ParametricShape::blurSpread() const {
    if (!effects)
        return 0;
    return effects->spread.value_or(0);
}

void ParametricShape::setBlurSpread(double spread) {
    if (!effects)
        return;
    effects->spread = spread == 0 ? std::nullopt : std::optional(spread);
}

std::optional<double> ParametricShape::drawnBlur() const {
    const std::optional<double> blur = layerBlur();
    if (!blur || !(*blur > 0))
        return std::nullopt;
    return std::min(*blur, Effects::maximumDrawnBlur);
}

int ParametricShape::blurCopies() const {
    if (!effects)
        return 1;
    const double intensity = effects->intensity.value_or(1);
    // The setter stores any number; capping keeps a stray value from stacking copies without bound.
    if (!std::isfinite(intensity) || intensity < 2)
        return 1;
    return static_cast<int>(std::min(intensity, Effects::maximumIntensity));
}

} // namespace vorla
