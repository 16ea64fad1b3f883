#pragma once

#include <QPointF>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>

namespace vorla {

// The small label the canvas shows beside the pointer during gestures and over handles: its texts, written
// the same in every locale, and where its box goes in the view (y down).
class PointerLabel {
public:
    // Rounded to two decimals; whole values without a fraction, others as C's "%g".
    static QString number(double value);
    // "W 128  H 64".
    static QString size(QSizeF size);
    // "X 10  Y 20.5".
    static QString position(QPointF position);
    // "200 pt".
    static QString length(double length);

    // The box around text of the given size: 14 points right of and 18 below the pointer, at least 4 points
    // from the view's right and bottom edges; 6 points of inset left and right, 3 above and below.
    static QRect box(QSize textSize, QPointF pointer, QSize viewSize);
};

} // namespace vorla
