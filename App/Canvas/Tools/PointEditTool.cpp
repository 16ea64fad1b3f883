/*
 * Edits a working copy of one layer's path, kept in m_editing, and hands it to the window when a
 * gesture ends. press() turns what it hits into one kind of PointEditing::Drag, which for path
 * edits carries the path as it was at the press; drag() applies the whole movement to that base
 * each time, so steps don't add up. release() and finishNudge() take m_drag out and commit. An
 * unchanged or refused path goes to restore(), which reloads the document's one. Between drags
 * layoutChanged() follows the document and ends the tool once the points can't be edited.
 */
#include "App/Canvas/Tools/PointEditTool.h"

#include "App/Canvas/PointerLabel.h"
#include "App/Canvas/Tools/CanvasToolHost.h"
#include "App/Shell/AlignShortcut.h"
#include "Editor/Operations/PointEditing.h"
#include "Shapes/PlaneVector.h"

#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace vorla {
namespace {

// View points within which a press or the pointer reaches a point, a handle or a segment.
constexpr double pointReach = 6;

using PlaneVector::length;

// The selection keeps its indices as int, while the path operations used here are given qsizetype.
QSet<qsizetype> indexSet(const QSet<int> &indices) {
    QSet<qsizetype> result;
    for (const int i : indices)
        result.insert(i);
    return result;
}

} // namespace

std::unique_ptr<PointEditTool> PointEditTool::make(CanvasToolHost &host, const LayerID &layer) {
    const std::optional<EditorDocument> &document = host.document();
    if (!document)
        return nullptr;
    // The path is read for the appearance on show, and editing starts with nothing selected and no
    // addition mark.
    const Appearance appearance = host.rendition().appearance();
    const std::optional<PointPath> path = points(*document, layer, appearance);
    if (!canEditPoints(*document, layer, appearance) || !path)
        return nullptr;
    return std::make_unique<PointEditTool>(host, PointEditing{layer, *path, {}, std::nullopt});
}

PointEditTool::PointEditTool(CanvasToolHost &host, PointEditing editing)
    : ShapeEditTool(host), m_editing(std::move(editing)) {}

// The selection is published here only between gestures. During one, release() or finishNudge()
// publishes the outcome once.
void PointEditTool::setEditing(const PointEditing &editing) {
    m_editing = editing;
    if (!host().hasGesture())
        publish();
}

void PointEditTool::publish() {
    host().publishPointSelection(PointSelection{m_editing.layer, m_editing.selected});
}

void PointEditTool::publishEnd() {
    if (!host().hasGesture())
        host().publishPointSelection(std::nullopt);
}

PointEditing::Overlay PointEditTool::overlay() const {
    return m_editing.overlay(host().canvasTransform(), host().viewport().scale);
}

void PointEditTool::showPreview() {
    host().previewShape(m_editing.layer, m_editing.path.cgPath(true), std::nullopt);
}

void PointEditTool::layoutChanged() {
    // A drag builds on the path it started from, so a new layout must not replace m_editing under
    // it.
    if (m_drag)
        return;
    const std::optional<EditorDocument> &document = host().document();
    const Appearance appearance = host().rendition().appearance();
    const std::optional<PointPath> path = document ? points(*document, m_editing.layer, appearance) : std::nullopt;
    if (!path || !canEditPoints(*document, m_editing.layer, appearance)) {
        end();
        return;
    }
    PointEditing editing = m_editing;
    editing.path = *path;
    // The document's path may have fewer points than before. With 4 points, a selection of 1 and 5
    // shrinks to 1, which keeps later index accesses in range.
    editing.selected.removeIf([&](int i) { return i < 0 || i >= path->points.size(); });
    // The addition mark was placed on the old path, so it goes until the next hover.
    editing.addition.reset();
    setEditing(editing);
    if (host().settlePointPreview())
        showPreview();
    updateOverlay();
}

