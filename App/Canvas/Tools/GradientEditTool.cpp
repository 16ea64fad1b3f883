/*
 * Lets the pointer drag the ends or the line of a layer's linear gradient. press(), drag() and
 * updateMarks() start from shown(), which reads the frame, colours and orientation through the
 * host. press() stores the gesture, drag() previews a new orientation, and release() hands it to
 * the window. After that m_committed stands in for the document's orientation until a new layout
 * or a refusal clears it. paint() draws only the cached marks, so a change to what they show must
 * be followed by updateMarks().
 */
#include "App/Canvas/Tools/GradientEditTool.h"

#include "App/Canvas/GradientTool.h"
#include "App/Canvas/Tools/CanvasToolHost.h"
#include "Editor/FillPainter.h"
#include "Editor/GradientEditing.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorla {
namespace {

// View points within which a dragged end or line snaps.
constexpr double snapReach = 5;

// The line is not an end and gives none, which press() and drag() take as moving both ends
// together.
std::optional<GradientEnd> endOf(GradientTool::Part part) {
    switch (part) {
    case GradientTool::Part::start: return GradientEnd::start;
    case GradientTool::Part::stop: return GradientEnd::stop;
    case GradientTool::Part::line: break;
    }
    return std::nullopt;
}

// Unit to canvas coordinates: (0.25, 0.5) in a 200 x 100 frame at (10, 20) gives (60, 70). drag()
// does the reverse.
QPointF endPosition(const QRectF &frame, GradientPoint point) {
    return QPointF(frame.left() + point.x * frame.width(), frame.top() + point.y * frame.height());
}

} // namespace

std::optional<GradientEditTool::Shown> GradientEditTool::shown(const CanvasToolHost &host, const LayerID &layer,
                                                               GradientTarget target,
                                                               const std::optional<GradientOrientation> &committed) {
    const std::optional<CanvasLayout> &layout = host.canvasLayout();
    if (!layout)
        return std::nullopt;
    const QList<CanvasLayout::Item> items = layout->itemsOf(ElementID(layer));
    if (items.isEmpty())
        return std::nullopt;
    const QRectF frame = items.first().frame.normalized();
    // drag() divides by both sides, so a frame without area must not get through.
    if (!(frame.width() > 0) || !(frame.height() > 0))
        return std::nullopt;
    const std::optional<Fill> fill = GradientTool::editedFill(host.document(), layout, layer, target);
    if (!fill || fill->kind() != Fill::Kind::linearGradient)
        return std::nullopt;
    // An orientation handed over but not yet laid out wins over the fill's own.
    return Shown{frame, fill->colors(),
                 committed.value_or(fill->orientation().value_or(GradientOrientation::standard()))};
}

bool GradientEditTool::canEdit(const CanvasToolHost &host, const Request &request) {
    return shown(host, request.layer, request.target, std::nullopt).has_value();
}

GradientEditTool::GradientEditTool(CanvasToolHost &host, const Request &request)
    : CanvasTool(host), m_layer(request.layer), m_target(request.target), m_highlight(request.highlighting) {
    updateMarks();
}

bool GradientEditTool::edit(std::optional<GradientEnd> highlighting, GradientTarget target) {
    if (target != m_target) {
        // The pending orientation belongs to the old target and would be shown wrongly on the new
        // one.
        m_target = target;
        m_committed.reset();
    }
    m_highlight = highlighting;
    if (!shown())
        return false;
    updateMarks();
    return true;
}

void GradientEditTool::clearHighlight() {
    if (!m_highlight)
        return;
    m_highlight.reset();
    updateMarks();
}

void GradientEditTool::end() {
    // A running gesture is dropped while the tool is still the active one. After endTool() the
    // canvas is back to selecting, and this object lives on only until the call returns.
    CanvasToolHost &canvas = host();
    if (m_drag)
        canvas.cancelGesture();
    canvas.endTool();
    canvas.reportGradientEnd(std::nullopt);
    canvas.updateSelectionOutline();
}

void GradientEditTool::layoutChanged() {
    // The new layout carries the document's own orientation. A running drag is kept, and drag()
    // does nothing should the gradient have gone.
    m_committed.reset();
    if (m_drag)
        return;
    if (shown())
        updateMarks();
    else
        end();
}

bool GradientEditTool::restoreRefusedEdit() {
    // Cleared before restoreArtwork(), whose updateMarks() would otherwise still draw the refused
    // orientation.
    if (!std::exchange(m_committed, std::nullopt))
        return false;
    restoreArtwork();
    return true;
}

// ---- Pressing, dragging, releasing

