#pragma once

#include <QPalette>
#include <QRectF>

class QPainter;

namespace vorla {

// The ring a focused inspector control shows: 2 points of the accent colour just inside its rounded shape, as the
// fields show while editing, so every control the keyboard reaches looks focused the same way.
class FocusRing {
public:
    // `rect` is the control's rounded shape with corner radius `radius`.
    static void draw(QPainter &painter, const QRectF &rect, double radius, const QPalette &palette);
};

} // namespace vorla
