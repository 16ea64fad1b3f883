#include "App/Canvas/PointPreview.h"

#include "Editor/FillPainter.h"
#include "Editor/GradientEditing.h"
#include "IconFormat/IconCanvas.h"
#include "Platform/Path.h"
#include "Shapes/StrokeArea.h"

#include <QPainter>

namespace vorla {
namespace {

constexpr int paintPixels = 256;
constexpr double pointsPerPixel = IconCanvas::side / paintPixels;

std::optional<Fill> drawnFill(const std::optional<Fill> &fill) {
    return fill && fill->kind() != Fill::Kind::noFill ? fill : std::nullopt;
}

// The paint image stretched over the canvas square.
QBrush texture(const QImage &image) {
    QBrush brush(image);
    brush.setTransform(QTransform::fromScale(pointsPerPixel, pointsPerPixel));
    return brush;
}

} // namespace

PointPreview::PointPreview(const ParametricShape &shape, const std::optional<Fill> &layerFill, const QRectF &frame,
                           const std::optional<QColor> &outline, const LayerID &layer,
                           const std::optional<ArtworkRaster::Key> &startKey)
    : layer(layer), startKey(startKey), stroke(shape.stroke), m_outline(outline), m_closed(shape.isClosed()) {
    const ParametricShape::Paints paints = shape.effectivePaints();
    m_position = paints.stroke ? paints.strokePosition
                               : ParametricShape::StrokePosition(ParametricShape::StrokePosition::center);
    // Leaves both paint images null, which is how follow knows to build no band.
    if (outline)
        return;
    const std::optional<Fill> onLayer = drawnFill(layerFill);
    // A shape with paints falls back to its own colour; one without passes none on, which
    // previewFill turns into white.
    const auto chosen = [&](const Fill &paint) { return shape.paints ? (onLayer ? onLayer : paint) : onLayer; };
    if (paints.fill)
        m_fill = previewFill(chosen(*paints.fill), frame);
    if (paints.stroke)
        m_stroke = previewFill(chosen(*paints.stroke), frame);
}

QImage PointPreview::previewFill(const std::optional<Fill> &fill, const QRectF &frame) {
    QImage image(paintPixels, paintPixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    const std::optional<Fill> drawn = drawnFill(fill);
    if (!drawn) {
        image.fill(Qt::white);
        return image;
    }
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // An automatic gradient becomes a linear one here, so that it too is placed on the frame
    // below. Without colours it stays as it is.
    Fill linear = drawn->kind() == Fill::Kind::automaticGradient && !drawn->colors().isEmpty()
                      ? automaticGradientAsLinear(drawn->colors().first())
                      : *drawn;
    if (linear.kind() == Fill::Kind::linearGradient) {
        // The gradient's ends placed on the frame, painted over the whole image: beyond the frame it extends its
        // end colours rather than stretching.
        const GradientOrientation across = linear.orientation().value_or(GradientOrientation::standard());
        // Maps a unit point of the frame to a unit point of the canvas image: for a frame that
        // starts at a quarter of the side and is half as wide, x 0 becomes 0.25 and x 1 becomes
        // 0.75.
        const auto onImage = [&](GradientPoint p) {
            return GradientPoint{(frame.left() + p.x * frame.width()) / IconCanvas::side,
                                 (frame.top() + p.y * frame.height()) / IconCanvas::side};
        };
        linear =
            Fill::linearGradient(linear.colors(), GradientOrientation{onImage(across.start), onImage(across.stop)});
    }
    FillPainter::paint(painter, linear, image.rect());
    return image;
}

double PointPreview::strokeScale(const ParametricShape &shape, const QRectF &frame) {
    const double drawn = shape.drawnSize().width();
    return drawn > 0 ? frame.width() / drawn : 1;
}

void PointPreview::follow(const Path &path, double strokeScale, double outlineWidth) {
    m_path = path.toQPainterPath();
    m_path.setFillRule(Qt::WindingFill);
    m_outlineWidth = outlineWidth;
    // A stroke lies half on each side of the path, and paint clips one half away: an inside stroke
    // 4 wide is built 8 wide so that 4 remain.
    const bool doubled = m_position != ParametricShape::StrokePosition::center;
    m_strokeWidth = strokeScale * stroke.width * (doubled ? 2 : 1);
    // Cleared first so that no band from an earlier outline survives when none is built.
    m_band = QPainterPath();
    if (!m_outline && !m_stroke.isNull()) {
        // Qt's stroker, like the SVG library's, folds a stroke that reaches past the outline's bends into crossed
        // lines and holes: such a stroke is the area it covers.
        m_band = StrokeArea::painted(path, m_strokeWidth, stroke, m_position, m_closed);
    }
}

void PointPreview::paint(QPainter &painter) const {
    if (m_outline) {
        painter.strokePath(m_path, QPen(*m_outline, m_outlineWidth));
        return;
    }
    if (!m_fill.isNull())
        painter.fillPath(m_path, texture(m_fill));
    if (m_stroke.isNull())
        return;
    painter.save();
    if (m_position == ParametricShape::StrokePosition::inside) {
        // Intersecting keeps the clip the caller had set, and the restore below brings it back
        // alone.
        painter.setClipPath(m_path, Qt::IntersectClip);
    } else if (m_position == ParametricShape::StrokePosition::outside) {
        QPainterPath outside;
        outside.addRect(QRectF(0, 0, IconCanvas::side, IconCanvas::side));
        outside.addPath(m_path);
        // With the odd-even rule a place inside a simple outline is covered twice, by the
        // rectangle and the path, and so drops out; only the canvas around the outline stays
        // paintable.
        outside.setFillRule(Qt::OddEvenFill);
        painter.setClipPath(outside, Qt::IntersectClip);
    }
    painter.fillPath(m_band, texture(m_stroke));
    painter.restore();
}

} // namespace vorla
