/*
 * Builds a path point by point and draws it as an overlay until the pen is put away. A press
 * appends a point, or near the first point marks itself as closing; drag() then pulls handles out
 * of the pressed point, and release() ends the tool only for a closing press. m_press holds the
 * running press and m_pointer the hover position, which the added point clears until the next
 * hover. Changes to the path or the pointer go through updatePreview(), which rebuilds both
 * overlay paths in view points.
 */
#include "App/Canvas/Tools/PenTool.h"

#include "App/Canvas/Tools/CanvasToolHost.h"
#include "Shapes/PlaneVector.h"

#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace vorla {
namespace {

// How close to the first point, in view points, a press or the pointer closes the path.
constexpr double closingReach = 6;

using PlaneVector::length;

} // namespace

PenTool::PenTool(CanvasToolHost &host) : CanvasTool(host) {
    updatePreview();
}

// Shift needs an earlier point to measure from, so the first point gets the ordinary snapping even
// with Shift held.
QPointF PenTool::landing(QPointF p, Qt::KeyboardModifiers modifiers) const {
    if (modifiers & Qt::ShiftModifier && !m_path.points.isEmpty()) {
        const QPointF last = m_path.points.last().position;
        return ToolSnapping::rounded(last + ToolSnapping::alongEighth(p - last));
    }
    return host().toolSnapping().snapped(p, modifiers);
}

// Two points enclose nothing, so closing needs a third. The distance is scaled to view points: at
// scale 2 the reach is 3 canvas units.
bool PenTool::reachesFirstPoint(QPointF p) const {
    return m_path.points.size() > 2 &&
           length(p - m_path.points.first().position) * host().viewport().scale <= closingReach;
}

void PenTool::finish() {
    endReporting(false);
}

void PenTool::endReporting(bool closed) {
    // Path and host are taken into locals because nothing after endTool() may depend on the tool
    // still being there.
    PointPath path = m_path;
    CanvasToolHost &canvas = host();
    canvas.endTool();
    if (path.points.size() >= (closed ? 3 : 2) && canvas.windowActions().drawPath) {
        path.isClosed = closed;
        canvas.windowActions().drawPath(path);
    }
}

bool PenTool::press(const Pointer &pointer) {
    const QPointF p = pointer.canvas;
    if (reachesFirstPoint(p)) {
        // A closing press adds no point; index 0 makes a following drag pull the handles of the
        // first point.
        m_press = CanvasDrag::Pen{0, p, true, false};
        return true;
    }
    const QPointF q = landing(p, pointer.modifiers);
    m_path.points.append(PathPoint(q, std::nullopt, std::nullopt, PathPoint::Mirroring::none, 0));
    m_pointer.reset();
    m_press = CanvasDrag::Pen{m_path.points.size() - 1, q, false, false};
    updatePreview();
    return true;
}

void PenTool::drag(const Pointer &pointer) {
    if (!m_press || m_press->index < 0 || m_press->index >= m_path.points.size())
        return;
    // The threshold counts only until the first movement, so a handle can afterwards be drawn back
    // close to its point.
    if (!m_press->moved && host().viewport().scale * length(pointer.canvas - m_press->start) < dragThreshold)
        return;
    m_path.pullOut(m_press->index, host().toolSnapping().snapped(pointer.canvas, pointer.modifiers),
                   m_press->index != 0 || m_press->closing);
    m_press->moved = true;
    updatePreview();
}

void PenTool::release(const Pointer &) {
    const std::optional<CanvasDrag::Pen> press = std::exchange(m_press, std::nullopt);
    if (press && press->closing)
        endReporting(true);
}

void PenTool::hover(const Pointer &pointer) {
    m_pointer = m_press ? std::nullopt : std::optional(landing(pointer.canvas, pointer.modifiers));
    updatePreview();
}

bool PenTool::keyDown(const QKeyEvent &event) {
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        if (!m_press)
            finish();
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (!m_press && !m_path.points.isEmpty()) {
            m_path.points.removeLast();
            // The outgoing handle shaped the removed segment; kept, it would bend the next one.
            if (!m_path.points.isEmpty())
                m_path.points.last().handleOut.reset();
            updatePreview();
        }
        return true;
    default:
        return false;
    }
}

std::optional<CanvasDrag> PenTool::gesture() const {
    return m_press ? std::optional(CanvasDrag{*m_press}) : std::nullopt;
}

void PenTool::paint(QPainter &painter, const QColor &accent) const {
    if (!m_preview.isEmpty()) {
        painter.setPen(QPen(accent, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(m_preview);
    }
    if (!m_points.isEmpty()) {
        painter.setPen(QPen(accent, 1));
        painter.setBrush(Qt::white);
        painter.drawPath(m_points);
    }
}

void PenTool::updatePreview() {
    const QTransform toView = host().canvasTransform();
    m_preview = m_path.applying(toView, 1).cgPath(true).toQPainterPath();
    m_points = QPainterPath();
    const QList<PathPoint> &points = m_path.points;
    bool closing = false;
    if (!points.isEmpty() && m_pointer) {
        const PathPoint &last = points.last();
        closing = reachesFirstPoint(*m_pointer);
        const QPointF target = closing ? points.first().position : *m_pointer;
        // When closing, the curve arrives through the first point's own incoming handle, as the
        // closed path will. Without handles the control points fall on the ends and the segment is
        // straight.
        const QPointF targetIn = closing ? points.first().handleIn.value_or(target) : target;
        m_preview.moveTo(toView.map(last.position));
        m_preview.cubicTo(toView.map(last.handleOut.value_or(last.position)), toView.map(targetIn), toView.map(target));
    }
    for (qsizetype i = 0; i < points.size(); ++i) {
        // The first point's mark grows while a press would close the path.
        const double radius = i == 0 && closing ? 5.5 : 3.5;
        m_points.addEllipse(toView.map(points[i].position), radius, radius);
    }
    if (!points.isEmpty()) {
        const PathPoint &last = points.last();
        for (const auto &handle : {last.handleIn, last.handleOut})
            if (handle) {
                m_preview.moveTo(toView.map(last.position));
                m_preview.lineTo(toView.map(*handle));
                m_points.addEllipse(toView.map(*handle), 2.5, 2.5);
            }
    }
    host().repaintOverlays();
}

} // namespace vorla
