/*
 * Strokes the ring between save() and restore(), so the caller's pen and brush survive.
 */
#include "App/Inspector/FocusRing.h"

#include "App/Inspector/InspectorStyle.h"

#include <QPainter>

namespace vorla {

void FocusRing::draw(QPainter &painter, const QRectF &rect, double radius, const QPalette &palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(InspectorStyle::accent(palette), 2));
    painter.setBrush(Qt::NoBrush);
    // The pen straddles its path: inset by 1, its outer edge meets rect.
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    painter.restore();
}

} // namespace vorla