bool GradientEditTool::press(const Pointer &pointer) {
    const std::optional<Shown> gradient = shown();
    if (!gradient)
        return false;
    const QPointF start = endPosition(gradient->frame, gradient->orientation.start);
    const QPointF stop = endPosition(gradient->frame, gradient->orientation.stop);
    const Viewport &viewport = host().viewport();
    const auto view = [&viewport](QPointF canvas) { return viewport.viewRect(QRectF(canvas, QSizeF())).topLeft(); };
    const std::optional<GradientTool::Part> part = GradientTool::hit(pointer.view, view(start), view(stop));
    if (!part) {
        // A press off the gradient finishes editing, and false passes the same press on to the
        // selection gestures. The local named end is declared further down, so this calls the
        // method.
        end();
        return false;
    }
    const std::optional<GradientEnd> end = endOf(*part);
    const QPointF c = pointer.canvas;
    // Keeps the end from jumping to the pointer: with the end at x 100 and a press at 103, grab is
    // -3, and a pointer at 150 puts the end at 147. The line uses the distance moved instead.
    const QPointF grab = !end ? QPointF() : (*end == GradientEnd::start ? start : stop) - c;
    m_drag = CanvasDrag::Gradient{m_layer, *part, c, grab, gradient->orientation, gradient->orientation, false};
    // Collected once for the whole gesture. Nothing is excluded, so the edited layer can itself be
    // a target.
    m_snapTargets = host().snapTargetsExcluding({});
    // An end lines up with the other one too.
    if (m_snapTargets && end)
        m_snapTargets = m_snapTargets->adding(*end == GradientEnd::start ? stop : start);
    return true;
}

