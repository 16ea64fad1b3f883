// The canvas's drawing tools: the one-shot shape tools, the pen, and the drawing grid they snap to.
#include "App/Canvas/CanvasWidget.h"

#include "App/Canvas/Tools/ShapeTool.h"

#include <QKeyEvent>

#include <cmath>

namespace vorla {
namespace {

// How close to the first point, in view points, a press or the pointer closes a pen path.
constexpr double closingReach = 6;

double length(QPointF v) {
    return std::hypot(v.x(), v.y());
}

} // namespace

ToolSnapping CanvasWidget::toolSnapping() const {
    return ToolSnapping{snaps, snapsToPixels, m_drawingGridSpacing};
}

QPointF CanvasWidget::penLanding(QPointF p, Qt::KeyboardModifiers modifiers) const {
    if (modifiers & Qt::ShiftModifier && m_pen && !m_pen->points.isEmpty()) {
        const QPointF last = m_pen->points.last().position;
        return ToolSnapping::rounded(last + ToolSnapping::alongEighth(p - last));
    }
    return toolSnapping().snapped(p, modifiers);
}

// ---- Arming

void CanvasWidget::finishPen() {
    if (!m_pen)
        return;
    PointPath path = *m_pen;
    putPenAway();
    if (path.points.size() >= 2 && actions.drawPath) {
        path.isClosed = false;
        actions.drawPath(path);
    }
}

void CanvasWidget::armDrawing(ParametricShape::Preset preset) {
    endPointEditing();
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
    endGradientEditing();
    disarmDrawing();
    finishPen();
    m_pen = PointPath();
    setFocus(Qt::OtherFocusReason);
    setPointerHover(std::nullopt);
    hideLabel();
    updateDrawingGrid();
    updatePenPreview();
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
    const auto *shape = dynamic_cast<const ShapeTool *>(m_tool.get());
    return shape ? shape->previewPath() : m_drawingPreviewPath;
}

void CanvasWidget::putPenAway() {
    if (!m_pen)
        return;
    if (m_drag && m_drag->is<CanvasDrag::Pen>())
        m_drag.reset();
    m_pen.reset();
    m_penPointer.reset();
    updatePenPreview();
    updateDrawingGrid();
    setCursor(Qt::ArrowCursor);
}

// ---- The pen

bool CanvasWidget::penKeyDown(const QKeyEvent &event) {
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        if (!(m_drag && m_drag->is<CanvasDrag::Pen>()))
            finishPen();
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (!m_drag && !m_pen->points.isEmpty()) {
            m_pen->points.removeLast();
            if (!m_pen->points.isEmpty())
                m_pen->points.last().handleOut.reset();
            updatePenPreview();
        }
        return true;
    default: return false;
    }
}

void CanvasWidget::penMouseDown(QPointF p, Qt::KeyboardModifiers modifiers) {
    const QList<PathPoint> &points = m_pen->points;
    if (points.size() > 2 && length(p - points.first().position) * m_viewport.scale <= closingReach) {
        m_drag = CanvasDrag{CanvasDrag::Pen{0, p, true, false}};
        return;
    }
    const QPointF q = penLanding(p, modifiers);
    m_pen->points.append(PathPoint(q, std::nullopt, std::nullopt, PathPoint::Mirroring::none, 0));
    m_penPointer.reset();
    m_drag = CanvasDrag{CanvasDrag::Pen{m_pen->points.size() - 1, q, false, false}};
    updatePenPreview();
}

void CanvasWidget::dragPen(CanvasDrag::Pen pen, QPointF c, Qt::KeyboardModifiers modifiers) {
    if (!m_pen || pen.index < 0 || pen.index >= m_pen->points.size())
        return;
    if (!pen.moved && m_viewport.scale * length(c - pen.start) < dragThreshold)
        return;
    m_pen->pullOut(pen.index, toolSnapping().snapped(c, modifiers), pen.index != 0 || pen.closing);
    pen.moved = true;
    m_drag = CanvasDrag{pen};
    updatePenPreview();
}

void CanvasWidget::updatePenPreview() {
    m_drawingPreviewPath = QPainterPath();
    m_penPointsPath = QPainterPath();
    if (m_pen) {
        const QTransform toView = canvasTransform();
        m_drawingPreviewPath = m_pen->applying(toView, 1).cgPath(true).toQPainterPath();
        const QList<PathPoint> &points = m_pen->points;
        bool closing = false;
        if (!points.isEmpty() && m_penPointer) {
            const PathPoint &last = points.last();
            closing = points.size() > 2 &&
                      length(*m_penPointer - points.first().position) * m_viewport.scale <= closingReach;
            const QPointF target = closing ? points.first().position : *m_penPointer;
            const QPointF targetIn = closing ? points.first().handleIn.value_or(target) : target;
            m_drawingPreviewPath.moveTo(toView.map(last.position));
            m_drawingPreviewPath.cubicTo(toView.map(last.handleOut.value_or(last.position)), toView.map(targetIn),
                                         toView.map(target));
        }
        for (qsizetype i = 0; i < points.size(); ++i) {
            const double radius = i == 0 && closing ? 5.5 : 3.5;
            m_penPointsPath.addEllipse(toView.map(points[i].position), radius, radius);
        }
        if (!points.isEmpty()) {
            const PathPoint &last = points.last();
            for (const auto &handle : {last.handleIn, last.handleOut})
                if (handle) {
                    m_drawingPreviewPath.moveTo(toView.map(last.position));
                    m_drawingPreviewPath.lineTo(toView.map(*handle));
                    m_penPointsPath.addEllipse(toView.map(*handle), 2.5, 2.5);
                }
        }
    }
    QWidget::update();
}

// ---- The drawing grid

void CanvasWidget::updateDrawingGrid() {
    if (!(m_tool && m_tool->showsDrawingGrid()) && !m_pen && !m_pointEditing) {
        m_drawingGridPath = QPainterPath();
        m_drawnGridKey.clear();
        QWidget::update();
        return;
    }
    const QList<double> key{m_viewport.scale, m_viewport.origin.x(), m_viewport.origin.y(), double(height()),
                            m_drawingGridSpacing};
    if (key == m_drawnGridKey)
        return;
    m_drawnGridKey = key;
    // Lines never closer than 4 view points: the spacing doubles until they are not.
    double e = std::max(1.0, m_drawingGridSpacing);
    while (m_viewport.scale * e < 4)
        e *= 2;
    const auto onPixel = [this](QPointF canvas) {
        const QPointF view = m_viewport.viewRect(QRectF(canvas, QSizeF())).topLeft();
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
