/*
 * Does the arithmetic behind editing gradients: reading and setting their angle, dragging one or
 * both ends, and carrying a colour or direction change from one fill to another. Angle work scales
 * unit coordinates up to points with the box size, does the trigonometry there and divides back,
 * because a unit square stretched over an oblong box would distort angles. The functions keep no
 * state and return new values, so a caller has to store the result itself.
 */
#include "Editor/GradientEditing.h"

#include "Platform/PlatformColor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorla {

namespace {

constexpr double degreesPerRadian = 180 / std::numbers::pi;

// Sides of a point or less count as one when going back to unit coordinates, so a tiny box cannot blow the
// orientation up.
double unitDivisor(double side) {
    // A side of 0.01 would otherwise multiply an offset by 100 on the way back to unit
    // coordinates, and a side of 0 would divide by zero.
    return std::max(side, 1.0);
}

GradientPoint midpoint(const GradientOrientation &orientation) {
    return {(orientation.start.x + orientation.stop.x) / 2, (orientation.start.y + orientation.stop.y) / 2};
}

GradientPoint &end(GradientOrientation &orientation, GradientEnd which) {
    // The result is a reference into the orientation passed in, so assigning to it moves that end.
    return which == GradientEnd::start ? orientation.start : orientation.stop;
}

// The kept orientation when the edit left it alone, else the edited one.
std::optional<GradientOrientation> takingOrientation(const std::optional<GradientOrientation> &own,
                                                     const std::optional<GradientOrientation> &edited,
                                                     const std::optional<GradientOrientation> &before) {
    // Unset orientations take part in the comparison too: an edit that clears the orientation
    // differs from the one before, so the cleared one is taken.
    return edited == before ? own : edited;
}

} // namespace

QList<QuickDirection> QuickDirection::allCases() {
    return {down, right, diagonalDown, diagonalUp};
}

std::optional<QuickDirection> QuickDirection::fromRawValue(QStringView text) {
    // Matching against rawValue keeps the spellings in one place, but a direction left out of
    // allCases cannot be read back.
    for (QuickDirection direction : allCases()) {
        if (direction.rawValue() == text)
            return direction;
    }
    return std::nullopt;
}

QString QuickDirection::rawValue() const {
    switch (m_value) {
    case down:
        return QStringLiteral("down");
    case right:
        return QStringLiteral("right");
    case diagonalDown:
        return QStringLiteral("diagonalDown");
    case diagonalUp:
        return QStringLiteral("diagonalUp");
    }
    return {};
}

GradientOrientation QuickDirection::orientation() const {
    switch (m_value) {
    // Down leaves the switch and shares the standard orientation returned at the end.
    case down:
        break;
    case right:
        return {{0, 0.5}, {1, 0.5}};
    case diagonalDown:
        return {{0, 0}, {1, 1}};
    case diagonalUp:
        return {{0, 1}, {1, 0}};
    }
    return GradientOrientation::standard();
}

double angle(const GradientOrientation &orientation, QSizeF in) {
    const double dx = in.width() * (orientation.stop.x - orientation.start.x);
    const double dy = in.height() * (orientation.stop.y - orientation.start.y);
    if (dx == 0 && dy == 0)
        return 180;
    // The arguments are swapped and dy negated so that 0 is up and angles grow clockwise with y
    // down: dx = 1, dy = 0 gives 90. Rounding comes before the wrap into 0 to 360, so -0.0004
    // becomes 0 and not 360.
    const double degrees = std::round(std::atan2(dx, -dy) * degreesPerRadian * 1000) / 1000;
    double result = std::fmod(degrees, 360.0);
    if (result < 0)
        result += 360;
    // Adding zero turns -0 into 0.
    return result + 0.0;
}

GradientOrientation rotated(const GradientOrientation &orientation, double degrees, QSizeF in) {
    const double w = in.width();
    const double h = in.height();
    const double radians = degrees / degreesPerRadian;
    const double sine = std::sin(radians);
    const double cosine = std::cos(radians);
    double length =
        std::hypot(w * (orientation.stop.x - orientation.start.x), h * (orientation.stop.y - orientation.start.y));
    // Without a length there is nothing to keep, so the box's extent along the new direction
    // stands in: a box of 100 by 50 turned to 90 degrees gives 100.
    if (length == 0)
        length = w * std::abs(sine) + h * std::abs(cosine);
    const GradientPoint centre = midpoint(orientation);
    // Half the length on either side of the centre, per axis in unit coordinates. In a box of 200
    // by 100, a gradient from (0.5, 0) to (0.5, 1) is 100 points long; at 90 degrees halfX is
    // 0.25, so it runs from (0.25, 0.5) to (0.75, 0.5).
    const double halfX = sine * length / 2 / unitDivisor(w);
    const double halfY = -cosine * length / 2 / unitDivisor(h);
    return {{centre.x - halfX, centre.y - halfY}, {centre.x + halfX, centre.y + halfY}};
}

