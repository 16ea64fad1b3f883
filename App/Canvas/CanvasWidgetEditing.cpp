// The steps point, width and gradient editing share: entering, handing an edit to the window, the glass
// given back on a refusal, the keys that end or cancel, and presses away from the edited layer.
#include "App/Canvas/CanvasWidget.h"

#include <QKeyEvent>

#include <utility>

namespace vorla {

std::optional<LayerID> CanvasWidget::layerToEdit(const std::optional<LayerID> &requested) const {
    if (requested)
        return requested;
    if (const auto single = m_selection.single(); single && single->layerID())
        return *single->layerID();
    return std::nullopt;
}

void CanvasWidget::showEditing(const LayerID &layer) {
    setPointerHover(std::nullopt);
    hideLabel();
    if (!(m_selection == Selection(ElementID(layer))))
        select(Selection(ElementID(layer)));
    else
        updateSelectionOutline();
}

bool CanvasWidget::handOverEdit(const std::function<bool()> &commit) {
    // The flat artwork stays up until the edited artwork arrives; a refusal gives the glass back.
    m_editingMode.handOver(m_glassIsCurrent);
    m_glassIsCurrent = false;
    showFlatArtwork();
    return commit && commit();
}

void CanvasWidget::giveGlassBack() {
    if (const std::optional<bool> glass = m_editingMode.restore()) {
        m_glassIsCurrent = *glass;
        revealGlass();
    }
}

void CanvasWidget::restoreEditing() {
    if (m_pointEditing) {
        restorePoints();
    } else if (m_widthEditing) {
        restoreWidths();
    } else if (!(m_tool && m_tool->restoreRefusedEdit())) {
        giveGlassBack();
    }
}

void CanvasWidget::endEditing() {
    endPointEditing();
    endWidthEditing();
    endGradientEditing();
}

bool CanvasWidget::editingKeyDown(const QKeyEvent &event) {
    const bool ownsDrag = m_drag && (m_drag->is<CanvasDrag::Points>() || m_drag->is<CanvasDrag::Width>());
    const EditingMode::Key key = EditingMode::key(event);
    switch (key) {
    case EditingMode::Key::end:
        if (!hasGesture())
            endEditing();
        return true;
    case EditingMode::Key::remove:
        if (!hasGesture()) {
            if (m_pointEditing)
                deletePoints();
            else
                deleteWidthPoint();
        }
        return true;
    case EditingMode::Key::escape:
        if (ownsDrag)
            cancelDrag();
        else
            endEditing();
        return true;
    case EditingMode::Key::arrow:
        // Width stops do not move by keys.
        if (m_pointEditing)
            nudgePoints(event);
        return true;
    case EditingMode::Key::other: break;
    }
    return m_pointEditing && alignPointsKey(event);
}

std::optional<bool> CanvasWidget::missedEditingPress(QPointF c, int clickCount, const LayerID &layer) {
    switch (EditingMode::miss(clickCount, hitTest(c), layer)) {
    case EditingMode::Miss::stay: return std::nullopt;
    case EditingMode::Miss::end: endEditing(); return true;
    case EditingMode::Miss::endAndPassOn: endEditing(); return false;
    }
    return std::nullopt;
}

// ---- The shape preview

void CanvasWidget::previewShape(const LayerID &id, const Path &path,
                                const std::optional<std::optional<WidthProfile>> &profile) {
    if (!m_document || !m_canvasLayout)
        return;
    const QList<CanvasLayout::Item> items = m_canvasLayout->itemsOf(ElementID(id));
    const auto layer = m_itemLayers.find(id);
    const std::optional<ParametricShape> shape = m_document->shape(id);
    if (items.isEmpty() || layer == m_itemLayers.end() || !shape)
        return;
    if (m_pointPreview && !(m_pointPreview->layer == id))
        dropPointPreview();
    const QRectF frame = items.first().frame.normalized();
    if (!m_pointPreview) {
        showFlatArtwork();
        const auto raster = m_rasters.constFind(id);
        m_pointPreview.emplace(*shape, items.first().fill, frame,
                               m_isOutlined ? std::optional(m_outlineColor) : std::nullopt, id,
                               raster != m_rasters.constEnd() ? std::optional(raster->key) : std::nullopt);
    }
    if (profile)
        m_pointPreview->stroke.profile = *profile;
    m_pointPreview->follow(path, PointPreview::strokeScale(*shape, frame), 1 / std::max(m_viewport.scale, 0.01));
    layer->contents = QImage();
    layer->background.reset();
    layer->mask = QImage();
    QWidget::update();
}

void CanvasWidget::showPointPreview() {
    if (m_pointEditing)
        previewShape(m_pointEditing->layer, m_pointEditing->path.cgPath(true), std::nullopt);
}

void CanvasWidget::showWidthPreview() {
    if (m_widthEditing)
        previewShape(m_widthEditing->layer, m_widthEditing->centerLine, m_widthEditing->profile);
}

void CanvasWidget::settlePointPreview() {
    if (!m_pointPreview || !m_canvasLayout)
        return;
    const QList<CanvasLayout::Item> items = m_canvasLayout->itemsOf(ElementID(m_pointPreview->layer));
    if (items.isEmpty())
        return;
    if (rasterKey(items.first()) == m_pointPreview->startKey) {
        dropPointPreview();
        return;
    }
    if (m_widthEditing)
        showWidthPreview();
    else
        showPointPreview();
}

void CanvasWidget::dropPointPreview() {
    if (!m_pointPreview)
        return;
    const LayerID layer = m_pointPreview->layer;
    m_pointPreview.reset();
    showArtwork(layer);
}

} // namespace vorla
