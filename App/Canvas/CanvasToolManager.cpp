/*
 * Routes canvas input between a selection tool that lives as long as the manager and at most one
 * other tool, the active one. Starting a tool first asks those in its way to end, then installs
 * the new one through setTool. A gradient edit that cannot begin yet is kept as a request and
 * tried again at the next layout. For edits handed to the window, takeAwaited collects and clears
 * what was pending, and its answer tells editApplied which parts to settle.
 */
#include "App/Canvas/CanvasToolManager.h"

#include "App/Canvas/GradientTool.h"
#include "App/Canvas/Tools/CanvasToolHost.h"
#include "App/Canvas/Tools/PenTool.h"
#include "App/Canvas/Tools/PointEditTool.h"
#include "App/Canvas/Tools/SelectionTool.h"
#include "App/Canvas/Tools/ShapeTool.h"
#include "App/Canvas/Tools/WidthEditTool.h"
#include "Editor/Operations/PointEditing.h"

#include <utility>

namespace vorla {

CanvasToolManager::CanvasToolManager(CanvasToolHost &host, View &view)
    : m_host(host), m_view(view), m_selectionTool(std::make_unique<SelectionTool>(host)) {}

CanvasToolManager::~CanvasToolManager() = default;

// ---- Routing

bool CanvasToolManager::hasGesture() const {
    return m_selectionTool->gesture() || (m_tool && m_tool->gesture());
}

std::optional<CanvasDrag> CanvasToolManager::gesture() const {
    // A selection gesture takes precedence over one of the active tool.
    if (std::optional<CanvasDrag> selecting = m_selectionTool->gesture())
        return selecting;
    return m_tool ? m_tool->gesture() : std::nullopt;
}

CanvasToolManager::Press CanvasToolManager::press(const CanvasTool::Pointer &pointer) {
    // The active tool has first refusal; false lets the press go on to the double click test and
    // then to the selection tool.
    if (m_tool && m_tool->press(pointer))
        return Press::byTool;
    if (const std::optional<EditorDocument> &document = m_host.document(); pointer.clickCount == 2 && document)
        if (const auto hit = m_host.hitTest(pointer.canvas);
            hit && hit->layerID() && canEditPoints(*document, *hit->layerID(), m_host.rendition().appearance())) {
            editPoints(*hit->layerID());
            return Press::byTool;
        }
    m_selectionTool->press(pointer);
    return Press::bySelection;
}

Qt::CursorShape CanvasToolManager::cursor(QPointF view) const {
    // A selection gesture under way keeps its cursor even over the active tool. Without one the
    // tool chooses, then the selection tool, then the arrow.
    if (const auto cursor = m_selectionTool->gestureCursor())
        return *cursor;
    if (m_tool)
        if (const auto cursor = m_tool->cursor(view))
            return *cursor;
    return m_selectionTool->cursor(view).value_or(Qt::ArrowCursor);
}

bool CanvasToolManager::movesArtwork() const {
    return m_selectionTool->movesArtwork() || (m_tool && m_tool->movesArtwork());
}

bool CanvasToolManager::showsSelectionHandles() const {
    return !m_tool || m_tool->showsSelectionHandles();
}

void CanvasToolManager::paint(QPainter &painter, const QColor &accent) const {
    if (m_tool)
        m_tool->paint(painter, accent);
    // Painted last, so the selection tool's marks lie over those of the active tool.
    m_selectionTool->paint(painter, accent);
}

void CanvasToolManager::viewportChanged() {
    if (m_tool)
        m_tool->viewportChanged();
}

void CanvasToolManager::finishNudge() {
    // The selection tool's nudge is finished only when the point tool reports that it had none to
    // finish.
    if (PointEditTool *points = pointEditTool(); points && points->finishNudge())
        return;
    m_selectionTool->finishNudge();
}

void CanvasToolManager::pointerLeft() {
    if (ShapeEditTool *tool = shapeEditTool())
        tool->pointerLeft();
}

void CanvasToolManager::setTool(std::unique_ptr<CanvasTool> tool) {
    // A tool may end inside one of its own calls: it is deleted once that call has returned.
    if (m_tool) {
        // The move leaves m_tool empty while the ended object lives on in m_endedTools. If two
        // tools end before the later call runs, the first call deletes both and the second finds
        // the list empty.
        m_endedTools.push_back(std::move(m_tool));
        m_host.callLater([this] { m_endedTools.clear(); });
    }
    m_tool = std::move(tool);
}

void CanvasToolManager::endTool() {
    // Returning here keeps the view from being told of an end when no tool was active.
    if (!m_tool)
        return;
    setTool(nullptr);
    m_view.showToolEnded();
}

// ---- The drawing tools

void CanvasToolManager::armDrawing(ParametricShape::Preset preset) {
    // Each of these does nothing unless its own tool is active, so they can all be called in turn.
    // An armed shape tool is not disarmed but replaced by setTool, so changing the preset sends no
    // tool-ended notice from here.
    endPointEditing();
    endWidthEditing();
    endGradientEditing();
    finishPen();
    setTool(std::make_unique<ShapeTool>(m_host, preset));
    m_view.showDrawingArmed();
}

void CanvasToolManager::armPen() {
    endPointEditing();
    endWidthEditing();
    endGradientEditing();
    disarmDrawing();
    // A pen that is already active is told to finish before a new one takes its place.
    finishPen();
    setTool(std::make_unique<PenTool>(m_host));
    m_view.showDrawingArmed();
}

void CanvasToolManager::disarmDrawing() {
    // The shape tool is ended directly by the manager, whereas the pen and the editing tools are
    // asked through their own finish or end.
    if (shapeTool())
        endTool();
}

void CanvasToolManager::finishPen() {
    // A dynamic_cast of a null pointer gives null, so this and the lookups below need no separate
    // check for an empty m_tool.
    if (auto *pen = dynamic_cast<PenTool *>(m_tool.get()))
        pen->finish();
}

const ShapeTool *CanvasToolManager::shapeTool() const {
    return dynamic_cast<const ShapeTool *>(m_tool.get());
}

const PenTool *CanvasToolManager::penTool() const {
    return dynamic_cast<const PenTool *>(m_tool.get());
}

// Point and width editing are left running here.
void CanvasToolManager::previewStarts() {
    finishPen();
    disarmDrawing();
    endGradientEditing();
}

// ---- Point and width editing

ShapeEditTool *CanvasToolManager::shapeEditTool() const {
    return dynamic_cast<ShapeEditTool *>(m_tool.get());
}

PointEditTool *CanvasToolManager::pointEditTool() const {
    return dynamic_cast<PointEditTool *>(m_tool.get());
}

WidthEditTool *CanvasToolManager::widthEditTool() const {
    return dynamic_cast<WidthEditTool *>(m_tool.get());
}

template <class Tool> void CanvasToolManager::edit(const std::optional<LayerID> &requested) {
    const std::optional<LayerID> layer = ShapeEditTool::layerToEdit(requested, m_host.selection());
    if (m_host.hasGesture() || !layer)
        return;
    // The new tool is made before any other is ended: when make gives none, the current tool stays
    // as it was.
    if (std::unique_ptr<Tool> tool = Tool::make(m_host, *layer))
        startEditing(std::move(tool));
}

void CanvasToolManager::editPoints(const std::optional<LayerID> &requested) {
    edit<PointEditTool>(requested);
}

void CanvasToolManager::endPointEditing() {
    if (PointEditTool *tool = pointEditTool())
        tool->end();
}

void CanvasToolManager::editWidths(const std::optional<LayerID> &requested) {
    edit<WidthEditTool>(requested);
}

void CanvasToolManager::endWidthEditing() {
    if (WidthEditTool *tool = widthEditTool())
        tool->end();
}

void CanvasToolManager::toggleWidthEditing() {
    if (WidthEditTool *tool = widthEditTool())
        tool->end();
    else
        editWidths(std::nullopt);
}

void CanvasToolManager::startEditing(std::unique_ptr<ShapeEditTool> tool) {
    endPointEditing();
    endWidthEditing();
    endGradientEditing();
    disarmDrawing();
    finishPen();
    // Taken before the move, because the pointer is empty afterwards. The object itself stays
    // where it is, and even if start ends the tool, setTool keeps it until a later call.
    ShapeEditTool &started = *tool;
    setTool(std::move(tool));
    m_view.updateDrawingGrid();
    // Started last, once the tool is installed, so that calls coming back to the manager find it
    // as the active one.
    started.start();
}

// ---- Gradient editing

GradientEditTool *CanvasToolManager::gradientTool() const {
    return dynamic_cast<GradientEditTool *>(m_tool.get());
}

void CanvasToolManager::editGradient(std::optional<GradientEnd> highlighting, std::optional<GradientTarget> target) {
    if (m_host.hasGesture())
        return;
    const auto single = m_host.selection().single();
    if (!single || !single->layerID())
        return;
    const LayerID layer = *single->layerID();
    const std::optional<EditorDocument> &document = m_host.document();
    // The caller's target wins, then the document's default for the layer, then the layer's fill
    // when there is no document.
    const GradientTarget wanted =
        target ? *target : document ? GradientTool::defaultTarget(*document, layer) : GradientTarget::layerFill;
    const GradientEditTool::Request request{layer, highlighting, wanted};
    GradientEditTool *editing = gradientTool();
    // The layer is being edited already, so the running tool is switched in place. If it cannot
    // take the new target, the request waits for the next layout.
    if (editing && editing->layer() == layer) {
        if (!editing->edit(request.highlighting, request.target))
            m_gradientRequest = request;
        return;
    }
    if (!GradientEditTool::canEdit(m_host, request)) {
        // Not a linear gradient (yet): asked for again after the next layout.
        m_gradientRequest = request;
        return;
    }
    endPointEditing();
    endWidthEditing();
    disarmDrawing();
    finishPen();
    // An editor open on another layer is not ended above; setTool replaces it here.
    setTool(std::make_unique<GradientEditTool>(m_host, request));
    m_host.showEditing(layer);
}

void CanvasToolManager::endGradientEditing() {
    // Cleared even when no editor runs; a waiting request would otherwise open one at the next
    // layout.
    m_gradientRequest.reset();
    if (GradientEditTool *editing = gradientTool())
        editing->end();
}

void CanvasToolManager::clearGradientHighlight() {
    // The waiting request loses its highlight too, or a later retry would bring it back.
    if (m_gradientRequest)
        m_gradientRequest->highlighting.reset();
    if (GradientEditTool *editing = gradientTool())
        editing->clearHighlight();
}

GradientTarget CanvasToolManager::gradientTarget() const {
    if (const GradientEditTool *editing = gradientTool())
        return editing->target();
    return m_gradientRequest ? m_gradientRequest->target : GradientTarget::layerFill;
}

void CanvasToolManager::retryGradientRequest() {
    // The request is taken out before the retry, since editGradient may store it again for another
    // layout. If the selection is no longer just that layer, the request is dropped.
    if (const std::optional<GradientEditTool::Request> request = std::exchange(m_gradientRequest, std::nullopt))
        if (m_host.selection() == Selection(ElementID(request->layer)))
            editGradient(request->highlighting, request->target);
}

// ---- Edits handed to the window

void CanvasToolManager::giveGlassBack() {
    // An empty answer means there is no glass setting to put back.
    if (const std::optional<bool> glass = m_editingMode.restore())
        m_host.restoreGlass(*glass);
}

CanvasToolManager::Awaited CanvasToolManager::takeAwaited() {
    Awaited awaited;
    awaited.commit = std::exchange(m_awaitsCommit, false);
    // A shape edit that ended before its document came waits for nothing.
    ShapeEditTool *const shapeEdit = shapeEditTool();
    awaited.shapeEdit = shapeEdit && shapeEdit->takeAwaited();
    // The order of the operands matters: takeAwaited must run on the editing mode even when the
    // shape edit has already answered yes, and || would skip it if it came second.
    awaited.edit = m_editingMode.takeAwaited() || awaited.shapeEdit;
    return awaited;
}

void CanvasToolManager::restoreRefusedEdit() {
    // The tool may restore its own state; the glass is given back here only when there is no tool
    // or it declines.
    if (!(m_tool && m_tool->restoreRefusedEdit()))
        giveGlassBack();
}

void CanvasToolManager::editApplied(const Awaited &awaited) {
    // The returned glass setting is not passed to the host, unlike in giveGlassBack.
    if (awaited.edit)
        m_editingMode.restore();
    // Looked up again, because the tool may have ended since takeAwaited ran.
    if (ShapeEditTool *shapeEdit = shapeEditTool(); awaited.shapeEdit && shapeEdit)
        shapeEdit->editApplied();
}

void CanvasToolManager::selectionChanged(const Selection &selection) {
    // The selection must be exactly the edited layer: adding a second layer to it ends the edit as
    // well.
    if (ShapeEditTool *tool = shapeEditTool(); tool && !(selection == Selection(ElementID(tool->layer()))))
        tool->end();
    std::optional<LayerID> gradientLayer;
    if (const GradientEditTool *editing = gradientTool())
        gradientLayer = editing->layer();
    else if (m_gradientRequest)
        gradientLayer = m_gradientRequest->layer;
    // Covers a running editor and a waiting request alike; endGradientEditing clears both.
    if (gradientLayer && !(selection == Selection(ElementID(*gradientLayer))))
        endGradientEditing();
}

void CanvasToolManager::layoutChanged() {
    // The retry comes first, so that a gradient tool it opens also hears of this layout.
    retryGradientRequest();
    if (m_tool)
        m_tool->layoutChanged();
}

} // namespace vorla
