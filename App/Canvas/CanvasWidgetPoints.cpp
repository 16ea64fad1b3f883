// Point editing on the canvas: selecting, moving, bending, inserting and deleting the points of one shape
// layer's path, committed once per gesture.
#include "App/Canvas/CanvasWidget.h"

#include "App/Canvas/PointerLabel.h"
#include "App/Shell/AlignShortcut.h"
#include "Editor/Operations/PointEditing.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <cmath>

namespace vorla {
namespace {

// In view units, so the callers divide it by the scale to get a canvas distance: at scale 2 the
// reach is 3 canvas units, at 0.5 it is 12. Points stay equally easy to hit at any zoom.
constexpr double pointReach = 6;

double length(QPointF v) {
    return std::hypot(v.x(), v.y());
}

// The selection holds int indices while the path operations take sets of qsizetype.
QSet<qsizetype> indexSet(const QSet<int> &indices) {
    QSet<qsizetype> result;
    for (const int i : indices)
        result.insert(i);
    return result;
}

} // namespace

void CanvasWidget::editPoints(const std::optional<LayerID> &requested) {
    const std::optional<LayerID> layer = layerToEdit(requested);
    if (hasGesture() || !m_document || !layer)
        return;
    const Appearance appearance = m_rendition.appearance();
    const std::optional<PointPath> path = points(*m_document, *layer, appearance);
    if (!canEditPoints(*m_document, *layer, appearance) || !path)
        return;
    // The other modes end only once all checks have passed, so a refused request leaves a running
    // mode untouched.
    endWidthEditing();
    endGradientEditing();
    // Editing starts with the document's path, no selected points and no addition mark.
    m_pointEditing = PointEditing{*layer, *path, {}, std::nullopt};
    publishPointSelection();
    showEditing(*layer);
}

void CanvasWidget::endPointEditing() {
    if (!m_pointEditing)
        return;
    // A points drag is cancelled while m_pointEditing still exists, since it works on that state.
    if (m_drag && m_drag->is<CanvasDrag::Points>())
        cancelDrag();
    // Copied because the reset below destroys the original, and the layer is still needed to show
    // its artwork again.
    const LayerID layer = m_pointEditing->layer;
    dropPointPreview();
    m_pointEditing.reset();
    m_editingMode.end();
    if (!hasGesture())
        publishPointSelection();
    showArtwork(layer);
    updateSelectionOutline();
}

void CanvasWidget::setPointEditing(const PointEditing &editing) {
    m_pointEditing = editing;
    // The state is stored in any case, but listeners are not told while a gesture runs.
    if (!hasGesture())
        publishPointSelection();
}

void CanvasWidget::publishPointSelection() {
    if (!onPointSelection)
        return;
    // An empty value tells the listener that point editing is off, which differs from a selection
    // without points.
    onPointSelection(m_pointEditing ? std::optional(PointSelection{m_pointEditing->layer, m_pointEditing->selected})
                                    : std::nullopt);
}

void CanvasWidget::refreshPointEditing() {
    // During a points drag the path on screen is ahead of the document's; reading the document now
    // would overwrite the drag.
    if (!m_pointEditing || (m_drag && m_drag->is<CanvasDrag::Points>()))
        return;
    const Appearance appearance = m_rendition.appearance();
    const std::optional<PointPath> path =
        m_document ? points(*m_document, m_pointEditing->layer, appearance) : std::nullopt;
    // A missing document also leaves path empty, so the first test protects the dereference of
    // m_document in the second.
    if (!path || !canEditPoints(*m_document, m_pointEditing->layer, appearance)) {
        endPointEditing();
        return;
    }
    PointEditing editing = *m_pointEditing;
    editing.path = *path;
    // The document's path may have fewer points than before. With 2 and 4 selected and four points
    // left, 4 is dropped and 2 stays. The addition mark is dropped as well, as it lay on the old
    // path.
    editing.selected.removeIf([&](int i) { return i < 0 || i >= path->points.size(); });
    editing.addition.reset();
    setPointEditing(editing);
    settlePointPreview();
    updatePointsOverlay();
}

void CanvasWidget::updatePointsOverlay() {
    updateDrawingGrid();
    // Point and width editing share this overlay, point editing first; with neither, the empty
    // overlay clears what was drawn. It is built with the current transform, so it has to be
    // rebuilt when the view changes.
    m_pointsOverlay = m_pointEditing   ? m_pointEditing->overlay(canvasTransform(), m_viewport.scale)
                      : m_widthEditing ? m_widthEditing->overlay(canvasTransform())
                                       : PointEditing::Overlay{};
    QWidget::update();
}

// ---- Pressing, dragging, releasing

bool CanvasWidget::pointMouseDown(QPointF p, int clickCount, Qt::KeyboardModifiers modifiers) {
    // Needs point editing to be on. The press is worked out on a copy that is stored at the end
    // together with its drag, so an early return leaves the state unchanged.
    PointEditing editing = *m_pointEditing;
    const auto hit = editing.hit(p, pointReach / m_viewport.scale);
    const bool command = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    std::optional<PointEditing::Drag> drag;
    if (!hit) {
        // A press that hits nothing may have another use, and then its answer is final. Without
        // one it starts a marquee.
        if (const std::optional<bool> used = missedEditingPress(p, clickCount, editing.layer))
            return *used;
        // With Shift the selection survives and becomes the marquee's base, to which the band
        // adds; otherwise the base is empty.
        if (!shift)
            editing.selected.clear();
        drag = PointEditing::Marquee{p, editing.selected};
    } else if (const auto *handle = std::get_if<PointEditing::HandleHit>(&*hit)) {
        const PathPoint &point = editing.path.points[handle->index];
        const QPointF at = *(handle->handle == PointPath::Handle::in ? point.handleIn : point.handleOut);
        // The last value is the offset from the pointer to the handle. A handle at (10, 10)
        // pressed at (12, 11) gives (-2, -1), which dragPoints adds back so the handle does not
        // jump to the pointer.
        drag = PointEditing::MoveHandle{editing.path, handle->index, handle->handle, p, at - p};
    } else if (const auto *point = std::get_if<PointEditing::PointHit>(&*hit)) {
        if (command) {
            editing.selected = {point->index};
            // The false says that nothing has moved yet. If it is still false on release,
            // finishPointDrag treats the press as a click.
            drag = PointEditing::Bend{editing.path, point->index, p, false};
        } else if (shift) {
            if (editing.selected.contains(point->index))
                editing.selected.remove(point->index);
            else
                editing.selected.insert(point->index);
            // Shift toggles the point, and a drag starts only if it ended up selected. After
            // deselecting there is nothing to move.
            if (editing.selected.contains(point->index))
                drag = PointEditing::MovePoints{editing.path, point->index, p};
        } else {
            // Pressing a point that is already selected keeps the others selected, so the whole
            // group can be dragged by any of its points.
            if (!editing.selected.contains(point->index))
                editing.selected = {point->index};
            drag = PointEditing::MovePoints{editing.path, point->index, p};
        }
    } else if (const auto *segment = std::get_if<PointEditing::SegmentHit>(&*hit)) {
        if (command) {
            drag = PointEditing::BendSegment{editing.path, segment->segment, segment->t, p};
        } else {
            const auto [t, at] = PointEditing::snappedAddition(editing.path, segment->segment, segment->t, snaps,
                                                               m_drawingGridSpacing, m_viewport.scale);
            // The point is inserted on the press, and the drag's base below already contains it. A
            // plain click therefore adds a point: the path differs from the document's, and the
            // release commits it. Inserting may shift the old indices, so the selection is
            // replaced and not extended.
            const int index = int(editing.path.split(segment->segment, t));
            editing.selected = {index};
            editing.addition.reset();
            drag = PointEditing::MovePoints{editing.path, index, p};
        }
    }
    if (drag)
        m_drag = CanvasDrag{CanvasDrag::Points{*drag}};
    setPointEditing(editing);
    updatePointsOverlay();
    return true;
}

// The drag is taken by value, changed here and stored back in m_drag. p is in canvas coordinates,
// v in view coordinates for the label.
void CanvasWidget::dragPoints(PointEditing::Drag drag, QPointF p, QPointF v, Qt::KeyboardModifiers modifiers) {
    if (!m_pointEditing)
        return;
    PointEditing editing = *m_pointEditing;
    const auto belowThreshold = [&](const PointPath &base, QPointF start) {
        // The threshold holds only until the path first differs from its base, so a drag can later
        // return close to its start. It is measured on screen: 1.5 canvas units at scale 2 count
        // as 3.
        return editing.path == base && m_viewport.scale * length(p - start) < dragThreshold;
    };
    if (auto *move = std::get_if<PointEditing::MovePoints>(&drag)) {
        if (belowThreshold(move->base, move->start) || move->anchor >= move->base.points.size())
            return;
        const QPointF anchor = move->base.points[move->anchor].position;
        const QPointF d = p - move->start;
        // The pressed point's position is snapped, not the distance moved, and the whole selection
        // follows by the same offset. If the anchor goes from 10.3 by 2 and snaps to 12, all
        // selected points move by 1.7 and keep their spacing.
        const QPointF target = modifiers & Qt::ShiftModifier ? anchor + ToolSnapping::alongEighth(d)
                                                             : toolSnapping().snapped(anchor + d, modifiers);
        // Each step starts again from the base, so offsets and snapping do not add up from one
        // mouse move to the next.
        editing.path = move->base;
        editing.path.move(indexSet(editing.selected), target - anchor);
        showLabel(PointerLabel::position(target), v);
    } else if (auto *handle = std::get_if<PointEditing::MoveHandle>(&drag)) {
        if (belowThreshold(handle->base, handle->start))
            return;
        QPointF target = p + handle->grab;
        const QPointF point = handle->base.points[handle->index].position;
        target = modifiers & Qt::ShiftModifier ? point + ToolSnapping::alongEighth(target - point)
                                               : toolSnapping().snapped(target, modifiers);
        editing.path = handle->base;
        editing.path.moveHandle(handle->handle, handle->index, target, modifiers & Qt::AltModifier);
    } else if (auto *bend = std::get_if<PointEditing::Bend>(&drag)) {
        // Bending keeps its own flag instead of comparing paths, because finishPointDrag has to
        // tell a click from a drag.
        if (!bend->moved && m_viewport.scale * length(p - bend->start) < dragThreshold)
            return;
        editing.path = bend->base;
        editing.path.bend(bend->index, toolSnapping().snapped(p, modifiers));
        bend->moved = true;
    } else if (auto *segment = std::get_if<PointEditing::BendSegment>(&drag)) {
        if (belowThreshold(segment->base, segment->start))
            return;
        editing.path = segment->base;
        editing.path.bend(segment->segment, segment->t, p - segment->start);
    } else if (auto *marquee = std::get_if<PointEditing::Marquee>(&drag)) {
        const QRectF band = QRectF(marquee->start, p).normalized();
        // Rebuilt from the base at each step, so a point the band has left is deselected again
        // unless it was selected before.
        editing.selected = marquee->base + editing.points(band);
        m_marqueePath = QPainterPath();
        m_marqueePath.addRect(m_viewport.viewRect(band));
    } else {
        return;
    }
    m_drag = CanvasDrag{CanvasDrag::Points{drag}};
    // Assigned directly and not through setPointEditing, so moving the mouse does not publish the
    // selection.
    m_pointEditing = editing;
    // A marquee changes the selection but not the shape, so the artwork can stay as it is.
    if (!std::holds_alternative<PointEditing::Marquee>(drag)) {
        showFlatArtwork();
        showPointPreview();
    }
    updatePointsOverlay();
}

void CanvasWidget::finishPointDrag(const PointEditing::Drag &drag) {
    if (!m_pointEditing)
        return;
    if (const auto *bend = std::get_if<PointEditing::Bend>(&drag); bend && !bend->moved) {
        // A Ctrl-click on a smooth point makes it a corner.
        const PathPoint &point = bend->base.points[bend->index];
        if (!point.isCurved())
            return;
        m_pointEditing->path = bend->base;
        m_pointEditing->path.sharpen(bend->index);
        commitPoints();
        return;
    }
    // Selecting leaves the path alone, so the band is cleared and nothing is committed.
    if (std::holds_alternative<PointEditing::Marquee>(drag)) {
        m_marqueePath = QPainterPath();
        updatePointsOverlay();
        return;
    }
    commitPoints();
}

// ---- Committing

void CanvasWidget::commitPoints() {
    if (!m_pointEditing || !m_document)
        return;
    const std::optional<PointPath> stored = points(*m_document, m_pointEditing->layer, m_rendition.appearance());
    if (!stored)
        return;
    // A path that ended where it began is not handed over as an edit; the preview is taken down
    // and the artwork shown again.
    if (*stored == m_pointEditing->path) {
        restorePoints();
        return;
    }
    // A copy, because the action may change or end the point editing while it still uses the layer
    // and path.
    const PointEditing edited = *m_pointEditing;
    // A missing action counts as a refusal, and the canvas then goes back to the document's path.
    if (!handOverEdit([&] { return actions.editPoints && actions.editPoints(edited.layer, edited.path); }))
        restorePoints();
}

void CanvasWidget::restorePoints() {
    dropPointPreview();
    if (m_pointEditing) {
        showArtwork(m_pointEditing->layer);
        if (m_document)
            if (const auto path = points(*m_document, m_pointEditing->layer, m_rendition.appearance())) {
                // The path is read again from the document, and selected indices that exist only
                // in the rejected path are removed, for example that of a point just inserted.
                PointEditing editing = *m_pointEditing;
                editing.path = *path;
                editing.selected.removeIf([&](int i) { return i < 0 || i >= path->points.size(); });
                setPointEditing(editing);
            }
    }
    giveGlassBack();
    updatePointsOverlay();
}

void CanvasWidget::deletePoints() {
    if (!m_pointEditing || m_pointEditing->selected.isEmpty())
        return;
    if (const auto remaining = m_pointEditing->path.removing(indexSet(m_pointEditing->selected))) {
        m_pointEditing->path = *remaining;
        // The indices belong to the path before the removal and would now point at other points or
        // past the end.
        m_pointEditing->selected.clear();
        commitPoints();
        return;
    }
    // Too few points would remain: the layer goes.
    endPointEditing();
    if (actions.remove)
        actions.remove();
}

// ---- Keys and the addition mark

// The align and distribute keys act on the selected points.
bool CanvasWidget::alignPointsKey(const QKeyEvent &event) {
    const std::optional<AlignShortcut> shortcut = AlignShortcut::fromKeyEvent(event);
    if (!shortcut)
        return false;
    const QList<ElementID> layer{ElementID(m_pointEditing->layer)};
    const qsizetype selected = m_pointEditing->selected.size();
    // The key counts as handled even when nothing is done, during a gesture or with too few
    // points, so it does not fall through to another use. False is returned just for keys that are
    // no such shortcut.
    if (hasGesture())
        return true;
    // Aligning takes two points, distributing three: with two there is none in between to space
    // out.
    if (const auto align = shortcut->align(); align && selected >= 2 && actions.align)
        actions.align(layer, *align);
    if (const auto distribute = shortcut->distribute(); distribute && selected >= 3 && actions.distribute)
        actions.distribute(layer, *distribute);
    return true;
}

void CanvasWidget::nudgePoints(const QKeyEvent &event) {
    if (m_pointEditing->selected.isEmpty())
        return;
    PointEditing::Nudge nudge{m_pointEditing->path, QPointF()};
    // A nudge in progress is continued; any other gesture blocks the key.
    if (hasGesture()) {
        const auto *points = m_drag ? m_drag->as<CanvasDrag::Points>() : nullptr;
        const auto *running = points ? std::get_if<PointEditing::Nudge>(&points->drag) : nullptr;
        if (!running)
            return;
        nudge = *running;
    }
    // Steps add up in the nudge's offset: Right three times and then Shift+Right gives 1, 2, 3 and
    // 13.
    const double step = event.modifiers() & Qt::ShiftModifier ? 10 : 1;
    switch (event.key()) {
    case Qt::Key_Left: nudge.offset.rx() -= step; break;
    case Qt::Key_Right: nudge.offset.rx() += step; break;
    case Qt::Key_Up: nudge.offset.ry() -= step; break;
    // Any other key counts as Down, so callers must pass arrow keys only.
    default: nudge.offset.ry() += step; break;
    }
    // The base is moved by the whole offset, not the current path by one step. Nothing is
    // committed here: the nudge stays in m_drag so the next key can go on from it.
    m_pointEditing->path = nudge.base;
    m_pointEditing->path.move(indexSet(m_pointEditing->selected), nudge.offset);
    m_drag = CanvasDrag{CanvasDrag::Points{nudge}};
    showFlatArtwork();
    showPointPreview();
    updatePointsOverlay();
}

void CanvasWidget::showAddition(const std::optional<QPointF> &canvasPoint) {
    if (!m_pointEditing)
        return;
    std::optional<QPointF> addition;
    if (canvasPoint)
        if (const auto hit = m_pointEditing->hit(*canvasPoint, pointReach / m_viewport.scale))
            if (const auto *segment = std::get_if<PointEditing::SegmentHit>(&*hit)) {
                // No event reaches this method, so Ctrl, which turns the snapping off for the
                // mark, is read from the application.
                const bool gridOff = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
                addition = PointEditing::snappedAddition(m_pointEditing->path, segment->segment, segment->t,
                                                         snaps && !gridOff, m_drawingGridSpacing, m_viewport.scale)
                               .second;
            }
    // The overlay is rebuilt only when the mark has moved, appeared or gone.
    if (addition == m_pointEditing->addition)
        return;
    m_pointEditing->addition = addition;
    updatePointsOverlay();
}

} // namespace vorla
