#pragma once

#include <QRectF>

class QPainter;

namespace vorla {

// The transparency pattern behind colours that are not opaque: white, with grey 4 × 4-point cells from the
// top-left corner wherever row + column is even, cut off at the rectangle's right and bottom edges.
class Checkerboard {
public:
    static void draw(QPainter &painter, const QRectF &rect, double grey);
};

} // namespace vorla
