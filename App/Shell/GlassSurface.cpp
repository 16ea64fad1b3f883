#include "App/Shell/GlassSurface.h"

#include <QPainter>

namespace vorla {

QPainterPath GlassSurface::capsule(const QRectF &rect) {
    QPainterPath path;
    const double radius = rect.height() / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

void GlassSurface::paint(QPainter &painter, const QPainterPath &shape, const QPalette &palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette.color(QPalette::Window);
    fill.setAlphaF(0.85f);
    painter.fillPath(shape, fill);
    QColor edge = palette.color(QPalette::WindowText);
    edge.setAlphaF(0.12f);
    // Clipped to the shape, a 2-pixel pen leaves a 1-pixel edge inside it.
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.strokePath(shape, QPen(edge, 2));
    painter.restore();
}

} // namespace vorla
