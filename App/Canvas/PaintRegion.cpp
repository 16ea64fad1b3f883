#include "App/Canvas/PaintRegion.h"

#include "Platform/Path.h"
#include "Shapes/ParametricShape.h"
#include "Shapes/StrokeArea.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vorla {
namespace {

// The stroke drawn where it lies, in the painter's composition mode.
void drawStroke(QPainter &painter, const ParametricShape &shape, const QPainterPath &outline,
                ParametricShape::StrokePosition position) {
    const double width = shape.stroke.width * (position == ParametricShape::StrokePosition::center ? 1 : 2);
    painter.save();
    if (position == ParametricShape::StrokePosition::inside)
        painter.setClipPath(outline);
    // Qt's stroker folds a stroke that reaches past the outline's bends into crossed lines and holes: such a stroke
    // is the area it covers.
    painter.fillPath(StrokeArea::painted(shape.path(), width, shape.stroke, position, shape.isClosed()), Qt::black);
    painter.restore();
}

} // namespace

QImage PaintRegion::of(const ParametricShape &shape, bool ofStroke, int pixels) {
    const ParametricShape::Paints paints = shape.effectivePaints();
    const QSizeF drawn = shape.drawnSize();
    if (!(drawn.width() > 0) || !(drawn.height() > 0) || pixels <= 0)
        return {};
    const double margin = (drawn.width() - shape.size.width()) / 2;
    const double s = pixels / std::max(drawn.width(), drawn.height());
    QImage image(std::max(1, int(std::round(drawn.width() * s))), std::max(1, int(std::round(drawn.height() * s))),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Shape coordinates are y down like the image: no flip, only the scale and the margin.
    painter.scale(s, s);
    painter.translate(margin, margin);
    QPainterPath outline = shape.path().toQPainterPath();
    outline.setFillRule(Qt::WindingFill);
    const bool stroked = paints.stroke.has_value();
    if (ofStroke) {
        if (stroked)
            drawStroke(painter, shape, outline, paints.strokePosition);
        if (stroked && paints.strokePosition == ParametricShape::StrokePosition::outside) {
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.fillPath(outline, Qt::black);
        }
    } else {
        painter.fillPath(outline, Qt::black);
        if (stroked && paints.strokePosition != ParametricShape::StrokePosition::outside) {
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            drawStroke(painter, shape, outline, paints.strokePosition);
        }
    }
    painter.end();
    return image;
}

} // namespace vorla