// ---- Pressing, dragging, releasing

bool PointEditTool::press(const Pointer &pointer) {
    const QPointF p = pointer.canvas;
    const double scale = host().viewport().scale;
    PointEditing editing = m_editing;
    // The reach is given in view points and divided by the scale: at scale 2, 6 view points are 3
    // canvas units, so marks are equally easy to hit at any zoom.
    const auto hit = editing.hit(p, pointReach / scale);
    const bool command = pointer.modifiers & Qt::ControlModifier;
    const bool shift = pointer.modifiers & Qt::ShiftModifier;
    std::optional<PointEditing::Drag> drag;
    if (!hit) {
        // missedPress() has the first say on a press that hits nothing. When it gives an answer,
        // selection and drag stay as they were.
        if (const std::optional<bool> used = missedPress(pointer))
            return *used;
        if (!shift)
            editing.selected.clear();
        // The marquee remembers the selection it started from: empty, or with Shift the current
        // one, which the band then adds to.
        drag = PointEditing::Marquee{p, editing.selected};
    } else if (const auto *handle = std::get_if<PointEditing::HandleHit>(&*hit)) {
        const PathPoint &point = editing.path.points[handle->index];
        const QPointF at = *(handle->handle == PointPath::Handle::in ? point.handleIn : point.handleOut);
        // The last value is the distance from the pointer to the handle. A handle at x 50 pressed
        // at x 48 gives 2, so a pointer at x 60 aims for 62 and the handle doesn't jump to the
        // pointer.
        drag = PointEditing::MoveHandle{editing.path, handle->index, handle->handle, p, at - p};
    } else if (const auto *point = std::get_if<PointEditing::PointHit>(&*hit)) {
        if (command) {
            editing.selected = {point->index};
            // The false flag records that nothing has moved yet; finishDrag() uses it to tell a
            // Ctrl-click from a bend.
            drag = PointEditing::Bend{editing.path, point->index, p, false};
        } else if (shift) {
            if (editing.selected.contains(point->index))
                editing.selected.remove(point->index);
            else
                editing.selected.insert(point->index);
            // A Shift-press that has just deselected the point starts no drag, since that point
            // would be left out of the move.
            if (editing.selected.contains(point->index))
                drag = PointEditing::MovePoints{editing.path, point->index, p};
        } else {
            // Pressing a point that is already selected keeps the others, so that they can be
            // dragged together.
            if (!editing.selected.contains(point->index))
                editing.selected = {point->index};
            drag = PointEditing::MovePoints{editing.path, point->index, p};
        }
    } else if (const auto *segment = std::get_if<PointEditing::SegmentHit>(&*hit)) {
        if (command) {
            drag = PointEditing::BendSegment{editing.path, segment->segment, segment->t, p};
        } else {
            const ToolSnapping snapping = host().toolSnapping();
            const auto [t, at] = PointEditing::snappedAddition(editing.path, segment->segment, segment->t,
                                                               snapping.snaps, snapping.gridSpacing, scale);
            // The point is inserted at the press, and the path that includes it becomes the drag's
            // base. A plain click therefore still adds the point: at the release commit() compares
            // with the document's path, not with this base.
            const int index = int(editing.path.split(segment->segment, t));
            editing.selected = {index};
            editing.addition.reset();
            drag = PointEditing::MovePoints{editing.path, index, p};
        }
    }
    // m_drag is set before setEditing(), so that gesture() already reports the drag when the host
    // is asked whether one is running.
    if (drag)
        m_drag = drag;
    setEditing(editing);
    updateOverlay();
    return true;
}