void GradientEditTool::drag(const Pointer &pointer) {
    const std::optional<Shown> gradient = shown();
    if (!m_drag || !gradient)
        return;
    CanvasDrag::Gradient drag = *m_drag;
    const QPointF c = pointer.canvas;
    const double scale = host().viewport().scale;
    if (!drag.moved) {
        // Canvas distance times scale gives view points: at scale 4, a move of 0.5 is 2 and still
        // a click, while 0.75 is 3 and starts the drag. Once moved is set, returning to the start
        // does not undo it.
        if (std::hypot(c.x() - drag.start.x(), c.y() - drag.start.y()) * scale < dragThreshold)
            return;
        drag.moved = true;
    }
    const QRectF &frame = gradient->frame;
    const bool shift = pointer.modifiers & Qt::ShiftModifier;
    // Control turns snapping off for ends and line alike; Shift does so only for an end, where
    // moving() receives it.
    const std::optional<SnapTargets> targets = pointer.modifiers & Qt::ControlModifier ? std::nullopt : m_snapTargets;
    const double tolerance = snapReach / scale;
    QList<SnapGuide> guides;
    if (const std::optional<GradientEnd> end = endOf(drag.part)) {
        QPointF p = c + drag.grab;
        if (!shift && targets) {
            const SnapTargets::SnappedPoint snapped = targets->snapPoint(p, tolerance);
            p = snapped.point;
            guides = snapped.guides;
        }
        // Not clamped, so an end may leave the frame: x 260 in a frame from 10, 200 wide, gives
        // 1.25.
        const GradientPoint unit{(p.x() - frame.left()) / frame.width(), (p.y() - frame.top()) / frame.height()};
        // Computed from the orientation at the press, not the last step, so snaps and rounding do
        // not add up.
        drag.current = moving(drag.original, *end, unit, frame.size(), shift);
    } else {
        QPointF d = c - drag.start;
        if (targets) {
            const QPointF a = endPosition(frame, drag.original.start);
            const QPointF b = endPosition(frame, drag.original.stop);
            // The ends can lie in any order, so min and max build a box without negative sides.
            const QRectF ends(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                              QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
            const SnapTargets::SnappedMove snapped = targets->snapMove(ends, d, tolerance);
            d = snapped.offset;
            guides = snapped.guides;
        }
        drag.current = offset(drag.original, QPointF(d.x() / frame.width(), d.y() / frame.height()));
    }
    // Stored before updateMarks(), which reads the current orientation from m_drag.
    m_drag = drag;
    host().showGuides(guides);
    host().showGradientPreview(m_layer, m_target, gradient->colors, drag.current);
    updateMarks();
}

void GradientEditTool::release(const Pointer &) {
    if (!m_drag)
        return;
    // The gesture is taken out first: the window may show a new document at once.
    const CanvasDrag::Gradient drag = *std::exchange(m_drag, std::nullopt);
    m_snapTargets.reset();
    if (!drag.moved) {
        restoreArtwork();
        // A click on an end reports it to the window; a click on the line reports nothing.
        if (const std::optional<GradientEnd> end = endOf(drag.part))
            host().reportGradientEnd(GradientEndFocus{m_layer, *end, m_target});
        return;
    }
    // A drag brought back to where it began makes no edit, so there is nothing to wait for.
    if (drag.current == drag.original) {
        restoreArtwork();
        return;
    }
    // The live gradient stays until the layer's new artwork is shown; the marks show the orientation meanwhile.
    m_committed = drag.current;
    // The wait and the marks are set up before the action runs, since a new document may arrive
    // during that call.
    host().awaitEdit();
    updateMarks();
    if (const auto &setGradient = host().windowActions().setGradient)
        setGradient(m_layer, m_target, drag.current);
}

bool GradientEditTool::keyDown(const QKeyEvent &event) {
    // Over a gradient only Escape has a meaning of its own; other keys keep theirs.
    if (event.key() != Qt::Key_Escape)
        return false;
    // Escape during a drag drops only the drag; the next one ends the tool.
    if (m_drag)
        host().cancelGesture();
    else
        end();
    return true;
}

std::optional<CanvasDrag> GradientEditTool::gesture() const {
    return m_drag ? std::optional(CanvasDrag{*m_drag}) : std::nullopt;
}

void GradientEditTool::cancelGesture() {
    if (!m_drag)
        return;
    // Must be cleared before restoreArtwork(), because the marks prefer the drag's orientation.
    m_drag.reset();
    m_snapTargets.reset();
    restoreArtwork();
}

void GradientEditTool::restoreArtwork() {
    host().restoreFromGradientPreview(m_layer);
    updateMarks();
}

// ---- The marks

void GradientEditTool::updateMarks() {
    // Clearing and repainting come before the check, so the marks of a gradient that has gone
    // disappear.
    m_marks.reset();
    host().repaintOverlays();
    const std::optional<Shown> gradient = shown();
    if (!gradient)
        return;
    const GradientOrientation &orientation = m_drag ? m_drag->current : gradient->orientation;
    const Viewport &viewport = host().viewport();
    // Whole pixels plus a half: the line falls on pixel centres.
    const auto onPixel = [&](GradientPoint point) {
        const QPointF view = viewport.viewRect(QRectF(endPosition(gradient->frame, point), QSizeF())).topLeft();
        return QPointF(std::round(view.x()) + 0.5, std::round(view.y()) + 0.5);
    };
    Marks marks;
    marks.line = QLineF(onPixel(orientation.start), onPixel(orientation.stop));
    // Without colours the fills stay unset and paint() draws the ends as bare rings.
    if (!gradient->colors.isEmpty()) {
        marks.startFill = FillPainter::srgbColor(gradient->colors.first());
        marks.stopFill = FillPainter::srgbColor(gradient->colors.last());
    }
    m_marks = marks;
}

void GradientEditTool::paint(QPainter &painter, const QColor &accent) const {
    if (!m_marks)
        return;
    const auto stroke = [&painter](const QPainterPath &path, const QColor &pen, const QBrush &brush, double width) {
        painter.setPen(QPen(pen, width));
        painter.setBrush(brush);
        painter.drawPath(path);
    };
    // The line and the two ends with a soft shadow; the highlighted end ringed in the accent colour.
    const QColor shadow = QColor::fromRgbF(0, 0, 0, 0.35f);
    const auto end = [&](QPointF at, const std::optional<QColor> &fill, bool highlighted) {
        QPainterPath circle;
        circle.addEllipse(at, 6, 6);
        // The shadow is wider than the ring and half a point lower, so it shows around it.
        stroke(circle.translated(0, 0.5), shadow, Qt::NoBrush, 3);
        stroke(circle, highlighted ? accent : QColor(Qt::white), fill ? QBrush(*fill) : QBrush(Qt::NoBrush), 2);
    };
    QPainterPath line;
    line.moveTo(m_marks->line.p1());
    line.lineTo(m_marks->line.p2());
    stroke(line.translated(0, 0.5), shadow, Qt::NoBrush, 2.5);
    stroke(line, Qt::white, Qt::NoBrush, 1.5);
    // Drawn after the line so that filled ends cover its tips. An unset highlight equals neither
    // end, so both rings are white.
    end(m_marks->line.p1(), m_marks->startFill, m_highlight == GradientEnd::start);
    end(m_marks->line.p2(), m_marks->stopFill, m_highlight == GradientEnd::stop);
}

} // namespace vorla
