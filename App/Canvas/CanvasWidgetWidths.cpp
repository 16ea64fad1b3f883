// Width-profile editing on the canvas: the stops of one stroked shape's width profile shown as bars across
// its stroke, moved, widened, added and deleted, committed once per gesture.
#include "App/Canvas/CanvasWidget.h"

#include "App/Canvas/PointerLabel.h"
#include "Editor/Operations/PointEditing.h"

#include <QKeyEvent>

#include <cmath>

namespace vorla {
namespace {

// Measured in view units: dividing by the viewport scale turns it into a canvas distance, so at
// scale 2 a press reaches 3 canvas units and the marks stay equally easy to hit at each zoom.
constexpr double stopReach = 6;

double distance(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

// Builds the editing state afresh from the document, or returns nothing when the layer has no
// editable stroke, no centre line, no scale or an empty track. Callers take an empty result as
// "this layer cannot be in the mode".
std::optional<WidthEditing> CanvasWidget::makeWidthEditing(const LayerID &layer, std::optional<int> selected) const {
    if (!m_document)
        return std::nullopt;
    const Appearance appearance = m_rendition.appearance();
    const std::optional<ParametricShape> shape = m_document->shape(layer);
    if (!canEditPoints(*m_document, layer, appearance) || !shape || !shape->isStroked())
        return std::nullopt;
    const std::optional<Path> centerLine = strokeCenterLine(*m_document, layer, appearance);
    const std::optional<double> scale = pointScale(*m_document, layer, appearance);
    if (!centerLine || !scale)
        return std::nullopt;
    WidthEditing editing{layer, *centerLine, StrokeTrack(*centerLine), 0, 0, std::nullopt, std::nullopt, std::nullopt};
    if (editing.track.isEmpty())
        return std::nullopt;
    // Inside and outside strokes are drawn at double width and clipped: the bar reaches a whole width out.
    const bool centred = shape->effectivePaints().strokePosition == ParametricShape::StrokePosition::center;
    // A stroke width of 10 at a scale of 2 gives a half width of 10 when centred and 20 when
    // inside or outside.
    editing.halfWidth = shape->stroke.width * *scale * (centred ? 0.5 : 1);
    editing.strokeWidth = shape->stroke.width;
    editing.profile = shape->stroke.profile;
    // The profile may have lost stops since the selection was made. An index past the end is
    // dropped here, because the selected index is later used to address a stop.
    if (selected && *selected >= 0 && *selected < editing.shownProfile().stops.size())
        editing.selected = selected;
    return editing;
}

void CanvasWidget::toggleWidthEditing() {
    if (m_widthEditing)
        endWidthEditing();
    else
        editWidths();
}

void CanvasWidget::editWidths(const std::optional<LayerID> &requested) {
    const std::optional<LayerID> layer = layerToEdit(requested);
    if (hasGesture() || !layer)
        return;
    // The new state is built before the other modes are ended, so a layer that cannot be edited
    // leaves the current mode running.
    const std::optional<WidthEditing> editing = makeWidthEditing(*layer, std::nullopt);
    if (!editing)
        return;
    endPointEditing();
    endGradientEditing();
    disarmDrawing();
    finishPen();
    setWidthEditing(*editing);
    showEditing(*layer);
}

void CanvasWidget::endWidthEditing() {
    if (!m_widthEditing)
        return;
    if (m_drag && m_drag->is<CanvasDrag::Width>())
        cancelDrag();
    dropPointPreview();
    // With the state gone, the publish below sees no selected stop and reports an empty selection,
    // provided no gesture holds it back.
    m_widthEditing.reset();
    m_editingMode.end();
    publishWidthPoint(false);
    updateSelectionOutline();
}

void CanvasWidget::setWidthEditing(const WidthEditing &editing) {
    m_widthEditing = editing;
    publishWidthPoint(false);
}

// Reports the selected stop through onWidthPoint, but only when it differs from the one last
// reported. During a gesture it stays silent unless told otherwise, so listeners hear of the
// selection once the drag is finished.
void CanvasWidget::publishWidthPoint(bool evenDuringGesture) {
    if (hasGesture() && !evenDuringGesture)
        return;
    std::optional<WidthPointSelection> point;
    if (m_widthEditing && m_widthEditing->selected)
        point = WidthPointSelection{m_widthEditing->layer, *m_widthEditing->selected};
    if (point == m_publishedWidthPoint)
        return;
    // Remembered before the callback runs, so a publish of the same selection from inside the
    // callback returns early.
    m_publishedWidthPoint = point;
    if (onWidthPoint)
        onWidthPoint(point);
}

// Brings the mode in line with the document. A running width drag is left alone, since rebuilding
// the state would replace the profile being dragged with the stored one.
void CanvasWidget::refreshWidthEditing() {
    if (!m_widthEditing || (m_drag && m_drag->is<CanvasDrag::Width>()))
        return;
    const std::optional<WidthEditing> editing = makeWidthEditing(m_widthEditing->layer, m_widthEditing->selected);
    if (!editing) {
        endWidthEditing();
        return;
    }
    setWidthEditing(*editing);
    settlePointPreview();
    updatePointsOverlay();
}

// The profile the document holds, against which an edit is compared. An empty result means either
// that there is no shape or that its stroke has no profile of its own.
std::optional<WidthProfile> CanvasWidget::storedWidthProfile() const {
    if (!m_widthEditing || !m_document)
        return std::nullopt;
    const std::optional<ParametricShape> shape = m_document->shape(m_widthEditing->layer);
    return shape ? shape->stroke.profile : std::nullopt;
}

// ---- Pressing, dragging, releasing

bool CanvasWidget::widthMouseDown(QPointF c, int clickCount) {
    // The press works on a copy that is written back only at the end; the early returns below
    // leave the mode's state as it is.
    WidthEditing editing = *m_widthEditing;
    const auto hit = editing.hit(c, stopReach / m_viewport.scale);
    const WidthProfile shown = editing.shownProfile();
    if (!hit) {
        // An answer here settles the press without writing the copy back. Without one the mode
        // stays, and the press merely clears the selection.
        if (const std::optional<bool> used = missedEditingPress(c, clickCount, editing.layer))
            return *used;
        editing.selected.reset();
    } else if (const auto *stop = std::get_if<WidthEditing::StopHit>(&*hit)) {
        editing.selected = stop->index;
        m_drag = CanvasDrag{CanvasDrag::Width{WidthEditing::Move{shown, stop->index, c}}};
    } else if (const auto *end = std::get_if<WidthEditing::BarEndHit>(&*hit)) {
        editing.selected = end->index;
        // The distance from the centre line to the press is kept, so that the drag can work
        // relative to where the bar was grabbed.
        const double grab = distance(c, editing.track.point(shown.stops[end->index].position).point);
        m_drag = CanvasDrag{CanvasDrag::Width{WidthEditing::Width{shown, end->index, c, grab}}};
    } else if (const auto *track = std::get_if<WidthEditing::TrackHit>(&*hit)) {
        // A full profile takes no further stop: the press is used up, but no drag starts.
        if (shown.stops.size() >= WidthProfile::maximumStops)
            return true;
        // The new stop exists only in the drag's base; the edited profile stays without it until
        // the drag passes the threshold or the release adds it.
        const auto [base, index] = WidthEditing::adding(track->fraction, editing.profile);
        const double grab = distance(c, editing.track.point(track->fraction).point);
        editing.addition.reset();
        m_drag = CanvasDrag{CanvasDrag::Width{WidthEditing::Width{base, index, c, grab}}};
    }
    setWidthEditing(editing);
    updatePointsOverlay();
    return true;
}

// Each move is computed from the drag's base profile and not from the previous move, so changes do
// not pile up while the pointer wanders.
void CanvasWidget::dragWidth(const WidthEditing::Drag &drag, QPointF c, QPointF v) {
    if (!m_widthEditing)
        return;
    WidthEditing editing = *m_widthEditing;
    const auto &base = std::visit([](const auto &d) -> const WidthProfile & { return d.base; }, drag);
    const QPointF start = std::visit([](const auto &d) { return d.start; }, drag);
    // Once the profile differs from the base, the threshold no longer applies, so a drag can
    // return close to its start without sticking. The stop counts must match, because a stop being
    // added is in the base but not yet in the profile.
    const bool changed = editing.profile && editing.profile->stops.size() == base.stops.size() && *editing.profile != base;
    if (!changed && distance(c, start) * m_viewport.scale < dragThreshold)
        return;
    QString label;
    if (const auto *width = std::get_if<WidthEditing::Width>(&drag)) {
        if (editing.halfWidth <= 0 || editing.strokeWidth <= 0)
            return;
        const WidthProfile::Stop stop = base.stops[width->index];
        const double d = distance(c, editing.track.point(stop.position).point);
        // Two forms of the same width: the applied one is for the label, the relative one goes
        // into the profile.
        const auto [applied, relative] = editing.draggedWidth(stop.width, d, width->grab);
        WidthProfile profile = base;
        profile.stops[width->index].width = relative;
        editing.profile = profile;
        editing.selected = width->index;
        label = QStringLiteral("W ") + PointerLabel::number(applied);
    } else if (const auto *move = std::get_if<WidthEditing::Move>(&drag)) {
        const auto nearest = editing.track.nearest(c);
        if (!nearest)
            return;
        editing.profile = WidthEditing::moving(move->index, base, nearest->position);
        // A position of 0.256 reads as 26 %.
        label = PointerLabel::number(std::round(editing.profile->stops[move->index].position * 100)) +
                QStringLiteral(" %");
    }
    showLabel(label, v);
    // Assigned directly and not through setWidthEditing, which would also try to publish the
    // selection; the release does that.
    m_widthEditing = editing;
    showFlatArtwork();
    showWidthPreview();
    updatePointsOverlay();
}

void CanvasWidget::finishWidthDrag(const WidthEditing::Drag &drag) {
    if (!m_widthEditing)
        return;
    if (const auto *width = std::get_if<WidthEditing::Width>(&drag)) {
        // A click on the stroke adds the stop it pressed, with the width already there.
        const qsizetype shownStops = m_widthEditing->shownProfile().stops.size();
        // An untouched profile with fewer stops than the base marks a click that never became a
        // drag: two stops shown and three in the base, for example. A real drag has already put
        // the base's stops into the profile.
        if (m_widthEditing->profile == storedWidthProfile() && shownStops < width->base.stops.size()) {
            m_widthEditing->profile = width->base;
            m_widthEditing->selected = width->index;
        }
    }
    commitWidths();
    // Passes true so that the selection is reported even if the gesture still counts as running.
    publishWidthPoint(true);
}

// ---- Committing

void CanvasWidget::commitWidths() {
    if (!m_widthEditing || !m_document || !m_document->shape(m_widthEditing->layer))
        return;
    // An edit that ends where it began is not handed over; the preview is just taken back.
    if (m_widthEditing->profile == storedWidthProfile()) {
        restoreWidths();
        return;
    }
    // The action gets a copy, so it does not depend on m_widthEditing staying the same while it
    // runs.
    const WidthEditing edited = *m_widthEditing;
    if (!handOverEdit([&] { return actions.setStrokeProfile && actions.setStrokeProfile(edited.layer, edited.profile); }))
        restoreWidths();
}

// Takes back an edit that was not committed: the stored profile returns, and the preview goes.
void CanvasWidget::restoreWidths() {
    dropPointPreview();
    if (m_widthEditing) {
        WidthEditing editing = *m_widthEditing;
        editing.profile = storedWidthProfile();
        // After a refused addition the selected stop may no longer exist: with two stored stops,
        // index 2 is dropped.
        if (editing.selected && *editing.selected >= editing.shownProfile().stops.size())
            editing.selected.reset();
        setWidthEditing(editing);
    }
    giveGlassBack();
    updatePointsOverlay();
}

void CanvasWidget::deleteWidthPoint() {
    // Stops can be shown without the stroke having a profile of its own; then there is nothing to
    // delete.
    if (!m_widthEditing || !m_widthEditing->selected || !m_widthEditing->profile)
        return;
    WidthEditing editing = *m_widthEditing;
    const int index = *editing.selected;
    if (index < 0 || index >= editing.profile->stops.size())
        return;
    editing.profile->stops.removeAt(index);
    // Deleting the last stop removes the profile altogether, so no profile without stops is
    // committed.
    if (editing.profile->stops.isEmpty())
        editing.profile.reset();
    editing.selected.reset();
    setWidthEditing(editing);
    commitWidths();
}

// ---- The addition mark

void CanvasWidget::showWidthAddition(const std::optional<QPointF> &canvasPoint) {
    if (!m_widthEditing)
        return;
    std::optional<double> addition;
    if (canvasPoint)
        if (const auto hit = m_widthEditing->hit(*canvasPoint, stopReach / m_viewport.scale))
            if (const auto *track = std::get_if<WidthEditing::TrackHit>(&*hit))
                addition = track->fraction;
    // Pointer moves that leave the mark in place do not update the overlay. Stops, bar ends and
    // misses all count as no mark.
    if (addition == m_widthEditing->addition)
        return;
    m_widthEditing->addition = addition;
    updatePointsOverlay();
}

} // namespace vorla