void PointEditTool::drag(const Pointer &pointer) {
    if (!m_drag)
        return;
    const QPointF p = pointer.canvas;
    const Qt::KeyboardModifiers modifiers = pointer.modifiers;
    const double scale = host().viewport().scale;
    const ToolSnapping snapping = host().toolSnapping();
    PointEditing::Drag drag = *m_drag;
    PointEditing editing = m_editing;
    // The threshold holds back only a path that still equals its base. Once the path has changed,
    // small distances from the start are followed too.
    const auto belowThreshold = [&](const PointPath &base, QPointF start) {
        return editing.path == base && scale * length(p - start) < dragThreshold;
    };
    if (auto *move = std::get_if<PointEditing::MovePoints>(&drag)) {
        if (belowThreshold(move->base, move->start) || move->anchor >= move->base.points.size())
            return;
        // The pressed point leads: snapping applies to it alone and the selection moves by the
        // same offset. If it lands at (16, 10) from (10, 10), the selected points shift by (6, 0)
        // and keep their distances.
        const QPointF anchor = move->base.points[move->anchor].position;
        const QPointF d = p - move->start;
        const QPointF target = modifiers & Qt::ShiftModifier ? anchor + ToolSnapping::alongEighth(d)
                                                             : snapping.snapped(anchor + d, modifiers);
        editing.path = move->base;
        editing.path.move(indexSet(editing.selected), target - anchor);
        host().showLabel(PointerLabel::position(target), pointer.view);
    } else if (auto *handle = std::get_if<PointEditing::MoveHandle>(&drag)) {
        if (belowThreshold(handle->base, handle->start))
            return;
        QPointF target = p + handle->grab;
        const QPointF point = handle->base.points[handle->index].position;
        // With Shift the direction is measured from the handle's own point, not from where the
        // drag began.
        target = modifiers & Qt::ShiftModifier ? point + ToolSnapping::alongEighth(target - point)
                                               : snapping.snapped(target, modifiers);
        editing.path = handle->base;
        editing.path.moveHandle(handle->handle, handle->index, target, modifiers & Qt::AltModifier);
    } else if (auto *bend = std::get_if<PointEditing::Bend>(&drag)) {
        // Bend keeps its own flag instead of comparing paths, because a release without movement
        // has a meaning of its own here.
        if (!bend->moved && scale * length(p - bend->start) < dragThreshold)
            return;
        editing.path = bend->base;
        editing.path.bend(bend->index, snapping.snapped(p, modifiers));
        bend->moved = true;
    } else if (auto *segment = std::get_if<PointEditing::BendSegment>(&drag)) {
        if (belowThreshold(segment->base, segment->start))
            return;
        editing.path = segment->base;
        editing.path.bend(segment->segment, segment->t, p - segment->start);
    } else if (auto *marquee = std::get_if<PointEditing::Marquee>(&drag)) {
        const QRectF band = QRectF(marquee->start, p).normalized();
        // The selection is rebuilt from the starting one each time, so a point that leaves the
        // band is deselected again unless it was selected before.
        editing.selected = marquee->base + editing.points(band);
        m_marquee = QPainterPath();
        m_marquee.addRect(host().viewport().viewRect(band));
    } else {
        // A nudge belongs to the arrow keys; pointer movement leaves it alone.
        return;
    }
    // The local copy goes back because Bend's moved flag may have been set in it.
    m_drag = drag;
    m_editing = editing;
    // A marquee leaves the path alone, so the artwork needs no preview.
    if (!std::holds_alternative<PointEditing::Marquee>(drag)) {
        host().showFlatArtwork();
        showPreview();
    }
    updateOverlay();
}

void PointEditTool::release(const Pointer &) {
    // The gesture is taken out first: the window may show a new document at once.
    if (const std::optional<PointEditing::Drag> drag = std::exchange(m_drag, std::nullopt))
        finishDrag(*drag);
    // The window's action may have ended the tool during finishDrag(); its selection must not be
    // published after that.
    if (hasEnded())
        return;
    publish();
    updateOverlay();
}

