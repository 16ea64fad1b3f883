/*
 * Fills a rounded rectangle in the field colour; paintPill() is static so other widgets can draw
 * the same highlight, and it leaves their painter's pen, brush and antialiasing changed.
 */
#include "App/Inspector/RowHoverBackground.h"

#include "App/Inspector/InspectorStyle.h"

#include <QPainter>

namespace vorla {

void RowHoverBackground::paintPill(QPainter &painter, const QRectF &rect, const QPalette &palette) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(InspectorStyle::fieldFill(palette));
    painter.drawRoundedRect(rect, 6, 6);
}

void RowHoverBackground::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paintPill(painter, QRectF(rect()), palette());
}

} // namespace vorla
