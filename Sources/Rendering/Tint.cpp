#include "Rendering/Tint.h"

#include "Platform/NumberText.h"

namespace vorla {

namespace {

// NaN fails every comparison and would end up as "nan" on the tool's command line, and a tint that is not
// equal to itself would never hit the render cache.
double clampedToUnit(double value) {
    if (!(value > 0))
        return 0;
    return value > 1 ? 1 : value;
}

} // namespace

Tint::Tint(double hue, double strength) : hue(clampedToUnit(hue)), strength(clampedToUnit(strength)) {}

QStringList Tint::toolArguments() const {
    return {QStringLiteral("--tint-color"), NumberText::shortestWithPoint(hue), QStringLiteral("--tint-strength"),
            NumberText::shortestWithPoint(strength)};
}

} // namespace vorla
