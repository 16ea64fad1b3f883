#pragma once

class QPainter;
class QRect;
class QWidget;

namespace vorla {

// The desktop's focus ring as the application's style draws it, for controls that paint themselves.
class FocusRing {
public:
    // Draws the ring around `rect` (in the widget's coordinates) while the widget has the focus; the style decides
    // whether a focus given by the mouse shows it.
    static void paint(QPainter &painter, const QWidget &widget, const QRect &rect);
};

} // namespace vorla
