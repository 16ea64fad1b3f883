#pragma once

#include <QPainterPath>
#include <QPalette>
#include <QRectF>

class QPainter;

namespace vorla {

// The floating glass of bars, labels and banners. Child widgets cannot blur what lies behind them, so the glass
// is a translucent fill of the window colour with a faint edge.
class GlassSurface {
public:
    // A capsule filling the rectangle: corner radius half its height.
    static QPainterPath capsule(const QRectF &rect);
    // Fills the shape with the glass of the palette and draws its edge inside it. A glass of a shape, colours and
    // pixel density met before is copied from its picture pixel for pixel: Qt 6.4 splits an antialiased fill across
    // its global pool and the window's thread waits for the parts, behind whatever the pool is doing.
    static void paint(QPainter &painter, const QPainterPath &shape, const QPalette &palette);
};

} // namespace vorla
