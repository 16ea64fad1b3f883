/*
 * Edits one stroke's width profile in a working copy, m_editing, and hands it to the window when a
 * gesture ends or a stop is removed. A press picks the target and keeps the profile it starts from
 * in m_drag; drag derives a new profile from that base and previews it; release takes m_drag out
 * and commits. Committing compares the working copy with the document's profile, so an unchanged
 * one is restored and makes no edit.
 */
#include "App/Canvas/Tools/WidthEditTool.h"

#include "App/Canvas/PointerLabel.h"
#include "App/Canvas/Tools/CanvasToolHost.h"
#include "Editor/Operations/PointEditing.h"
#include "Shapes/PlaneVector.h"

#include <cmath>

namespace vorla {
namespace {

// View points within which a press or the pointer reaches a stop, a bar's end or the stroke.
constexpr double stopReach = 6;

using PlaneVector::distance;

} // namespace

std::optional<WidthEditing> WidthEditTool::made(CanvasToolHost &host, const LayerID &layer,
                                                std::optional<int> selected) {
    const std::optional<EditorDocument> &document = host.document();
    if (!document)
        return std::nullopt;
    const Appearance appearance = host.rendition().appearance();
    const std::optional<ParametricShape> shape = document->shape(layer);
    if (!canEditPoints(*document, layer, appearance) || !shape || !shape->isStroked())
        return std::nullopt;
    const std::optional<Path> centerLine = strokeCenterLine(*document, layer, appearance);
    const std::optional<double> scale = pointScale(*document, layer, appearance);
    if (!centerLine || !scale)
        return std::nullopt;
    // The two zeros are halfWidth and strokeWidth, filled in below once the track is known to have
    // a length to place stops on.
    WidthEditing editing{layer, *centerLine, StrokeTrack(*centerLine), 0, 0, std::nullopt, std::nullopt, std::nullopt};
    if (editing.track.isEmpty())
        return std::nullopt;
    // Inside and outside strokes are drawn at double width and clipped: the bar reaches a whole width out.
    const bool centred = shape->effectivePaints().strokePosition == ParametricShape::StrokePosition::center;
    // A stroke 10 wide at scale 2 reaches 10 canvas points from the line when centred, and 20 when
    // inside or outside.
    editing.halfWidth = shape->stroke.width * *scale * (centred ? 0.5 : 1);
    editing.strokeWidth = shape->stroke.width;
    editing.profile = shape->stroke.profile;
    // The index may come from before the profile changed, so it is checked against the stops shown
    // now; a uniform stroke accepts 0 and 1.
    if (selected && *selected >= 0 && *selected < editing.shownProfile().stops.size())
        editing.selected = selected;
    return editing;
}

std::unique_ptr<WidthEditTool> WidthEditTool::make(CanvasToolHost &host, const LayerID &layer) {
    std::optional<WidthEditing> editing = made(host, layer, std::nullopt);
    return editing ? std::make_unique<WidthEditTool>(host, std::move(*editing)) : nullptr;
}

WidthEditTool::WidthEditTool(CanvasToolHost &host, WidthEditing editing)
    : ShapeEditTool(host), m_editing(std::move(editing)) {}

void WidthEditTool::setEditing(const WidthEditing &editing) {
    m_editing = editing;
    publishPoint(false);
}

void WidthEditTool::publishPoint(bool evenDuringGesture) {
    // A selection that changes during a gesture is held back; finishDrag passes true so that the
    // final one goes out even while the host still reports a gesture.
    if (host().hasGesture() && !evenDuringGesture)
        return;
    send(m_editing.selected ? std::optional(WidthPointSelection{m_editing.layer, *m_editing.selected}) : std::nullopt);
}

void WidthEditTool::publishEnd() {
    if (!host().hasGesture())
        send(std::nullopt);
}

void WidthEditTool::send(const std::optional<WidthPointSelection> &point) {
    if (point == m_published)
        return;
    // Stored before the host is told, so a call that comes back here with the same point stops at
    // the test above.
    m_published = point;
    host().publishWidthPoint(point);
}

PointEditing::Overlay WidthEditTool::overlay() const {
    return m_editing.overlay(host().canvasTransform());
}

void WidthEditTool::showPreview() {
    host().previewShape(m_editing.layer, m_editing.centerLine, m_editing.profile);
}

void WidthEditTool::layoutChanged() {
    // The drag's base and index belong to the profile at the press, so the working copy must not
    // be rebuilt under it.
    if (m_drag)
        return;
    const std::optional<WidthEditing> editing = made(host(), m_editing.layer, m_editing.selected);
    if (!editing) {
        end();
        return;
    }
    setEditing(*editing);
    if (host().settlePointPreview())
        showPreview();
    updateOverlay();
}

// None stands both for a missing shape and for a uniform stroke, which is why commit checks for
// the shape first.
std::optional<WidthProfile> WidthEditTool::storedProfile() const {
    const std::optional<EditorDocument> &document = host().document();
    const std::optional<ParametricShape> shape = document ? document->shape(m_editing.layer) : std::nullopt;
    return shape ? shape->stroke.profile : std::nullopt;
}

// ---- Pressing, dragging, releasing

bool WidthEditTool::press(const Pointer &pointer) {
    const QPointF c = pointer.canvas;
    WidthEditing editing = m_editing;
    // The reach is in view points and the hit test in canvas points: at scale 2, 6 becomes 3.
    const auto hit = editing.hit(c, stopReach / host().viewport().scale);
    const WidthProfile shown = editing.shownProfile();
    if (!hit) {
        // A press that hits nothing goes to missedPress first; only when that gives no answer does
        // it clear the selection and count as used.
        if (const std::optional<bool> used = missedPress(pointer))
            return *used;
        editing.selected.reset();
    } else if (const auto *stop = std::get_if<WidthEditing::StopHit>(&*hit)) {
        editing.selected = stop->index;
        // The base is the shown profile, so a uniform stroke starts from its two end stops while
        // its own profile stays unset until the drag takes effect.
        m_drag = WidthEditing::Move{shown, stop->index, c};
    } else if (const auto *end = std::get_if<WidthEditing::BarEndHit>(&*hit)) {
        editing.selected = end->index;
        const double grab = distance(c, editing.track.point(shown.stops[end->index].position).point);
        m_drag = WidthEditing::Width{shown, end->index, c, grab};
    } else if (const auto *track = std::get_if<WidthEditing::TrackHit>(&*hit)) {
        // With the profile full, the press is used up but starts no drag and leaves the selection
        // alone.
        if (shown.stops.size() >= WidthProfile::maximumStops)
            return true;
        // The new stop goes into the drag's base only. The working profile gets it from the first
        // drag past the threshold, or from finishDrag after a plain click.
        const auto [base, index] = WidthEditing::adding(track->fraction, editing.profile);
        const double grab = distance(c, editing.track.point(track->fraction).point);
        editing.addition.reset();
        m_drag = WidthEditing::Width{base, index, c, grab};
    }
    setEditing(editing);
    updateOverlay();
    return true;
}

void WidthEditTool::drag(const Pointer &pointer) {
    if (!m_drag)
        return;
    const QPointF c = pointer.canvas;
    const WidthEditing::Drag &drag = *m_drag;
    WidthEditing editing = m_editing;
    const auto &base = std::visit([](const auto &d) -> const WidthProfile & { return d.base; }, drag);
    const QPointF start = std::visit([](const auto &d) { return d.start; }, drag);
    // The threshold holds until the profile differs from the base; after that, small distances
    // from the press count too. A stop being added is in the base but not yet in the profile, so
    // differing counts of stops do not mean the drag has begun.
    const bool changed =
        editing.profile && editing.profile->stops.size() == base.stops.size() && *editing.profile != base;
    if (!changed && distance(c, start) * host().viewport().scale < dragThreshold)
        return;
    QString label;
    if (const auto *width = std::get_if<WidthEditing::Width>(&drag)) {
        // draggedWidth divides by both values.
        if (editing.halfWidth <= 0 || editing.strokeWidth <= 0)
            return;
        const WidthProfile::Stop stop = base.stops[width->index];
        const double d = distance(c, editing.track.point(stop.position).point);
        const auto [applied, relative] = editing.draggedWidth(stop.width, d, width->grab);
        // Each step starts from the base again, so rounding and clamping do not build up over the
        // drag.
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
        // A position of 0.374 shows as 37 %.
        label =
            PointerLabel::number(std::round(editing.profile->stops[move->index].position * 100)) + QStringLiteral(" %");
    }
    host().showLabel(label, pointer.view);
    m_editing = editing;
    host().showFlatArtwork();
    showPreview();
    updateOverlay();
}

void WidthEditTool::release(const Pointer &) {
    // The gesture is taken out first: the window may show a new document at once.
    if (const std::optional<WidthEditing::Drag> drag = std::exchange(m_drag, std::nullopt))
        finishDrag(*drag);
    // Committing can end the tool, and an ended tool draws no overlay.
    if (!hasEnded())
        updateOverlay();
}

void WidthEditTool::finishDrag(const WidthEditing::Drag &drag) {
    if (const auto *width = std::get_if<WidthEditing::Width>(&drag)) {
        // A click on the stroke adds the stop it pressed, with the width already there.
        const qsizetype shownStops = m_editing.shownProfile().stops.size();
        // After a click the profile is still the stored one while the base has the extra stop: on
        // a uniform stroke, 2 shown against 3. A drag that took effect has already put the stop
        // into the profile, so the counts are equal and its width is kept.
        if (m_editing.profile == storedProfile() && shownStops < width->base.stops.size()) {
            m_editing.profile = width->base;
            m_editing.selected = width->index;
        }
    }
    commit();
    if (!hasEnded())
        publishPoint(true);
}

std::optional<CanvasDrag> WidthEditTool::gesture() const {
    return m_drag ? std::optional(CanvasDrag{CanvasDrag::Width{*m_drag}}) : std::nullopt;
}

void WidthEditTool::cancelGesture() {
    if (!m_drag)
        return;
    // Cleared first, so that gesture() already reports none while the stored profile is put back.
    m_drag.reset();
    restore();
}

// ---- Committing

void WidthEditTool::commit() {
    const std::optional<EditorDocument> &document = host().document();
    if (!document || !document->shape(m_editing.layer))
        return;
    if (m_editing.profile == storedProfile()) {
        restore();
        return;
    }
    // The copy keeps the layer and profile steady for the lambda should the call lead back here
    // and replace m_editing.
    const WidthEditing edited = m_editing;
    CanvasActions &actions = host().windowActions();
    // An unset action gives false just as a refused edit does; when handOver reports failure, the
    // document's profile is shown again.
    if (!handOver([&] { return actions.setStrokeProfile && actions.setStrokeProfile(edited.layer, edited.profile); }))
        restore();
}

void WidthEditTool::restore() {
    host().dropPointPreview();
    WidthEditing editing = m_editing;
    editing.profile = storedProfile();
    // A stop added by the abandoned edit is gone from the stored profile, so the selected index
    // can lie past the end.
    if (editing.selected && *editing.selected >= editing.shownProfile().stops.size())
        editing.selected.reset();
    setEditing(editing);
    giveGlassBack();
    updateOverlay();
}

void WidthEditTool::removeSelected() {
    // The two stops of a uniform stroke are only shown, not stored, so there is nothing to remove
    // without a profile.
    if (!m_editing.selected || !m_editing.profile)
        return;
    WidthEditing editing = m_editing;
    const int index = *editing.selected;
    if (index < 0 || index >= editing.profile->stops.size())
        return;
    editing.profile->stops.removeAt(index);
    // Removing the last stop turns the stroke back to uniform, stored as no profile instead of an
    // empty one.
    if (editing.profile->stops.isEmpty())
        editing.profile.reset();
    editing.selected.reset();
    setEditing(editing);
    commit();
}

// ---- The addition mark

void WidthEditTool::hover(const Pointer &pointer) {
    // No mark is offered during a gesture or while Space is held.
    showAddition(host().hasGesture() || host().isSpaceDown() ? std::nullopt : std::optional(pointer.canvas));
}

void WidthEditTool::showAddition(const std::optional<QPointF> &canvasPoint) {
    std::optional<double> addition;
    if (canvasPoint)
        if (const auto hit = m_editing.hit(*canvasPoint, stopReach / host().viewport().scale))
            if (const auto *track = std::get_if<WidthEditing::TrackHit>(&*hit))
                addition = track->fraction;
    // Hovering calls this for each pointer move; the overlay is rebuilt only when the mark
    // changes.
    if (addition == m_editing.addition)
        return;
    m_editing.addition = addition;
    updateOverlay();
}

} // namespace vorla
