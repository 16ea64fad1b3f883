/*
 * Turns presses, drags and arrow keys into selecting, moving, scaling, stretching and nudging,
 * with m_gesture as the one record of what is running. press() tries the corner handles, then the
 * edges, then selection; a Pressed gesture becomes Moving once the pointer has travelled far
 * enough. Drags work out the total change since the press and only preview it; release() and
 * finishNudge() hand it to the window. Copies made by an Alt-drag are the exception: they enter
 * the document at its start, and m_duplicateDragOriginals stays set until finishMoving(),
 * cancelGesture() or layoutReplaced() settles them.
 */
#include "App/Canvas/Tools/SelectionTool.h"

#include "App/Canvas/CanvasHitTest.h"
#include "App/Canvas/CanvasSignposter.h"
#include "App/Canvas/PointerLabel.h"
#include "App/Canvas/Tools/CanvasToolHost.h"
#include "Editor/Operations/Stretch.h"
#include "Editor/Operations/Transform.h"
#include "IconFormat/IconCanvas.h"
#include "Shapes/PlaneVector.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vorla {
namespace {

// View points within which a moved edge or corner snaps.
constexpr double snapTolerance = 5;

// A press that hits no element selects the icon inside this square and clears the selection
// outside it.
const QRectF canvasFrame(0, 0, IconCanvas::side, IconCanvas::side);

using PlaneVector::distance;

// False for an empty list and for one without a group or layer; such gestures neither ask for the
// flat artwork nor count as moving artwork.
bool holdsArtwork(const QList<ElementID> &elements) {
    return std::ranges::any_of(elements, [](const ElementID &id) { return id.isGroupOrLayer(); });
}

// One arrow press: 1 point, 10 with Shift; canvas y grows downward.
QPointF arrowStep(const QKeyEvent &event) {
    const double step = event.modifiers() & Qt::ShiftModifier ? 10 : 1;
    switch (event.key()) {
    case Qt::Key_Left: return {-step, 0};
    case Qt::Key_Right: return {step, 0};
    case Qt::Key_Down: return {0, step};
    case Qt::Key_Up: return {0, -step};
    default: return {};
    }
}

Qt::CursorShape cornerCursor(int index) {
    // Corners 0 and 3 are the ends of the diagonal from top left to bottom right, 1 and 2 those of
    // the other.
    return index == 0 || index == 3 ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
}

Qt::CursorShape edgeCursor(StretchEdge edge) {
    // A vertical edge moves sideways, hence the horizontal cursor.
    return edge.isVertical() ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

} // namespace

// ---- What lies under the pointer

bool SelectionTool::canTransformSelection() const {
    const auto &document = host().document();
    return document && canTransform(*document, host().selection().elements, host().rendition().appearance());
}

std::optional<SelectionHandles::Handle> SelectionTool::handleAt(QPointF view) const {
    const auto &layout = host().canvasLayout();
    if (!layout || !canTransformSelection())
        return std::nullopt;
    const std::optional<QRectF> frame = layout->frame(host().selection().elements);
    if (!frame)
        return std::nullopt;
    return SelectionHandles::handleAt(*frame, host().viewport(), view);
}

std::optional<LayerID> SelectionTool::stretchableLayer() const {
    const auto &document = host().document();
    if (!document)
        return std::nullopt;
    const auto single = host().selection().single();
    // A group, or a selection without a single element, gives no layer and so can't be stretched.
    const LayerID *layer = single ? single->layerID() : nullptr;
    if (!layer || !canStretch(*document, *layer, host().rendition().appearance()))
        return std::nullopt;
    return *layer;
}

std::optional<StretchEdge> SelectionTool::stretchEdgeAt(QPointF view) const {
    // Corners win where their reach overlaps an edge, so a press there scales instead of
    // stretching.
    if (!stretchableLayer() || handleAt(view) || !host().canvasLayout())
        return std::nullopt;
    const std::optional<QRectF> frame = selectionFrame();
    if (!frame)
        return std::nullopt;
    return SelectionHandles::edgeAt(host().viewport().viewRect(frame->normalized()), view);
}

std::optional<QRectF> SelectionTool::selectionFrame() const {
    // A stretch is kept as a target rectangle, not as a transform, so it is answered before the
    // layout is asked.
    if (const auto *stretching = m_gesture ? m_gesture->as<CanvasDrag::Stretching>() : nullptr)
        return stretching->target;
    const auto &layout = host().canvasLayout();
    if (!layout)
        return std::nullopt;
    const std::optional<QRectF> frame = layout->frame(host().selection().elements);
    if (!frame)
        return frame;
    // The layout's frame lacks the running change, which is added here: a frame at x 100 during a
    // move by 20 is reported at 120.
    if (const auto transform = runningTransform())
        return transform->apply(*frame);
    return frame;
}

// Stretching is left out because selectionFrame() reads its target directly; a press or a marquee
// has no transform.
std::optional<CanvasTransform> SelectionTool::runningTransform() const {
    if (!m_gesture)
        return std::nullopt;
    if (const auto *moving = m_gesture->as<CanvasDrag::Moving>())
        return moving->transform;
    if (const auto *nudging = m_gesture->as<CanvasDrag::Nudging>())
        return nudging->transform;
    if (const auto *scaling = m_gesture->as<CanvasDrag::Scaling>())
        return scaling->transform;
    return std::nullopt;
}

bool SelectionTool::movesArtwork() const {
    if (!m_gesture)
        return false;
    // A stretch acts on a layer by definition; the other gestures have to look at their elements.
    if (m_gesture->is<CanvasDrag::Stretching>())
        return true;
    if (const auto *moving = m_gesture->as<CanvasDrag::Moving>())
        return holdsArtwork(moving->elements);
    if (const auto *scaling = m_gesture->as<CanvasDrag::Scaling>())
        return holdsArtwork(scaling->elements);
    if (const auto *nudging = m_gesture->as<CanvasDrag::Nudging>())
        return holdsArtwork(nudging->elements);
    return false;
}

// ---- Press

bool SelectionTool::press(const Pointer &pointer) {
    const QPointF v = pointer.view;
    const QPointF c = pointer.canvas;
    const Qt::KeyboardModifiers modifiers = pointer.modifiers;
    const auto &layout = host().canvasLayout();
    const Selection &selection = host().selection();
    // Handles come before anything under them, so a corner can be grabbed even where another
    // element lies on top of it.
    if (const auto handle = handleAt(v); handle && layout) {
        if (const auto frame = layout->frame(selection.elements)) {
            // Alt is read once, at the press: it fixes the centre as the anchor for the whole
            // scaling, and dragScaling() doesn't look at it again.
            const QPointF anchor = modifiers & Qt::AltModifier ? frame->normalized().center() : handle->opposite;
            m_gesture = CanvasDrag{CanvasDrag::Scaling{selection.elements, handle->corner, anchor, frame->normalized(),
                                                       CanvasTransform{}}};
            // The scaled elements are left out of the targets; otherwise they would snap to their
            // own old edges.
            m_snapTargets = host().snapTargetsExcluding(selection.elements);
            return true;
        }
    }
    // Ctrl skips the edges, so that a press on one can still reach the layer behind.
    if (!(modifiers & Qt::ControlModifier) && layout) {
        if (const auto edge = stretchEdgeAt(v)) {
            const LayerID layer = *stretchableLayer();
            if (const auto frame = layout->frame(ElementID(layer))) {
                const QRectF f = frame->normalized();
                // The distance from pointer to edge is kept for the drag. An edge at 100 pressed
                // at 97 gives 3, so a pointer at 110 puts it at 113 before snapping.
                const double grab = edge->coordinate(f) - (edge->isVertical() ? c.x() : c.y());
                m_gesture = CanvasDrag{CanvasDrag::Stretching{layer, *edge, f, grab, f, false}};
                m_snapTargets = host().snapTargetsExcluding({ElementID(layer)});
                return true;
            }
        }
    }
    const auto &document = host().document();
    if (!document)
        return false;
    auto interval = CanvasSignposter::shared().beginInterval(QStringLiteral("Select"));
    if (modifiers & Qt::ControlModifier) {
        const std::optional<ElementID> behind = host().layerBehind(c);
        host().select(Selection(behind));
        // With nothing behind, the press is used up but starts no gesture, so a following drag
        // does nothing.
        if (behind)
            m_gesture = CanvasDrag{CanvasDrag::Pressed{{*behind}, c, std::nullopt}};
        return true;
    }
    const std::optional<ElementID> hit = host().hitTest(c);
    if (modifiers & Qt::ShiftModifier) {
        if (hit) {
            Selection toggled = selection;
            toggled.toggle(*hit, *document);
            host().select(toggled);
            // The host's selection is read again after the toggle: only an element that is now
            // selected can be dragged along with the others.
            if (host().selection().contains(*hit))
                m_gesture = CanvasDrag{CanvasDrag::Pressed{host().selection().elements, c, std::nullopt}};
        } else {
            // Shift on an empty spot keeps the selection as the base that the band adds to.
            m_gesture = CanvasDrag{CanvasDrag::Marquee{c, selection}};
        }
        return true;
    }
    const std::optional<QRectF> frame = layout ? layout->frame(selection.elements) : std::nullopt;
    // A press inside the frame keeps the selection, also in a gap between its elements, so a drag
    // moves all of it. An element that lies there without being covered by the selection is
    // selected below instead.
    if (frame && CanvasHitTest::contains(*frame, c) && (!hit || selection.covers(*hit, *document))) {
        // A click inside the selection selects what it hits alone, unless the press becomes a move.
        std::optional<ElementID> click = hit;
        // When the hit is already the whole selection, a click has nothing left to change.
        if (hit && Selection(hit) == selection)
            click.reset();
        m_gesture = CanvasDrag{CanvasDrag::Pressed{selection.elements, c, click}};
        return true;
    }
    if (hit) {
        host().select(Selection(hit));
        m_gesture = CanvasDrag{CanvasDrag::Pressed{{*hit}, c, std::nullopt}};
    } else {
        host().select(CanvasHitTest::contains(canvasFrame, c) ? Selection::icon() : Selection());
        // The base is empty even if the icon was just selected, so the band starts afresh.
        m_gesture = CanvasDrag{CanvasDrag::Marquee{c, Selection()}};
    }
    return true;
}

// ---- Drag

void SelectionTool::drag(const Pointer &pointer) {
    if (!m_gesture)
        return;
    if (const auto *pressed = m_gesture->as<CanvasDrag::Pressed>())
        startMoving(*pressed, pointer);
    else if (const auto *moving = m_gesture->as<CanvasDrag::Moving>())
        dragMoving(*moving, pointer);
    else if (const auto *scaling = m_gesture->as<CanvasDrag::Scaling>())
        dragScaling(*scaling, pointer);
    else if (const auto *stretching = m_gesture->as<CanvasDrag::Stretching>())
        dragStretching(*stretching, pointer);
    else if (const auto *marquee = m_gesture->as<CanvasDrag::Marquee>())
        showMarquee(marquee->start, pointer.canvas, marquee->base);
}

void SelectionTool::startMoving(const CanvasDrag::Pressed &pressed, const Pointer &pointer) {
    const auto &document = host().document();
    // Until the pointer has moved far enough, or when the elements can't be transformed, the
    // gesture stays Pressed and the release still counts as a click.
    if (host().viewport().scale * distance(pressed.start, pointer.canvas) < dragThreshold || !document ||
        !canTransform(*document, pressed.elements, host().rendition().appearance()))
        return;
    // Elements and start are copied because pressed refers into m_gesture, which is replaced
    // below.
    QList<ElementID> moving = pressed.elements;
    const QPointF start = pressed.start;
    // The window may show the document with the copies at once: the press is still the gesture then.
    const auto &duplicateInPlace = host().windowActions().duplicateInPlace;
    if (pointer.modifiers & Qt::AltModifier && duplicateInPlace) {
        // If no copies come back, the originals are moved as in a plain drag.
        if (const auto copies = duplicateInPlace(moving)) {
            m_duplicateDragOriginals = moving;
            moving = *copies;
        }
    }
    if (holdsArtwork(moving))
        host().showFlatArtwork();
    m_gesture = CanvasDrag{CanvasDrag::Moving{moving, start, CanvasTransform{}}};
    m_snapTargets = host().snapTargetsExcluding(moving);
    // The movement that crossed the threshold is applied at once, so the elements catch up with
    // the pointer.
    dragMoving(*m_gesture->as<CanvasDrag::Moving>(), pointer);
}

// The gesture is passed by value, since m_gesture, which holds the original, is reassigned here.
void SelectionTool::dragMoving(CanvasDrag::Moving moving, const Pointer &pointer) {
    const bool toPixels = host().toolSnapping().snapsToPixels;
    QPointF d = pointer.canvas - moving.start;
    const auto &layout = host().canvasLayout();
    const std::optional<QRectF> frame = layout ? layout->frame(moving.elements) : std::nullopt;
    QList<SnapGuide> guides;
    if (frame) {
        const QRectF f = frame->normalized();
        // The resulting position is rounded, not the offset. A left edge at 10.3 moved by 5 would
        // land at 15.3; it goes to 15, so the offset becomes 4.7.
        if (toPixels)
            d = QPointF(std::round(f.left() + d.x()) - f.left(), std::round(f.top() + d.y()) - f.top());
        // Ctrl turns off snapping to other elements but leaves the pixel rounding in force.
        if (m_snapTargets && !(pointer.modifiers & Qt::ControlModifier)) {
            auto interval = CanvasSignposter::shared().beginInterval(QStringLiteral("Snap"));
            const SnapTargets::SnappedMove snapped =
                m_snapTargets->snapMove(f, d, snapTolerance / host().viewport().scale);
            d = snapped.offset;
            guides = snapped.guides;
            // After a snap half points are allowed. An element 5 wide centred on 100 has its left
            // edge at 97.5, and rounding that to a whole point would push it off centre.
            if (toPixels)
                d = QPointF(std::round((f.left() + d.x()) * 2) * 0.5 - f.left(),
                            std::round((f.top() + d.y()) * 2) * 0.5 - f.top());
        }
    }
    moving.transform = CanvasTransform::move(d);
    // This has to precede selectionFrame(), which reads the new transform from m_gesture for the
    // label.
    m_gesture = CanvasDrag{moving};
    host().preview(moving.elements, moving.transform);
    host().showGuides(guides);
    if (const auto shown = selectionFrame())
        host().showLabel(PointerLabel::position(shown->normalized().topLeft()), pointer.view);
}

void SelectionTool::dragScaling(CanvasDrag::Scaling scaling, const Pointer &pointer) {
    const bool toPixels = host().toolSnapping().snapsToPixels;
    const QPointF a = scaling.corner - scaling.anchor;
    const double n = a.x() * a.x() + a.y() * a.y();
    const double width = scaling.frame.width();
    double scale = 1;
    // A frame without width, or a corner that lies on the anchor, keeps scale 1 and avoids a
    // division by zero.
    if (n > 0 && width > 0) {
        const QPointF toPointer = pointer.canvas - scaling.anchor;
        // The pointer is projected onto the line from anchor to corner, which gives one scale for
        // both axes. With the anchor at (0, 0), the corner at (100, 50) and the pointer at (100,
        // 0), the width is 10000 / 12500 * 100 = 80 and the scale 0.8.
        double w = (toPointer.x() * a.x() + toPointer.y() * a.y()) / n * width;
        if (toPixels)
            w = std::round(w);
        // A pointer dragged past the anchor gives a negative width; the minimum of 1 keeps the
        // frame from flipping or vanishing.
        scale = std::max(w, 1.0) / width;
    }
    QList<SnapGuide> guides;
    if (m_snapTargets && !(pointer.modifiers & Qt::ControlModifier)) {
        auto interval = CanvasSignposter::shared().beginInterval(QStringLiteral("Snap"));
        const SnapTargets::SnappedScale snapped =
            m_snapTargets->snapScale(scaling.frame, scaling.anchor, scale, snapTolerance / host().viewport().scale);
        scale = snapped.scale;
        guides = snapped.guides;
        // The snapped width is rounded to half points: 100 at scale 0.8034 is 80.34, which becomes
        // 80.5 and scale 0.805. The minimum is applied again because snapping may have changed the
        // scale.
        if (toPixels && width > 0)
            scale = std::max(std::round(width * scale * 2) / 2, 1.0) / width;
    }
    host().showGuides(guides);
    // The gesture still holds the previous transform here, so identity means that this step is the
    // one that leaves the original size.
    if (scaling.transform.isIdentity() && holdsArtwork(scaling.elements))
        host().showFlatArtwork();
    scaling.transform = CanvasTransform{scale, scaling.anchor, QPointF()};
    host().showLabel(PointerLabel::size(scaling.transform.apply(scaling.frame).normalized().size()), pointer.view);
    m_gesture = CanvasDrag{scaling};
    host().preview(scaling.elements, scaling.transform);
}

void SelectionTool::dragStretching(CanvasDrag::Stretching stretching, const Pointer &pointer) {
    const bool toPixels = host().toolSnapping().snapsToPixels;
    const StretchEdge edge = stretching.edge;
    double p = (edge.isVertical() ? pointer.canvas.x() : pointer.canvas.y()) + stretching.grab;
    if (toPixels)
        p = std::round(p);
    // Unlike in scaling, Alt is read at each movement and can be pressed or let go midway. The
    // last state is stored for the anchor used at the release.
    const bool symmetric = pointer.modifiers & Qt::AltModifier;
    QList<SnapGuide> guides;
    if (!(pointer.modifiers & Qt::ControlModifier) && m_snapTargets)
        if (const auto snapped =
                m_snapTargets->snapEdge(p, edge.isVertical(), snapTolerance / host().viewport().scale)) {
            p = *snapped;
            // The guides are worked out for the frame as stretched to the snapped edge, so they
            // fit what is shown.
            guides = m_snapTargets->guides(edge.stretch(stretching.frame, p, symmetric));
        }
    host().showGuides(guides);
    // As in moving, a whole-point position may end on a half point after a snap: 40.3 becomes
    // 40.5.
    const QRectF target = edge.stretch(stretching.frame, toPixels ? std::round(p * 2) / 2 : p, symmetric);
    // The old target is compared before it is overwritten, so the flat artwork is asked for when
    // the frame first changes.
    if (stretching.target == stretching.frame && target != stretching.frame)
        host().showFlatArtwork();
    host().showLabel(PointerLabel::size(target.size()), pointer.view);
    stretching.target = target;
    stretching.symmetric = symmetric;
    m_gesture = CanvasDrag{stretching};
    host().previewStretch(stretching.layer, target);
}

void SelectionTool::showMarquee(QPointF from, QPointF to, const Selection &base) {
    const auto &document = host().document();
    const auto &layout = host().canvasLayout();
    if (!document || !layout)
        return;
    auto interval = CanvasSignposter::shared().beginInterval(QStringLiteral("Marquee"));
    const QRectF band = QRectF(from, to).normalized();
    // Starting from the base each time lets elements that leave the band drop out again.
    Selection selection = base;
    for (const CanvasLayout::Item &item : layout->items()) {
        const QRectF frame = item.frame.normalized();
        // Touching counts: a band along an edge of the frame selects it too.
        const bool touches = frame.left() <= band.right() && band.left() <= frame.right() &&
                             frame.top() <= band.bottom() && band.top() <= frame.bottom();
        // Hidden elements are passed over, and so are those the selection already covers, for
        // instance through one added earlier in this loop.
        if (!item.isHidden && touches && !selection.covers(ElementID(item.id), *document))
            selection.add(ElementID(item.id), *document);
    }
    m_marquee = QPainterPath();
    m_marquee.addRect(host().viewport().viewRect(band));
    // The selection is only shown while the band is drawn, and only when it differs; release()
    // passes the final one to select().
    if (!(selection == host().selection()))
        host().showSelection(selection);
    host().repaintOverlays();
}

// ---- Release

void SelectionTool::release(const Pointer &) {
    // The gesture is taken out first: a window action may show a new document at once.
    const std::optional<CanvasDrag> gesture = std::exchange(m_gesture, std::nullopt);
    if (!gesture)
        return;
    if (const auto *pressed = gesture->as<CanvasDrag::Pressed>()) {
        // A click is set only when the press kept a larger selection. In the other cases press()
        // has already selected what was hit.
        if (pressed->click)
            host().select(Selection(pressed->click));
    } else if (const auto *moving = gesture->as<CanvasDrag::Moving>()) {
        finishMoving(*moving);
    } else if (const auto *scaling = gesture->as<CanvasDrag::Scaling>()) {
        // Without a change there is nothing for the window to record, so the host drops the
        // preview instead.
        if (!scaling->transform.isIdentity())
            commitTransform(scaling->elements, scaling->transform);
        else
            host().cancelGesture();
    } else if (const auto *stretching = gesture->as<CanvasDrag::Stretching>()) {
        finishStretching(*stretching);
    } else if (gesture->is<CanvasDrag::Marquee>()) {
        m_marquee = QPainterPath();
        // A copy is passed on, so that select() isn't given a reference to the selection it
        // replaces.
        const Selection built = host().selection();
        host().select(built);
    }
    m_snapTargets.reset();
    host().showGuides({});
    host().hideLabel();
}

void SelectionTool::finishMoving(const CanvasDrag::Moving &moving) {
    if (m_duplicateDragOriginals) {
        // The originals are cleared before the call, so that a cancel or a new layout during it
        // can't settle the same copies twice.
        const QList<ElementID> originals = *std::exchange(m_duplicateDragOriginals, std::nullopt);
        // Copies that weren't moved are reported without a transform, just as when the drag is
        // cancelled.
        if (const auto &finish = host().windowActions().finishDuplicateDrag)
            finish(originals, moving.transform.isIdentity() ? std::nullopt : std::optional(moving.transform));
    } else if (!moving.transform.isIdentity()) {
        commitTransform(moving.elements, moving.transform);
    } else {
        host().cancelGesture();
    }
}

void SelectionTool::finishStretching(const CanvasDrag::Stretching &stretching) {
    if (stretching.target == stretching.frame) {
        host().cancelGesture();
        return;
    }
    // The host is told before the action runs, because the new document may arrive during the
    // call. A refused or absent action takes that back and cancels the gesture.
    host().awaitCommit(true);
    const auto &stretch = host().windowActions().stretch;
    if (!stretch || !stretch(stretching.layer, stretching.target, stretching.edge.anchor(stretching.symmetric))) {
        host().awaitCommit(false);
        host().cancelGesture();
    }
}

void SelectionTool::commitTransform(const QList<ElementID> &elements, const CanvasTransform &transform) {
    // This comes first for the same reason as in finishStretching().
    host().awaitCommit(true);
    if (const auto &commit = host().windowActions().transform)
        commit(elements, transform);
}

void SelectionTool::cancelGesture() {
    m_gesture.reset();
    m_snapTargets.reset();
    m_marquee = QPainterPath();
    // The document already contains the copies, so cancelling has to tell the window even though
    // no move was committed.
    if (m_duplicateDragOriginals) {
        const QList<ElementID> originals = *std::exchange(m_duplicateDragOriginals, std::nullopt);
        if (const auto &finish = host().windowActions().finishDuplicateDrag)
            finish(originals, std::nullopt);
    }
}

void SelectionTool::layoutReplaced() {
    // These gestures rest on the layout that has just been replaced. Pressed is kept, because
    // startMoving() is still using it when duplicateInPlace brings in a new document.
    if (m_gesture && (m_gesture->is<CanvasDrag::Moving>() || m_gesture->is<CanvasDrag::Scaling>() ||
                      m_gesture->is<CanvasDrag::Stretching>()))
        m_gesture.reset();
    if (!m_gesture && m_duplicateDragOriginals) {
        // The copies went in for a drag that is gone: the window takes them out again, after this update.
        const QList<ElementID> originals = *std::exchange(m_duplicateDragOriginals, std::nullopt);
        // The lambda holds the host and the list but not the tool, so it doesn't need the tool to
        // exist when it runs.
        host().callLater([&canvas = host(), originals] {
            if (const auto &finish = canvas.windowActions().finishDuplicateDrag)
                finish(originals, std::nullopt);
        });
    }
}

// ---- Hover and cursors

void SelectionTool::hover(const Pointer &pointer) {
    if (handleAt(pointer.view) || stretchEdgeAt(pointer.view))
        if (const auto frame = selectionFrame()) {
            host().showLabel(PointerLabel::size(frame->normalized().size()), pointer.view);
            return;
        }
    host().hideLabel();
}

std::optional<Qt::CursorShape> SelectionTool::gestureCursor() const {
    if (!m_gesture)
        return std::nullopt;
    if (const auto *scaling = m_gesture->as<CanvasDrag::Scaling>()) {
        // The corner is looked up in the frame from the press, where it was taken from, so the
        // cursor stays the same while the selection is scaled.
        for (int index = 0; index < 4; ++index)
            if (SelectionHandles::corner(scaling->frame, index) == scaling->corner)
                return cornerCursor(index);
        return Qt::ArrowCursor;
    }
    if (const auto *stretching = m_gesture->as<CanvasDrag::Stretching>())
        return edgeCursor(stretching->edge);
    return std::nullopt;
}

std::optional<Qt::CursorShape> SelectionTool::cursor(QPointF view) const {
    if (const auto shape = gestureCursor())
        return shape;
    if (!canTransformSelection())
        return Qt::ArrowCursor;
    const std::optional<QRectF> frame = selectionFrame();
    if (!frame)
        return Qt::ArrowCursor;
    const QRectF viewFrame = host().viewport().viewRect(frame->normalized());
    for (int index = 0; index < 4; ++index) {
        const QPointF corner = SelectionHandles::corner(viewFrame, index);
        // The square reaches 9 view points to each side of the corner, moved to whole points: a
        // corner at x 100.4 covers 91 to 109.
        const QRectF square(std::round(corner.x() - 9), std::round(corner.y() - 9), 18, 18);
        if (CanvasHitTest::contains(square, view))
            return cornerCursor(index);
    }
    // Edges are tried after the corners, in the order press() uses.
    if (stretchableLayer())
        if (const auto edge = SelectionHandles::edgeAt(viewFrame, view))
            return edgeCursor(*edge);
    return Qt::ArrowCursor;
}

void SelectionTool::paint(QPainter &painter, const QColor &accent) const {
    paintMarquee(painter, m_marquee, accent);
}

// ---- Keys

bool SelectionTool::keyDown(const QKeyEvent &event) {
    switch (event.key()) {
    case Qt::Key_Escape: escape(); return true;
    // Arrows are consumed even when nudge() does nothing, for instance while the pointer is
    // dragging.
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: nudge(event); return true;
    default: return false;
    }
}

void SelectionTool::escape() {
    // Escape undoes the nearest thing first: a running change, then a marquee, and otherwise one
    // level of the selection.
    if (m_gesture && (m_gesture->is<CanvasDrag::Moving>() || m_gesture->is<CanvasDrag::Scaling>() ||
                      m_gesture->is<CanvasDrag::Stretching>() || m_gesture->is<CanvasDrag::Nudging>())) {
        host().cancelGesture();
        return;
    }
    if (const auto *marquee = m_gesture ? m_gesture->as<CanvasDrag::Marquee>() : nullptr) {
        // The base is copied because the reset destroys the marquee it belongs to.
        const Selection base = marquee->base;
        m_gesture.reset();
        m_marquee = QPainterPath();
        host().select(base);
        return;
    }
    const auto &document = host().document();
    const auto single = host().selection().single();
    // A single element gives way to its parent. Without a parent, or with several elements
    // selected, the selection is built from nothing.
    host().select(Selection(single && document ? document->parent(*single) : std::nullopt));
}

void SelectionTool::nudge(const QKeyEvent &event) {
    if (!canTransformSelection())
        return;
    auto interval = CanvasSignposter::shared().beginInterval(QStringLiteral("Nudge"));
    const QList<ElementID> &elements = host().selection().elements;
    const QPointF step = arrowStep(event);
    QPointF offset;
    // The first press starts from a zero offset and later ones add to the running nudge. During
    // any other gesture the arrows have no effect.
    if (!m_gesture) {
        if (holdsArtwork(elements))
            host().showFlatArtwork();
    } else if (const auto *nudging = m_gesture->as<CanvasDrag::Nudging>()) {
        offset = nudging->transform.offset;
    } else {
        return;
    }
    offset += step;
    // With the pixel grid, a moved axis puts the selection's left or top edge on a half point.
    const auto &layout = host().canvasLayout();
    if (host().toolSnapping().snapsToPixels && layout)
        if (const auto frame = layout->frame(elements)) {
            const QRectF f = frame->normalized();
            // Only the axis that moves is aligned. A left edge at 10.3 nudged by 1 would reach
            // 11.3, which rounds to 11.5, so the offset becomes 1.2.
            if (step.x() != 0)
                offset.setX(std::round((offset.x() + f.left()) * 2) / 2 - f.left());
            if (step.y() != 0)
                offset.setY(std::round((offset.y() + f.top()) * 2) / 2 - f.top());
        }
    // The offset counts from where the elements were before the first press, so each preview
    // replaces the last one.
    const CanvasTransform transform = CanvasTransform::move(offset);
    m_gesture = CanvasDrag{CanvasDrag::Nudging{elements, transform}};
    host().preview(elements, transform);
}

void SelectionTool::finishNudge() {
    const auto *nudging = m_gesture ? m_gesture->as<CanvasDrag::Nudging>() : nullptr;
    if (!nudging)
        return;
    // The nudge is copied because nudging points into m_gesture, which is cleared before the
    // window can show a new document.
    const CanvasDrag::Nudging finished = *nudging;
    m_gesture.reset();
    // Steps that cancel out, such as Left then Right, end without an edit.
    if (!finished.transform.isIdentity())
        commitTransform(finished.elements, finished.transform);
    else
        host().cancelGesture();
}

} // namespace vorla
