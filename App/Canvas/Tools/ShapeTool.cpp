/*
 * Draws a preset shape with one drag and hands it to the window on release. The press fixes the
 * start, each drag works out both ends afresh from it and rebuilds the preview, and the release
 * ends the tool and passes on the ends. A press without a real drag passes only the start.
 */
#include "App/Canvas/Tools/ShapeTool.h"

#include "App/Canvas/PointerLabel.h"
#include "App/Canvas/Tools/CanvasToolHost.h"
#include "Shapes/PlaneVector.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>

namespace vorla {
namespace {

using PlaneVector::length;

} // namespace

bool ShapeTool::press(const Pointer &pointer) {
    m_drawing =
        CanvasDrag::Drawing{m_preset, host().toolSnapping().snapped(pointer.canvas, pointer.modifiers), std::nullopt};
    return true;
}

void ShapeTool::drag(const Pointer &pointer) {
    if (!m_drawing)
        return;
    CanvasDrag::Drawing drawing = *m_drawing;
    const QPointF c = pointer.canvas;
    // The threshold is measured in view points: at scale 2, a canvas distance of 3 counts as 6.
    // Once ends exist it no longer applies, so the shape can shrink back towards its start.
    if (!drawing.ends && host().viewport().scale * length(c - drawing.start) < dragThreshold)
        return;
    QPointF end = host().toolSnapping().snapped(c, pointer.modifiers);
    if (pointer.modifiers & Qt::ShiftModifier) {
        const QPointF d = end - drawing.start;
        if (drawing.preset == ParametricShape::Preset::line) {
            end = ToolSnapping::rounded(drawing.start + ToolSnapping::alongEighth(d));
        } else {
            // The longer side wins and each axis keeps its direction: (30, -12) becomes (30, -30).
            const double side = std::max(std::abs(d.x()), std::abs(d.y()));
            end = drawing.start + QPointF(std::copysign(side, d.x()), std::copysign(side, d.y()));
        }
    }
    // Alt makes the start the centre by mirroring the end through it: start (10, 10) and end (30,
    // 20) give from (-10, 0). This follows Shift, so a square stays square.
    const QPointF from = pointer.modifiers & Qt::AltModifier ? 2 * drawing.start - end : drawing.start;
    drawing.ends = std::pair(from, end);
    m_drawing = drawing;
    const ParametricShape::Preset::Drawn drawn = drawing.preset.drawn(from, end);
    showPreview(drawn.shape, drawn.center);
    host().showLabel(drawing.preset == ParametricShape::Preset::line ? PointerLabel::length(length(end - from))
                                                                     : PointerLabel::size(drawn.shape.size),
                     pointer.view);
}

void ShapeTool::release(const Pointer &) {
    if (!m_drawing)
        return;
    // Moved into a local, since nothing after endTool may rely on the tool's members.
    const CanvasDrag::Drawing drawing = *std::exchange(m_drawing, std::nullopt);
    // The tool goes before the window inserts the shape, which may show the new document at once.
    CanvasToolHost &canvas = host();
    canvas.endTool();
    std::optional<std::pair<QPointF, QPointF>> ends = drawing.ends;
    if (ends) {
        const auto &[from, to] = *ends;
        // A line needs only two different points, so a level one counts. Other presets need width
        // and height: (0, 0) to (40, 0) is treated as a click.
        const bool hasExtent =
            drawing.preset == ParametricShape::Preset::line ? from != to : from.x() != to.x() && from.y() != to.y();
        if (!hasExtent)
            ends.reset();
    }
    if (const auto &drawShape = canvas.windowActions().drawShape) {
        if (ends)
            drawShape(drawing.preset, ends->first, ends->second);
        else
            drawShape(drawing.preset, drawing.start, std::nullopt);
    }
}

void ShapeTool::hover(const Pointer &) {
    host().hideLabel();
}

bool ShapeTool::keyDown(const QKeyEvent &event) {
    if (event.key() != Qt::Key_Escape)
        return false;
    // Escape ends the whole tool, even in the middle of a drag, and no shape is inserted.
    host().endTool();
    return true;
}

std::optional<CanvasDrag> ShapeTool::gesture() const {
    return m_drawing ? std::optional(CanvasDrag{*m_drawing}) : std::nullopt;
}

void ShapeTool::paint(QPainter &painter, const QColor &accent) const {
    if (m_preview.isEmpty())
        return;
    painter.setPen(QPen(accent, 1));
    painter.setBrush(Qt::white);
    painter.drawPath(m_preview);
}

void ShapeTool::showPreview(const ParametricShape &shape, QPointF center) {
    // Shifts the path by the centre less half the size, then maps it to the view: centre (50, 40)
    // and size 20 by 10 shift it by (40, 35).
    const QTransform placed =
        QTransform::fromTranslate(center.x() - shape.size.width() / 2, center.y() - shape.size.height() / 2) *
        host().canvasTransform();
    QPainterPath path = shape.path().transformed(placed).toQPainterPath();
    if (shape.isStroked()) {
        QPainterPathStroker stroker;
        // The path is already in view points, so the width must be scaled too: 4 at scale 2
        // becomes 8.
        stroker.setWidth(shape.stroke.width * host().viewport().scale);
        stroker.setCapStyle(shape.stroke.cap.penCapStyle());
        stroker.setJoinStyle(shape.stroke.join.penJoinStyle());
        stroker.setMiterLimit(4);
        path = stroker.createStroke(path);
    }
    m_preview = path;
    host().repaintOverlays();
}

} // namespace vorla
