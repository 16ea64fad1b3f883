/*
 * Draws a selection band with a thin accent outline and a faint accent fill, leaving the painter's
 * pen and brush changed.
 */
#include "App/Canvas/Tools/CanvasTool.h"

#include <QPainter>
#include <QPainterPath>

namespace vorla {

void CanvasTool::paintMarquee(QPainter &painter, const QPainterPath &band, const QColor &accent) {
    if (band.isEmpty())
        return;
    QColor fill = accent;
    fill.setAlphaF(0.1f);
    painter.setPen(QPen(accent, 1));
    painter.setBrush(fill);
    painter.drawPath(band);
}

} // namespace vorla