void PointEditTool::finishDrag(const PointEditing::Drag &drag) {
    if (const auto *bend = std::get_if<PointEditing::Bend>(&drag); bend && !bend->moved) {
        // A Ctrl-click on a smooth point makes it a corner.
        const PathPoint &point = bend->base.points[bend->index];
        // A point that isn't curved has nothing to sharpen, so the click causes no edit.
        if (!point.isCurved())
            return;
        m_editing.path = bend->base;
        m_editing.path.sharpen(bend->index);
        commit();
        return;
    }
    if (std::holds_alternative<PointEditing::Marquee>(drag)) {
        // The banded points are already in m_editing; only the band has to go.
        m_marquee = QPainterPath();
        updateOverlay();
        return;
    }
    commit();
}

std::optional<CanvasDrag> PointEditTool::gesture() const {
    return m_drag ? std::optional(CanvasDrag{CanvasDrag::Points{*m_drag}}) : std::nullopt;
}

bool PointEditTool::movesArtwork() const {
    return m_drag && !std::holds_alternative<PointEditing::Marquee>(*m_drag);
}

void PointEditTool::cancelGesture() {
    if (!m_drag)
        return;
    // The drag is dropped before restore(), whose call to setEditing() publishes the selection
    // only when no gesture is running.
    m_drag.reset();
    m_marquee = QPainterPath();
    restore();
}

// ---- Committing

void PointEditTool::commit() {
    const std::optional<EditorDocument> &document = host().document();
    if (!document)
        return;
    const std::optional<PointPath> stored = points(*document, m_editing.layer, host().rendition().appearance());
    if (!stored)
        return;
    // A drag that ends where it began, or a click on a point, leaves the path equal to the stored
    // one and sends no edit.
    if (*stored == m_editing.path) {
        restore();
        return;
    }
    // The action is given a copy, since a document shown during the call can make layoutChanged()
    // replace m_editing. Without an action the lambda gives false and is treated as a refusal.
    const PointEditing edited = m_editing;
    CanvasActions &actions = host().windowActions();
    if (!handOver([&] { return actions.editPoints && actions.editPoints(edited.layer, edited.path); }))
        restore();
}

void PointEditTool::restore() {
    CanvasToolHost &canvas = host();
    canvas.dropPointPreview();
    canvas.showArtwork(m_editing.layer);
    if (const std::optional<EditorDocument> &document = canvas.document())
        if (const auto path = points(*document, m_editing.layer, canvas.rendition().appearance())) {
            // The selection survives a restore except for indices the document's path doesn't
            // have, such as that of a point whose insertion was refused.
            PointEditing editing = m_editing;
            editing.path = *path;
            editing.selected.removeIf([&](int i) { return i < 0 || i >= path->points.size(); });
            setEditing(editing);
        }
    giveGlassBack();
    updateOverlay();
}

void PointEditTool::removeSelected() {
    if (m_editing.selected.isEmpty())
        return;
    if (const auto remaining = m_editing.path.removing(indexSet(m_editing.selected))) {
        m_editing.path = *remaining;
        // The indices counted points of the old path and would name other points in the shortened
        // one.
        m_editing.selected.clear();
        commit();
        return;
    }
    // Too few points would remain: the layer goes.
    CanvasActions &actions = host().windowActions();
    // The tool ends before the layer is removed. The actions were fetched beforehand, so the last
    // step no longer goes through the tool.
    end();
    if (actions.remove)
        actions.remove();
}

void PointEditTool::selectAll() {
    for (int i = 0; i < m_editing.path.points.size(); ++i)
        m_editing.selected.insert(i);
    if (!host().hasGesture())
        publish();
    updateOverlay();
}

// ---- Keys and the addition mark

