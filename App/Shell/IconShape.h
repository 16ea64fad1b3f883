#pragma once

#include "IconFormat/IconCanvas.h"

#include <QPainterPath>
#include <QRectF>

namespace vorla {

// Rounded rectangles with continuous corners, as icons and their rings are drawn.
class IconShape {
public:
    // The corner radius of an icon square of that side.
    static double cornerRadius(double side) { return side * IconCanvas::cornerRadius / IconCanvas::side; }
    static QPainterPath roundedRect(const QRectF &rect, double radius);
    // The icon's own shape filling a square.
    static QPainterPath square(const QRectF &square) { return roundedRect(square, cornerRadius(square.width())); }
};

} // namespace vorla
