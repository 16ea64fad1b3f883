// Arming and ending the canvas's drawing tools (the shape tools and the pen), and the drawing grid they snap to.
#include "App/Canvas/CanvasWidget.h"

#include "App/Canvas/Tools/PenTool.h"
#include "App/Canvas/Tools/ShapeTool.h"

#include <cmath>

namespace vorla {

ToolSnapping CanvasWidget::toolSnapping() const {
    return ToolSnapping{snaps, snapsToPixels, m_drawingGridSpacing};
}

// ---- Arming

void CanvasWidget::finishPen() {
    if (auto *pen = dynamic_cast<PenTool *>(m_tool.get()))
        pen->finish();
}

void CanvasWidget::armDrawing(ParametricShape::Preset preset) {
    endPointEditing();
    endWidthEditing();
    endGradientEditing();
    finishPen();
    setTool(std::make_unique<ShapeTool>(toolHost(), preset));
    setFocus(Qt::OtherFocusReason);
    setPointerHover(std::nullopt);
    hideLabel();
    updateDrawingGrid();
    setCursor(Qt::CrossCursor);
}

void CanvasWidget::armPen() {
    endPointEditing();
    endWidthEditing();
    endGradientEditing();
    disarmDrawing();
    finishPen();
    setTool(std::make_unique<PenTool>(toolHost()));
    setFocus(Qt::OtherFocusReason);
    setPointerHover(std::nullopt);
    hideLabel();
    updateDrawingGrid();
    setCursor(Qt::CrossCursor);
}

void CanvasWidget::disarmDrawing() {
    if (dynamic_cast<ShapeTool *>(m_tool.get()))
        endTool();
}

std::optional<ParametricShape::Preset> CanvasWidget::drawingTool() const {
    const auto *shape = dynamic_cast<const ShapeTool *>(m_tool.get());
    return shape ? std::optional(shape->preset()) : std::nullopt;
}

QPainterPath CanvasWidget::drawingPreviewPath() const {
    if (const auto *shape = dynamic_cast<const ShapeTool *>(m_tool.get()))
        return shape->previewPath();
    const auto *pen = dynamic_cast<const PenTool *>(m_tool.get());
    return pen ? pen->previewPath() : QPainterPath();
}

std::optional<PointPath> CanvasWidget::pen() const {
    const auto *pen = dynamic_cast<const PenTool *>(m_tool.get());
    return pen ? std::optional(pen->path()) : std::nullopt;
}

QPainterPath CanvasWidget::penPointsPath() const {
    const auto *pen = dynamic_cast<const PenTool *>(m_tool.get());
    return pen ? pen->pointsPath() : QPainterPath();
}

// ---- The drawing grid

void CanvasWidget::updateDrawingGrid() {
    if (!(m_tool && m_tool->showsDrawingGrid())) {
        m_drawingGridPath = QPainterPath();
        m_drawnGridKey.clear();
        QWidget::update();
        return;
    }
    const QList<double> key{viewport().scale, viewport().origin.x(), viewport().origin.y(), double(height()),
                            m_drawingGridSpacing};
    if (key == m_drawnGridKey)
        return;
    m_drawnGridKey = key;
    // Lines never closer than 4 view points: the spacing doubles until they are not.
    double e = std::max(1.0, m_drawingGridSpacing);
    while (viewport().scale * e < 4)
        e *= 2;
    const auto onPixel = [this](QPointF canvas) {
        const QPointF view = viewport().viewRect(QRectF(canvas, QSizeF())).topLeft();
        return QPointF(std::round(view.x()) + 0.5, std::round(view.y()) + 0.5);
    };
    QPainterPath path;
    for (double f = 0; f <= canvasSide; f += e) {
        path.moveTo(onPixel({f, 0}));
        path.lineTo(onPixel({f, canvasSide}));
        path.moveTo(onPixel({0, f}));
        path.lineTo(onPixel({canvasSide, f}));
    }
    m_drawingGridPath = path;
    QWidget::update();
}

} // namespace vorla
