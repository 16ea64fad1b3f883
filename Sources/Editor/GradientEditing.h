#pragma once

#include "IconFormat/Fill.h"
#include "IconFormat/IconColor.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <optional>

namespace vorla {

// Gradients as the user edits them. An orientation is in unit coordinates of the box it fills; every function
// that turns it into an angle or back takes that box's size in points, so that angles are true angles on the
// canvas also for boxes that are not square. Angles are degrees from straight up, clockwise on the canvas
// (y down): 0 up, 90 right, 180 down, 270 left.

// The four one-click directions of the inspector.
class QuickDirection {
public:
    enum Value { down, right, diagonalDown, diagonalUp };

    constexpr QuickDirection(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    static QList<QuickDirection> allCases();
    // Exact texts only.
    static std::optional<QuickDirection> fromRawValue(QStringView text);
    QString rawValue() const;
    GradientOrientation orientation() const;

private:
    Value m_value;
};

// The end of a gradient that a drag moves.
enum class GradientEnd { start, stop };

// What is added to each extended-sRGB component for the lighter, upper end of an automatic gradient.
inline constexpr double automaticGradientLift = 0.04;

// In 0 up to, not including, 360, to three decimals; a gradient without length counts as pointing down (180).
double angle(const GradientOrientation &orientation, QSizeF in);
// The gradient turned about its centre to the angle, keeping its length in points; one without length gets
// the box's extent along the new direction. Box sides below 1 point count as 1 on the way back to unit
// coordinates.
GradientOrientation rotated(const GradientOrientation &orientation, double degrees, QSizeF in);
// The end moved to the point; constrained, it lands on the nearest 45-degree line through the other end, at
// the foot of the perpendicular from the point.
GradientOrientation moving(const GradientOrientation &orientation, GradientEnd end, GradientPoint to, QSizeF in,
                           bool constrained);
// Both ends moved by the vector, in unit coordinates.
GradientOrientation offset(const GradientOrientation &orientation, QPointF by);

// A linear gradient with its colours reversed and its orientation kept; any other fill unchanged.
Fill swappingStops(const Fill &fill);

// The change a user made to a shown fill (from `changedFrom` to `edited`) carried over to `fill`, one of
// several selected fills: per colour and orientation where the kinds and colour counts match, else `edited`
// whole.
Fill taking(const Fill &fill, const Fill &edited, const Fill &changedFrom);

// How an automatic gradient of the colour is drawn: the colour lifted by automaticGradientLift at the top, the
// colour itself at the bottom; a solid fill of the colour when it cannot be converted.
Fill automaticGradientAsLinear(const IconColor &color);

} // namespace vorla
