#pragma once

#include <Qt>

class QColor;
class QPainter;
class QPalette;
class QRect;
class QRectF;
class QWidget;

namespace vorla {

// How a control that paints itself shows that it holds the keyboard.
class FocusRing {
public:
    // The desktop's ring as the application's style draws it, around `rect` (in the widget's coordinates) while the
    // widget has the focus; for controls whose accent ring already means "chosen" (swatches, thumbnails).
    static void paint(QPainter &painter, const QWidget &widget, const QRect &rect);
    // 2 points of the accent colour just inside a rounded shape of corner radius `radius`, as a field shows while
    // editing, so every inspector control the keyboard reaches looks focused the same way.
    static void draw(QPainter &painter, const QRectF &rect, double radius, const QPalette &palette);
    // The same ring in another colour, for a shape already filled with the accent colour.
    static void draw(QPainter &painter, const QRectF &rect, double radius, const QColor &colour);
    // Whether a focus moved for this reason came from the keyboard (Tab, Shift+Tab or a pane key), so that a pane
    // shows where the keys go, and a click into it does not.
    static bool isFromKeyboard(Qt::FocusReason reason);
};

} // namespace vorla
