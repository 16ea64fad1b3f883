/*
 * Draws the rounded fill first and the focus ring over it, both with corner radius 8.
 */
#include "App/Inspector/FieldBackground.h"

#include "App/Shell/FocusRing.h"
#include "App/Inspector/InspectorStyle.h"

#include <QPainter>

namespace vorla {

void FieldBackground::draw(QPainter &painter, const QRect &rect, const QPalette &palette, bool focused) {
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = InspectorStyle::label(palette);
    // Works out to 7% opacity, so what lies behind shows through.
    fill.setAlphaF(0.1f * 0.7f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect), 8, 8);
    if (focused)
        FocusRing::draw(painter, QRectF(rect), 8, palette);
}

} // namespace vorla
