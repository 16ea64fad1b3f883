/*
 * Paints white and then alternate grey cells, clipped to the rectangle.
 */
#include "App/Inspector/Checkerboard.h"

#include <QPainter>

#include <cmath>

namespace vorla {

void Checkerboard::draw(QPainter &painter, const QRectF &rect, double grey) {
    painter.save();
    // Intersecting keeps a clip the caller has set, such as a rounded shape.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillRect(rect, Qt::white);
    const QColor cell = QColor::fromRgbF(float(grey), float(grey), float(grey));
    // Rounding up covers partial cells: 22 × 16 points give 6 columns and 4 rows, the last column
    // cut to 2 points.
    const int rows = int(std::ceil(rect.height() / 4));
    const int columns = int(std::ceil(rect.width() / 4));
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            if ((i + j) % 2 == 0)
                painter.fillRect(QRectF(rect.left() + 4 * j, rect.top() + 4 * i, 4, 4), cell);
        }
    }
    painter.restore();
}

} // namespace vorla
