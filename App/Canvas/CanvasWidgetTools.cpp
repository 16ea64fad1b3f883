// The canvas's modes as the window drives them, forwarded to the tool manager; what the view shows of them (the
// drawing tools armed and ended, the edited layer, the glass, the reports) and the drawing grid they snap to.
#include "App/Canvas/CanvasWidget.h"

#include "App/Canvas/Tools/PenTool.h"
#include "App/Canvas/Tools/PointEditTool.h"
#include "App/Canvas/Tools/ShapeTool.h"
#include "App/Canvas/Tools/WidthEditTool.h"

#include <cmath>

namespace vorla {

ToolSnapping CanvasWidget::toolSnapping() const {
    // Takes the settings as they are now, so a tool should ask for it at each step and not keep it
    // across a change.
    return ToolSnapping{snaps, snapsToPixels, m_drawingGridSpacing};
}

// ---- Arming

void CanvasWidget::armDrawing(ParametricShape::Preset preset) {
    m_tools.armDrawing(preset);
}

void CanvasWidget::armPen() {
    m_tools.armPen();
}

void CanvasWidget::disarmDrawing() {
    m_tools.disarmDrawing();
}

void CanvasWidget::showDrawingArmed() {
    // Takes the keyboard focus so that key presses reach the canvas while the tool is armed. The
    // hover outline and label of the former state are cleared before the crosshair is set.
    setFocus(Qt::OtherFocusReason);
    setPointerHover(std::nullopt);
    hideLabel();
    updateDrawingGrid();
    setCursor(Qt::CrossCursor);
}

void CanvasWidget::showToolEnded() {
    hideLabel();
    // The grid goes only if the active tool no longer asks for one, so the tool manager must have
    // let go of the ended tool before this is called.
    updateDrawingGrid();
    setCursor(Qt::ArrowCursor);
    QWidget::update();
}

std::optional<ParametricShape::Preset> CanvasWidget::drawingTool() const {
    const ShapeTool *shape = m_tools.shapeTool();
    // Empty whenever no shape tool is there, which includes an armed pen.
    return shape ? std::optional(shape->preset()) : std::nullopt;
}

QPainterPath CanvasWidget::drawingPreviewPath() const {
    // A shape tool's preview is taken before the pen's; with neither, the empty path draws
    // nothing.
    if (const ShapeTool *shape = m_tools.shapeTool())
        return shape->previewPath();
    const PenTool *pen = m_tools.penTool();
    return pen ? pen->previewPath() : QPainterPath();
}

std::optional<PointPath> CanvasWidget::pen() const {
    const PenTool *pen = m_tools.penTool();
    return pen ? std::optional(pen->path()) : std::nullopt;
}

QPainterPath CanvasWidget::penPointsPath() const {
    const PenTool *pen = m_tools.penTool();
    return pen ? pen->pointsPath() : QPainterPath();
}

// ---- The editing modes

void CanvasWidget::editPoints(const std::optional<LayerID> &layer) {
    m_tools.editPoints(layer);
}

void CanvasWidget::endPointEditing() {
    m_tools.endPointEditing();
}

const PointEditing *CanvasWidget::pointEditing() const {
    const PointEditTool *tool = m_tools.pointEditTool();
    // The pointer leads into the tool's own state and is good only as long as that tool lives.
    // Callers should fetch it anew and not store it; the same goes for widthEditing.
    return tool ? &tool->editing() : nullptr;
}

void CanvasWidget::editWidths(const std::optional<LayerID> &layer) {
    m_tools.editWidths(layer);
}

void CanvasWidget::endWidthEditing() {
    m_tools.endWidthEditing();
}

void CanvasWidget::toggleWidthEditing() {
    m_tools.toggleWidthEditing();
}

const WidthEditing *CanvasWidget::widthEditing() const {
    const WidthEditTool *tool = m_tools.widthEditTool();
    return tool ? &tool->editing() : nullptr;
}

void CanvasWidget::editGradient(std::optional<GradientEnd> highlighting, std::optional<GradientTarget> target) {
    m_tools.editGradient(highlighting, target);
}

void CanvasWidget::endGradientEditing() {
    m_tools.endGradientEditing();
}

void CanvasWidget::clearGradientHighlight() {
    m_tools.clearGradientHighlight();
}

std::optional<LayerID> CanvasWidget::gradientEditing() const {
    const GradientEditTool *editing = m_tools.gradientTool();
    return editing ? std::optional(editing->layer()) : std::nullopt;
}

GradientTarget CanvasWidget::gradientTarget() const {
    return m_tools.gradientTarget();
}

std::optional<GradientEnd> CanvasWidget::gradientHighlight() const {
    const GradientEditTool *editing = m_tools.gradientTool();
    // Empty both without a gradient tool and when the tool highlights no end; gradientEditing
    // tells the two apart.
    return editing ? editing->highlight() : std::nullopt;
}

std::optional<CanvasWidget::GradientMarks> CanvasWidget::gradientMarks() const {
    const GradientEditTool *editing = m_tools.gradientTool();
    return editing ? editing->marks() : std::nullopt;
}

// The editing modes' view side.

void CanvasWidget::showEditing(const LayerID &layer) {
    setPointerHover(std::nullopt);
    hideLabel();
    // Selecting again what is already selected would call onSelect for no change, so in that case
    // just the outline is refreshed.
    if (!(m_selection == Selection(ElementID(layer))))
        select(Selection(ElementID(layer)));
    else
        updateSelectionOutline();
}

bool CanvasWidget::hideGlass() {
    // The result has to be kept for giving the glass back later; showGradientPreview passes the
    // same value to the tool manager's keepGlass.
    return m_glass.hideGlass();
}

void CanvasWidget::restoreGlass(bool glassIsCurrent) {
    m_glass.restoreGlass(glassIsCurrent);
}

void CanvasWidget::publishPointSelection(const std::optional<PointSelection> &selection) {
    if (onPointSelection)
        onPointSelection(selection);
}

void CanvasWidget::publishWidthPoint(const std::optional<WidthPointSelection> &point) {
    if (onWidthPoint)
        onWidthPoint(point);
}

void CanvasWidget::reportGradientEnd(const std::optional<GradientEndFocus> &focus) {
    // A focused end is reported at once, while clearing it goes through the event loop.
    if (focus) {
        if (onPickGradientEnd)
            onPickGradientEnd(focus);
        return;
    }
    // The focused end is cleared a turn later, not inside the caller's update.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Tested when the queued call runs, as the listener may have been removed by then. If
            // the widget is gone, Qt drops the call.
            if (onPickGradientEnd)
                onPickGradientEnd(std::nullopt);
        },
        Qt::QueuedConnection);
}