// The align and distribute keys act on the selected points.
bool PointEditTool::otherKey(const QKeyEvent &event) {
    const std::optional<AlignShortcut> shortcut = AlignShortcut::fromKeyEvent(event);
    if (!shortcut)
        return false;
    // The shortcut is swallowed during a gesture, so it can't act on a path that is half edited.
    if (host().hasGesture())
        return true;
    const QList<ElementID> layer{ElementID(m_editing.layer)};
    // Aligning takes two points and distributing three, as two have none between them to space
    // out. With fewer the key is still consumed.
    const qsizetype selected = m_editing.selected.size();
    CanvasActions &actions = host().windowActions();
    if (const auto align = shortcut->align(); align && selected >= 2 && actions.align)
        actions.align(layer, *align);
    if (const auto distribute = shortcut->distribute(); distribute && selected >= 3 && actions.distribute)
        actions.distribute(layer, *distribute);
    return true;
}

void PointEditTool::nudge(const QKeyEvent &event) {
    if (m_editing.selected.isEmpty())
        return;
    // The first arrow press starts from the current path with no offset; later ones continue the
    // running nudge. Another kind of gesture blocks the arrows.
    PointEditing::Nudge nudge{m_editing.path, QPointF()};
    if (host().hasGesture()) {
        const auto *running = m_drag ? std::get_if<PointEditing::Nudge>(&*m_drag) : nullptr;
        if (!running)
            return;
        nudge = *running;
    }
    const double step = event.modifiers() & Qt::ShiftModifier ? 10 : 1;
    switch (event.key()) {
    case Qt::Key_Left:
        nudge.offset.rx() -= step;
        break;
    case Qt::Key_Right:
        nudge.offset.rx() += step;
        break;
    case Qt::Key_Up:
        nudge.offset.ry() -= step;
        break;
    // Whatever isn't Left, Right or Up counts as Down, so only arrow keys may be passed in.
    default:
        nudge.offset.ry() += step;
        break;
    }
    // The summed offset is applied to the base: three presses of Right and one of Shift+Down move
    // the points once by (3, 10).
    m_editing.path = nudge.base;
    m_editing.path.move(indexSet(m_editing.selected), nudge.offset);
    m_drag = nudge;
    host().showFlatArtwork();
    showPreview();
    updateOverlay();
}

bool PointEditTool::finishNudge() {
    if (!m_drag || !std::holds_alternative<PointEditing::Nudge>(*m_drag))
        return false;
    // As in release(), the gesture is taken out before the window can show a new document.
    m_drag.reset();
    commit();
    if (!hasEnded())
        publish();
    return true;
}

void PointEditTool::hover(const Pointer &pointer) {
    const bool busy = host().hasGesture();
    if (!busy)
        host().hideLabel();
    // The addition mark is hidden during a gesture and while Space is held.
    showAddition(busy || host().isSpaceDown() ? std::nullopt : std::optional(pointer.canvas), pointer.modifiers);
}

void PointEditTool::showAddition(const std::optional<QPointF> &canvasPoint, Qt::KeyboardModifiers modifiers) {
    std::optional<QPointF> addition;
    const double scale = host().viewport().scale;
    if (canvasPoint)
        if (const auto hit = m_editing.hit(*canvasPoint, pointReach / scale))
            if (const auto *segment = std::get_if<PointEditing::SegmentHit>(&*hit)) {
                const ToolSnapping snapping = host().toolSnapping();
                const bool gridOff = modifiers & Qt::ControlModifier;
                // This is the calculation press() uses to insert a point, so without Ctrl the mark
                // shows where the new point would land.
                addition = PointEditing::snappedAddition(m_editing.path, segment->segment, segment->t,
                                                         snapping.snaps && !gridOff, snapping.gridSpacing, scale)
                               .second;
            }
    // Hovering comes here with each movement, and an unchanged mark needs no repaint.
    if (addition == m_editing.addition)
        return;
    m_editing.addition = addition;
    updateOverlay();
}

void PointEditTool::paint(QPainter &painter, const QColor &accent) const {
    ShapeEditTool::paint(painter, accent);
    paintMarquee(painter, m_marquee, accent);
}

} // namespace vorla
