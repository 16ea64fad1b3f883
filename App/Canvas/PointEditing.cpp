/*
 * Works out what the point editor shows and what a press takes, all from the edited path and the
 * selection. visibleHandles decides which handles count, and both overlay and hit go through it,
 * so a handle can be grabbed exactly when it is drawn. hit tries handles, then points, then
 * segments. snappedAddition stands apart: it takes a path of its own and moves a proposed
 * insertion onto a nearby grid line.
 */
#include "App/Canvas/PointEditing.h"

#include "App/Canvas/CanvasHitTest.h"
#include "Platform/Path.h"
#include "Shapes/PlaneVector.h"

#include <algorithm>
#include <cmath>

namespace vorla {
namespace {

using PlaneVector::distance;

} // namespace

QList<PointEditing::VisibleHandle> PointEditing::visibleHandles() const {
    const QList<PathPoint> &points = path.points;
    const int n = int(points.size());
    QList<VisibleHandle> handles;
    const auto add = [&](int index, PointPath::Handle handle) {
        const PathPoint &point = points[index];
        const std::optional<QPointF> &at = handle == PointPath::Handle::in ? point.handleIn : point.handleOut;
        if (!at)
            return;
        const bool listed = std::ranges::any_of(
            handles, [&](const VisibleHandle &h) { return h.index == index && h.handle == handle; });
        // Neighbouring selected points ask for the same handles: with 1 and 2 selected, the
        // out-handle of 1 is wanted by both.
        if (!listed)
            handles.append(VisibleHandle{index, handle, *at});
    };
    QList<int> indices(selected.cbegin(), selected.cend());
    // A set has no fixed order; sorting keeps the list, and so the winner among equally near
    // handles, the same from call to call.
    std::ranges::sort(indices);
    for (const int i : indices) {
        // The selection may hold indices the path no longer has; they are skipped before they can
        // index the points.
        if (i < 0 || i >= n)
            continue;
        add(i, PointPath::Handle::in);
        add(i, PointPath::Handle::out);
        // Neighbours wrap only on a closed path: of four points, point 0 then follows point 3. The
        // ends of an open path have no neighbour beyond them.
        if (i != 0 || path.isClosed)
            add((i - 1 + n) % n, PointPath::Handle::out);
        if (path.isClosed || i < n - 1)
            add((i + 1) % n, PointPath::Handle::in);
    }
    return handles;
}

PointEditing::Overlay PointEditing::overlay(const QTransform &toView, double zoom) const {
    Overlay overlay;
    overlay.lines = path.applying(toView, zoom).cgPath(true).toQPainterPath();
    for (const VisibleHandle &handle : visibleHandles()) {
        overlay.lines.moveTo(toView.map(path.points[handle.index].position));
        overlay.lines.lineTo(toView.map(handle.at));
        overlay.handles.addEllipse(toView.map(handle.at), 2.5, 2.5);
    }
    for (int i = 0; i < path.points.size(); ++i)
        (selected.contains(i) ? overlay.selectedPoints : overlay.points)
            .addEllipse(toView.map(path.points[i].position), 3.5, 3.5);
    if (addition)
        overlay.points.addEllipse(toView.map(*addition), 3.5, 3.5);
    return overlay;
}

std::optional<PointEditing::Hit> PointEditing::hit(QPointF point, double tolerance) const {
    std::optional<VisibleHandle> nearestHandle;
    for (const VisibleHandle &handle : visibleHandles())
        if (!nearestHandle || distance(handle.at, point) < distance(nearestHandle->at, point))
            nearestHandle = handle;
    if (nearestHandle && distance(nearestHandle->at, point) <= tolerance)
        return HandleHit{nearestHandle->index, nearestHandle->handle};
    std::optional<int> nearestPoint;
    for (int i = 0; i < path.points.size(); ++i)
        if (!nearestPoint ||
            distance(path.points[i].position, point) < distance(path.points[*nearestPoint].position, point))
            nearestPoint = i;
    if (nearestPoint && distance(path.points[*nearestPoint].position, point) <= tolerance)
        return PointHit{*nearestPoint};
    // Tried last because the points lie on the segments: tested earlier, a segment would take
    // presses meant for its end points.
    if (const auto nearest = path.nearest(point); nearest && nearest->distance <= tolerance)
        return SegmentHit{int(nearest->segment), nearest->t, nearest->point};
    return std::nullopt;
}

QSet<int> PointEditing::points(const QRectF &rect) const {
    QSet<int> found;
    for (int i = 0; i < path.points.size(); ++i)
        if (CanvasHitTest::contains(rect, path.points[i].position))
            found.insert(i);
    return found;
}

std::pair<double, QPointF> PointEditing::snappedAddition(const PointPath &path, int segment, double t, bool snapping,
                                                         double spacing, double scale) {
    const PointPath::Segment s = path.segment(segment);
    const QPointF p = s.point(t);
    if (!snapping)
        return {t, p};
    // The floor of 1 keeps the divisions below from meeting a zero spacing.
    const double g = std::max(1.0, spacing);
    // The reaches are view points turned into canvas points: at scale 2, 5 becomes 2.5 and 6
    // becomes 3.
    const double r = 5 / scale;
    const double endReach = 6 / scale;
    struct Candidate {
        double t;
        QPointF point;
        bool isGridCrossing;
    };
    std::optional<Candidate> chosen;
    for (const bool vertical : {true, false}) {
        const double c = vertical ? p.x() : p.y();
        for (double k = std::floor((c - r) / g); k <= std::ceil((c + r) / g); ++k) {
            const double line = g * k;
            for (const double crossing : s.parameters(line, vertical)) {
                const QPointF q = s.point(crossing);
                if (distance(q, s.start) <= endReach || distance(q, s.end) <= endReach)
                    continue;
                // Takes the line's own coordinate instead of the computed one, so rounding in the
                // solved parameter cannot leave the point slightly off the grid.
                const QPointF onLine = vertical ? QPointF(line, q.y()) : QPointF(q.x(), line);
                if (distance(onLine, p) > r)
                    continue;
                const double other = vertical ? q.y() : q.x();
                // The crossing also lies on a line of the other direction, within 0.01: at spacing
                // 10, 29.995 counts as 30.
                const bool isGridCrossing = std::abs(other - g * std::round(other / g)) <= 0.01;
                const Candidate candidate{crossing, onLine, isGridCrossing};
                if (!chosen || (candidate.isGridCrossing && !chosen->isGridCrossing) ||
                    (candidate.isGridCrossing == chosen->isGridCrossing &&
                     distance(candidate.point, p) < distance(chosen->point, p)))
                    chosen = candidate;
            }
        }
    }
    if (!chosen)
        return {t, p};
    return {chosen->t, chosen->point};
}

} // namespace vorla