// ---- The drawing grid

void CanvasWidget::updateDrawingGrid() {
    if (!(m_tools.tool() && m_tools.tool()->showsDrawingGrid())) {
        m_drawingGridPath = QPainterPath();
        // Without clearing the key, the next tool to show the grid in the same view would find a
        // match below and keep the empty path.
        m_drawnGridKey.clear();
        QWidget::update();
        return;
    }
    // The values the built path is tied to; an unchanged key skips the rebuild. Anything new that
    // the lines depend on must be added here, or an outdated grid stays on screen.
    const QList<double> key{viewport().scale, viewport().origin.x(), viewport().origin.y(), double(height()),
                            m_drawingGridSpacing};
    if (key == m_drawnGridKey)
        return;
    m_drawnGridKey = key;
    // Lines never closer than 4 view points: the spacing doubles until they are not.
    double e = std::max(1.0, m_drawingGridSpacing);
    // With spacing 1 at scale 0.5 the spacing goes 1, 2, 4, 8 and stops, as 8 canvas units are 4
    // view points. Doubling keeps each remaining line on the original grid. The loop needs a scale
    // above zero to end.
    while (viewport().scale * e < 4)
        e *= 2;
    const auto onPixel = [this](QPointF canvas) {
        const QPointF view = viewport().viewRect(QRectF(canvas, QSizeF())).topLeft();
        // Centres each line on a pixel, as showGuides does, so that thin lines stay sharp.
        return QPointF(std::round(view.x()) + 0.5, std::round(view.y()) + 0.5);
    };
    QPainterPath path;
    // Each step draws one vertical and one horizontal line across the canvas square. The far edge
    // gets its lines only if the side is a multiple of the spacing.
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