GradientOrientation moving(const GradientOrientation &orientation, GradientEnd which, GradientPoint to, QSizeF in,
                           bool constrained) {
    GradientOrientation result = orientation;
    if (!constrained) {
        end(result, which) = to;
        return result;
    }
    const GradientPoint other = which == GradientEnd::start ? orientation.stop : orientation.start;
    const double dx = in.width() * (to.x - other.x);
    const double dy = in.height() * (to.y - other.y);
    constexpr double step = std::numbers::pi / 4;
    // Snaps to a multiple of 45 degrees measured in points, so the line is a true diagonal on the
    // canvas even in an oblong box.
    const double direction = std::round(std::atan2(dy, dx) / step) * step;
    // The dot product gives the distance along the snapped line. In a box of 100 by 100 with the
    // other end at (0, 0), a drag to (0.5, 0.4) snaps to 45 degrees and lands on (0.45, 0.45).
    const double projection = dx * std::cos(direction) + dy * std::sin(direction);
    end(result, which) = {other.x + std::cos(direction) * projection / unitDivisor(in.width()),
                          other.y + std::sin(direction) * projection / unitDivisor(in.height())};
    return result;
}

GradientOrientation offset(const GradientOrientation &orientation, QPointF by) {
    return {{orientation.start.x + by.x(), orientation.start.y + by.y()},
            {orientation.stop.x + by.x(), orientation.stop.y + by.y()}};
}

Fill swappingStops(const Fill &fill) {
    if (fill.kind() != Fill::Kind::linearGradient)
        return fill;
    QList<IconColor> colors = fill.colors();
    std::ranges::reverse(colors);
    return Fill::linearGradient(colors, fill.orientation());
}

Fill taking(const Fill &fill, const Fill &edited, const Fill &changedFrom) {
    const Fill::Kind kind = fill.kind();
    const bool sameKinds = edited.kind() == kind && changedFrom.kind() == kind;
    // Colours are paired by index, so all three fills need the same number of them.
    if (sameKinds && kind == Fill::Kind::linearGradient && edited.colors().size() == fill.colors().size() &&
        changedFrom.colors().size() == fill.colors().size()) {
        QList<IconColor> colors = fill.colors();
        for (qsizetype index = 0; index < colors.size(); ++index) {
            // Only a colour the edit changed is copied. Going from red, green to red, blue turns a
            // white, black fill into white, blue.
            if (edited.colors()[index] != changedFrom.colors()[index])
                colors[index] = edited.colors()[index];
        }
        return Fill::linearGradient(
            colors, takingOrientation(fill.orientation(), edited.orientation(), changedFrom.orientation()));
    }
    if (sameKinds && kind == Fill::Kind::automaticGradient) {
        const IconColor &color =
            edited.colors().front() == changedFrom.colors().front() ? fill.colors().front() : edited.colors().front();
        return Fill::automaticGradient(
            color, takingOrientation(fill.orientation(), edited.orientation(), changedFrom.orientation()));
    }
    // With differing kinds or colour counts, or a kind without a merge above, there is no pairing
    // to follow.
    return edited;
}

Fill automaticGradientAsLinear(const IconColor &color) {
    const std::optional<PlatformColor> platform = color.platformColor();
    if (!platform)
        return Fill::solid(color);
    QList<double> components = platform->converted(PlatformColor::Space::extendedSRGB).components();
    if (components.size() != 4)
        return Fill::solid(color);
    // The first three components are lifted and the fourth is kept. A sum above 1, such as 0.98 +
    // 0.04, is not clamped here.
    for (qsizetype index = 0; index < 3; ++index)
        components[index] += automaticGradientLift;
    const std::optional<PlatformColor> lifted = PlatformColor::make(PlatformColor::Space::extendedSRGB, components);
    const std::optional<IconColor> lighter = lifted ? IconColor::fromPlatformColor(*lifted) : std::nullopt;
    if (!lighter)
        return Fill::solid(color);
    return Fill::linearGradient({*lighter, color}, GradientOrientation::standard());
}

} // namespace vorla
