/*
 * Answers the questions behind editing a linear gradient on the canvas and keeps no state between
 * calls. defaultTarget picks the paint to edit; editedFill turns such a target into its fill, or
 * none when the layout or the shape's paints are unavailable. hit measures a press against both
 * ends and, through distance, the line between them. preview paints the colours into an image and
 * cuts it to a mask.
 */
#include "App/Canvas/GradientTool.h"

#include "Editor/FillPainter.h"
#include "Editor/Operations/PaintEditing.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vorla {
namespace {

constexpr double endReach = 10;
constexpr double lineReach = 5;

bool isLinear(const std::optional<Fill> &fill) {
    return fill && fill->kind() == Fill::Kind::linearGradient;
}

} // namespace

GradientTarget GradientTool::defaultTarget(const EditorDocument &document, const LayerID &layer) {
    const std::optional<ParametricShape::Paints> own = paints(document, layer);
    if (!own)
        return GradientTarget::layerFill;
    if (isLinear(own->fill))
        return GradientTarget::shapeFill;
    if (isLinear(own->stroke))
        return GradientTarget::shapeStroke;
    return GradientTarget::layerFill;
}

std::optional<Fill> GradientTool::editedFill(const std::optional<EditorDocument> &document,
                                             const std::optional<CanvasLayout> &layout, const LayerID &layer,
                                             GradientTarget target) {
    if (target == GradientTarget::layerFill) {
        if (!layout)
            return std::nullopt;
        const QList<CanvasLayout::Item> items = layout->itemsOf(ElementID(layer));
        return items.isEmpty() ? std::nullopt : items.first().fill;
    }
    const std::optional<ParametricShape::Paints> own = document ? paints(*document, layer) : std::nullopt;
    if (!own)
        return std::nullopt;
    return target == GradientTarget::shapeFill ? own->fill : own->stroke;
}

std::optional<GradientTool::Part> GradientTool::hit(QPointF view, QPointF start, QPointF stop) {
    const auto apart = [](QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); };
    // The stop goes first, so when both ends are within reach, even at the same place, the press
    // takes the stop and can pull the two apart.
    if (apart(view, stop) <= endReach)
        return Part::stop;
    if (apart(view, start) <= endReach)
        return Part::start;
    if (distance(view, start, stop) <= lineReach)
        return Part::line;
    return std::nullopt;
}

double GradientTool::distance(QPointF p, QPointF a, QPointF b) {
    const QPointF d = b - a;
    const double squared = QPointF::dotProduct(d, d);
    // Stays at a when the segment has no length, which also avoids dividing by zero. Otherwise the
    // projection is clamped to the segment: for a (0, 0), b (10, 0) and p (14, 3) it is 1.4, cut
    // to 1, so the distance is 5, measured from b.
    QPointF nearest = a;
    if (squared > 0)
        nearest = a + d * std::clamp(QPointF::dotProduct(p - a, d) / squared, 0.0, 1.0);
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

QImage GradientTool::preview(const QList<IconColor> &colors, const GradientOrientation &orientation,
                             const QImage &mask) {
    if (mask.isNull())
        return {};
    QList<QColor> drawn;
    for (const IconColor &color : colors)
        if (const std::optional<QColor> srgb = FillPainter::srgbColor(color))
            drawn.append(*srgb);
    QImage image(mask.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (drawn.isEmpty())
        return image;
    const double w = image.width();
    const double h = image.height();
    QLinearGradient gradient(orientation.start.x * w, orientation.start.y * h, orientation.stop.x * w,
                             orientation.stop.y * h);
    // Positions count only the drawable colours, so one left out leaves no gap: three land at 0,
    // 0.5 and 1. A single colour goes to 0, as the division would be 0 by 0.
    for (qsizetype i = 0; i < drawn.size(); ++i)
        gradient.setColorAt(drawn.size() == 1 ? 0 : double(i) / double(drawn.size() - 1), drawn[i]);
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    // Keeps the gradient in proportion to the mask's alpha, so soft mask edges stay soft.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, mask);
    return image;
}

} // namespace vorla
