// The editing modes as the canvas sees them: point and width editing started and ended as the active tool,
// the edited layer selected, the glass kept aside while an edit goes to the window, and the live shape shown in
// place of the edited layer's raster.
#include "App/Canvas/CanvasWidget.h"

#include "App/Canvas/Tools/PointEditTool.h"
#include "App/Canvas/Tools/WidthEditTool.h"

#include <QKeyEvent>

#include <utility>

namespace vorla {

// ---- Point and width editing

ShapeEditTool *CanvasWidget::shapeEditTool() const {
    // The dynamic_cast gives null both when m_tool is empty and when it holds another kind of
    // tool, so one null check covers either case. The two lookups below work the same way.
    return dynamic_cast<ShapeEditTool *>(m_tool.get());
}

PointEditTool *CanvasWidget::pointEditTool() const {
    return dynamic_cast<PointEditTool *>(m_tool.get());
}

WidthEditTool *CanvasWidget::widthEditTool() const {
    return dynamic_cast<WidthEditTool *>(m_tool.get());
}

// Does nothing during a gesture or when layerToEdit finds no layer. make can also come back empty,
// and since startEditing runs only with a finished tool, a refused request leaves the current mode
// running. editWidths follows the same steps.
void CanvasWidget::editPoints(const std::optional<LayerID> &requested) {
    const std::optional<LayerID> layer = ShapeEditTool::layerToEdit(requested, m_selection);
    if (hasGesture() || !layer)
        return;
    if (std::unique_ptr<PointEditTool> tool = PointEditTool::make(toolHost(), *layer))
        startEditing(std::move(tool));
}

void CanvasWidget::endPointEditing() {
    if (PointEditTool *tool = pointEditTool())
        tool->end();
}

// The pointer leads to state reached through the active tool, so read it at once and don't keep it
// across a tool change.
const PointEditing *CanvasWidget::pointEditing() const {
    const PointEditTool *tool = pointEditTool();
    return tool ? &tool->editing() : nullptr;
}

void CanvasWidget::editWidths(const std::optional<LayerID> &requested) {
    const std::optional<LayerID> layer = ShapeEditTool::layerToEdit(requested, m_selection);
    if (hasGesture() || !layer)
        return;
    if (std::unique_ptr<WidthEditTool> tool = WidthEditTool::make(toolHost(), *layer))
        startEditing(std::move(tool));
}

void CanvasWidget::endWidthEditing() {
    if (WidthEditTool *tool = widthEditTool())
        tool->end();
}

void CanvasWidget::toggleWidthEditing() {
    if (WidthEditTool *tool = widthEditTool())
        tool->end();
    else
        editWidths();
}

const WidthEditing *CanvasWidget::widthEditing() const {
    const WidthEditTool *tool = widthEditTool();
    return tool ? &tool->editing() : nullptr;
}

// The other editing modes, drawing and the pen are wound up first, while their tool is still in
// place. Only then is the new tool installed and, last of all, started.
void CanvasWidget::startEditing(std::unique_ptr<ShapeEditTool> tool) {
    endPointEditing();
    endWidthEditing();
    endGradientEditing();
    disarmDrawing();
    finishPen();
    // The reference is taken before the move, because the unique_ptr is empty afterwards and
    // start() still needs the tool.
    ShapeEditTool &started = *tool;
    setTool(std::move(tool));
    updateDrawingGrid();
    started.start();
}

void CanvasWidget::publishPointSelection(const std::optional<PointSelection> &selection) {
    if (onPointSelection)
        onPointSelection(selection);
}

void CanvasWidget::publishWidthPoint(const std::optional<WidthPointSelection> &point) {
    if (onWidthPoint)
        onWidthPoint(point);
}

// ---- What the modes share

void CanvasWidget::showEditing(const LayerID &layer) {
    setPointerHover(std::nullopt);
    hideLabel();
    // A layer that already is the whole selection isn't selected again; only its outline is
    // refreshed.
    if (!(m_selection == Selection(ElementID(layer))))
        select(Selection(ElementID(layer)));
    else
        updateSelectionOutline();
}

bool CanvasWidget::hideGlass() {
    return m_glass.hideGlass();
}

void CanvasWidget::restoreGlass(bool glassIsCurrent) {
    m_glass.restoreGlass(glassIsCurrent);
}

void CanvasWidget::giveGlassBack() {
    // The test is on the optional, not on the bool inside it: a held false still goes to
    // restoreGlass, and only an empty result skips it.
    if (const std::optional<bool> glass = m_editingMode.restore())
        restoreGlass(*glass);
}

void CanvasWidget::restoreEditing() {
    // The active tool gets the first say. The glass is given back only when there is no tool or
    // the tool answers false.
    if (!(m_tool && m_tool->restoreRefusedEdit()))
        giveGlassBack();
}

// ---- The shape preview

void CanvasWidget::previewShape(const LayerID &id, const Path &path,
                                const std::optional<std::optional<WidthProfile>> &profile) {
    if (!m_document || !m_canvasLayout)
        return;
    const QList<CanvasLayout::Item> items = m_canvasLayout->itemsOf(ElementID(id));
    const auto layer = m_itemLayers.find(id);
    const std::optional<ParametricShape> shape = m_document->shape(id);
    // These checks all come before the first change, so a layer without items, artwork or a shape
    // leaves an earlier preview as it was.
    if (items.isEmpty() || layer == m_itemLayers.end() || !shape)
        return;
    // There is one preview at a time, so one that belongs to another layer is dropped, which also
    // brings that layer's artwork back.
    if (m_pointPreview && !(m_pointPreview->layer == id))
        dropPointPreview();
    const QRectF frame = items.first().frame.normalized();
    // Shape, fill, outline colour and raster key are captured once, when the preview begins; later
    // steps change only the path and the profile. The key is what settlePointPreview compares
    // against.
    if (!m_pointPreview) {
        showFlatArtwork();
        const CanvasRasters::RasterEntry *raster = m_rasters.raster(id);
        m_pointPreview.emplace(*shape, items.first().fill, frame,
                               m_isOutlined ? std::optional(m_outlineColor) : std::nullopt, id,
                               raster ? std::optional(raster->key) : std::nullopt);
    }
    // Two levels of optional: an empty outer one leaves the stroke's profile alone, while an outer
    // one holding an empty inner one removes the profile.
    if (profile)
        m_pointPreview->stroke.profile = *profile;
    // The last argument is the inverse of the zoom: a scale of 4 gives 0.25. The floor of 0.01
    // avoids a division by zero and caps the result at 100.
    m_pointPreview->follow(path, PointPreview::strokeScale(*shape, frame), 1 / std::max(viewport().scale, 0.01));
    layer->contents = QImage();
    layer->background.reset();
    layer->mask = QImage();
    QWidget::update();
}

// Answers whether the preview should stay. If the layer's raster key is the one captured at the
// start, the layer would render as it did before the edit, so the preview is dropped; any other
// key keeps it.
bool CanvasWidget::settlePointPreview() {
    if (!m_pointPreview || !m_canvasLayout)
        return false;
    const QList<CanvasLayout::Item> items = m_canvasLayout->itemsOf(ElementID(m_pointPreview->layer));
    if (items.isEmpty())
        return false;
    if (m_rasters.rasterKey(items.first()) == m_pointPreview->startKey) {
        dropPointPreview();
        return false;
    }
    return true;
}

void CanvasWidget::dropPointPreview() {
    if (!m_pointPreview)
        return;
    // The id is copied because it lives inside the preview that the next line destroys. The reset
    // comes before showArtwork, so the artwork is restored with no preview in place.
    const LayerID layer = m_pointPreview->layer;
    m_pointPreview.reset();
    showArtwork(layer);
}

} // namespace vorla
