#pragma once

#include <QSizeF>

#include <optional>

class QScreen;

namespace vorla {

// How many points of the screen make a millimetre, for the zoom that shows an icon at its size on a phone.
class ScreenSize {
public:
    // None when the screen is unknown or reports no physical width.
    static std::optional<double> pointsPerMillimeter(const QScreen *screen);
    // The width in points over the physical width in millimetres; none unless that width is positive.
    static std::optional<double> pointsPerMillimeter(double widthInPoints, double physicalWidthInMillimeters);
};

} // namespace vorla
