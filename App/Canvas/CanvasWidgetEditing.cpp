// The steps point, width and gradient editing share: entering, handing an edit to the window, the glass
// given back on a refusal, the keys that end or cancel, and presses away from the edited layer.
#include "App/Canvas/CanvasWidget.h"

#include <QKeyEvent>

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
    if (m_pointEditing)
        restorePoints();
    else if (m_widthEditing)
        restoreWidths();
    else
        giveGlassBack();
}

void CanvasWidget::endEditing() {
    endPointEditing();
    endWidthEditing();
}

bool CanvasWidget::editingKeyDown(const QKeyEvent &event) {
    const bool ownsDrag = m_drag && (m_drag->is<CanvasDrag::Points>() || m_drag->is<CanvasDrag::Width>());
    switch (EditingMode::key(event)) {
    case EditingMode::Key::end:
        if (!m_drag)
            endEditing();
        return true;
    case EditingMode::Key::remove:
        if (!m_drag) {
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

} // namespace vorla
