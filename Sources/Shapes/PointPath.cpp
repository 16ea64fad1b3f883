/*
 * Turns platform paths into editable points and points back into drawn paths, rounding corners on
 * the way out. Reading walks the first subpath, gathers the handles on both sides of each point,
 * and infers mirroring once they are known. Drawing works out the corner cuts from the untouched
 * points, then walks the segments in order. Both the rounding and the drawing go through
 * segment(), which puts missing handles on their anchors and decides what counts as straight.
 */
#include "Shapes/PointPath.h"

#include "Platform/Path.h"
#include "Shapes/PlaneVector.h"

#include <QHashFunctions>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorla {

namespace {

using PlaneVector::exactlyEqual;
using PlaneVector::length;
constexpr double samePlaceTolerance = PointPath::samePlaceTolerance;

// Corners flatter or sharper than this (radians from straight or from folded back) are not rounded.
constexpr double cornerAngleMargin = 0.001;

bool isSamePlace(QPointF a, QPointF b) {
    return std::abs(a.x() - b.x()) <= samePlaceTolerance && std::abs(a.y() - b.y()) <= samePlaceTolerance;
}

// Only controls sitting on their own ends count: a cubic through (0,0), (3,0), (6,0), (9,0) draws
// a line but is not straight here.
bool isNearlyStraight(QPointF start, QPointF control1, QPointF control2, QPointF end) {
    return std::abs(control1.x() - start.x()) < samePlaceTolerance &&
           std::abs(control1.y() - start.y()) < samePlaceTolerance &&
           std::abs(control2.x() - end.x()) < samePlaceTolerance &&
           std::abs(control2.y() - end.y()) < samePlaceTolerance;
}

// Where a rounded corner leaves the incoming edge and joins the outgoing one, and the arc's radius.
struct Corner {
    QPointF enter;
    QPointF exit;
    double radius;
};

// Finds where an arc of the requested radius touches both edges. With the corner at (0,0),
// neighbours at (10,0) and (0,10) and radius 2, the half tangent of the right angle is 1, so the
// arc starts 2 along each edge. A requested radius of 8 is held to half the shorter edge, giving
// distance 5 and radius 5; this keeps the cuts of two neighbouring corners from overlapping on
// their shared edge.
std::optional<Corner> cornerGeometry(const PointPath &path, qsizetype index) {
    const qsizetype count = path.points.size();
    const double requested = path.points[index].cornerRadius;
    if (count <= 2 || !(requested > 0))
        return std::nullopt;
    if (!path.isClosed && (index == 0 || index == count - 1))
        return std::nullopt;
    const qsizetype previous = (index - 1 + count) % count;
    if (!path.segment(previous).isStraight || !path.segment(index).isStraight)
        return std::nullopt;

    const QPointF corner = path.points[index].position;
    const QPointF toPrevious = path.points[previous].position - corner;
    const QPointF toNext = path.points[(index + 1) % count].position - corner;
    const double previousLength = length(toPrevious);
    const double nextLength = length(toNext);
    if (!(previousLength > 0) || !(nextLength > 0))
        return std::nullopt;
    const QPointF u = toPrevious / previousLength;
    const QPointF w = toNext / nextLength;
    // Rounding can push the dot product of unit vectors just past 1, where acos would give NaN.
    const double angle = std::acos(std::clamp(u.x() * w.x() + u.y() * w.y(), -1.0, 1.0));
    if (!(angle > cornerAngleMargin && angle < std::numbers::pi - cornerAngleMargin))
        return std::nullopt;

    const double halfTangent = std::tan(angle / 2);
    const double distance = std::min(std::min(previousLength, nextLength) * 0.5, requested / halfTangent);
    return Corner{corner + u * distance, corner + w * distance, distance * halfTangent};
}

// Adds a point to a path being read from platform elements; a point on the last one merges into it.
void addReadPoint(QList<PathPoint> &points, const PathPoint &point) {
    if (!points.isEmpty() && isSamePlace(points.last().position, point.position)) {
        PathPoint &last = points.last();
        // The next segment leaves from the newcomer, so its handleOut replaces the old one, while
        // a handleIn already present still shapes the segment before.
        last.handleOut = point.handleOut;
        if (!last.handleIn)
            last.handleIn = point.handleIn;
        return;
    }
    points.append(point);
}

} // namespace

PointPath::PointPath(const Path &path) {
    bool closed = false;
    for (const Path::Element &element : path.elements()) {
        const auto elementPoints = element.points();
        if (element.type() == Path::ElementType::close) {
            closed = true;
            break;
        }
        if (element.type() == Path::ElementType::move) {
            if (!points.isEmpty())
                break;
            points.append(PathPoint(elementPoints[0], std::nullopt, std::nullopt, PathPoint::Mirroring::none));
            continue;
        }
        if (element.type() == Path::ElementType::line) {
            addReadPoint(points, PathPoint(elementPoints[0], std::nullopt, std::nullopt, PathPoint::Mirroring::none));
            continue;
        }
        if (points.isEmpty())
            continue;
        PathPoint &last = points.last();
        QPointF handleIn;
        QPointF end;
        if (element.type() == Path::ElementType::quadCurve) {
            // The cubic that draws the same curve as the quadratic.
            const QPointF control = elementPoints[0];
            end = elementPoints[1];
            // With the last point at (0,0), control (3,6) and end (6,0), the handles become (2,4)
            // and (4,4).
            last.handleOut = last.position + (control - last.position) * 2.0 / 3.0;
            handleIn = end + (control - end) * 2.0 / 3.0;
        } else {
            last.handleOut = elementPoints[0];
            handleIn = elementPoints[1];
            end = elementPoints[2];
        }
        addReadPoint(points, PathPoint(end, handleIn, std::nullopt, PathPoint::Mirroring::none));
    }

    // The repeated closing point carries the handle of the curve arriving at the start, so it is
    // passed to the first point before the duplicate goes.
    if (closed && points.size() > 1 && isSamePlace(points.last().position, points.first().position)) {
        points.first().handleIn = points.last().handleIn;
        points.removeLast();
    }
    // Waits until here because a point's handleOut comes with the element after it, and the first
    // point's handleIn with the closing one.
    for (PathPoint &point : points)
        point.mirroring = point.inferredMirroring();
    isClosed = closed && points.size() > 2;
}

qsizetype PointPath::segmentCount() const {
    if (points.size() < 2)
        return 0;
    return isClosed ? points.size() : points.size() - 1;
}

// For an open path the last index yields the wrap-around segment, which segmentCount() leaves out.
PointPath::Segment PointPath::segment(qsizetype index) const {
    const PathPoint &from = points[index];
    const PathPoint &to = points[(index + 1) % points.size()];
    const QPointF control1 = from.handleOut.value_or(from.position);
    const QPointF control2 = to.handleIn.value_or(to.position);
    return {from.position, control1, control2, to.position,
            isNearlyStraight(from.position, control1, control2, to.position)};
}

QPointF PointPath::Segment::point(double t) const {
    // Keeps t proportional to distance, as the projection in nearestParameter() expects; the cubic
    // formula with controls on the ends would put t = 0.25 at 0.15625 of the way.
    if (isStraight)
        return start + (end - start) * t;
    const double u = 1 - t;
    return start * (u * u * u) + control1 * (3 * t * u * u) + control2 * (3 * t * t * u) + end * (t * t * t);
}

// An affine transform keeps handles in line through their anchor and the ratio of their lengths,
// so mirroring is carried over unchanged.
PointPath PointPath::applying(const QTransform &transform, double radiusScale) const {
    PointPath result = *this;
    for (PathPoint &point : result.points) {
        point.position = transform.map(point.position);
        if (point.handleIn)
            point.handleIn = transform.map(*point.handleIn);
        if (point.handleOut)
            point.handleOut = transform.map(*point.handleOut);
        point.cornerRadius *= radiusScale;
    }
    return result;
}

Path PointPath::cgPath(bool roundingCorners) const {
    Path path;
    const qsizetype count = points.size();
    if (count == 0)
        return path;
    if (count == 1) {
        path.moveTo(points[0].position);
        return path;
    }

    QList<std::optional<Corner>> corners(count);
    if (roundingCorners) {
        for (qsizetype index = 0; index < count; ++index)
            corners[index] = cornerGeometry(*this, index);
    }

    // A closed path with a rounded first point starts after that corner; the last pass of the
    // loop, where index equals count, draws the corner and ends here again. An open path never
    // rounds its ends.
    path.moveTo(corners[0] ? corners[0]->exit : points[0].position);
    const qsizetype last = isClosed ? count : count - 1;
    for (qsizetype index = 1; index <= last; ++index) {
        const qsizetype to = index == count ? 0 : index;
        if (const auto &corner = corners[to]) {
            path.lineTo(corner->enter);
            path.addArc(points[to].position, corner->exit, corner->radius);
            continue;
        }
        // After a rounded corner the pen stands at its exit, not at the point. Such a corner has
        // only straight edges, so lineTo needs just the end.
        const Segment drawn = segment(index - 1);
        if (drawn.isStraight)
            path.lineTo(drawn.end);
        else
            path.cubicTo(drawn.control1, drawn.control2, drawn.end);
    }
    if (isClosed)
        path.closeSubpath();
    return path;
}

bool operator==(const PointPath::Segment &a, const PointPath::Segment &b) {
    return exactlyEqual(a.start, b.start) && exactlyEqual(a.control1, b.control1) &&
           exactlyEqual(a.control2, b.control2) && exactlyEqual(a.end, b.end) && a.isStraight == b.isStraight;
}

size_t qHash(const PointPath &path, size_t seed) noexcept {
    seed = qHashMulti(seed, path.isClosed, path.points.size());
    // Each point's hash seeds the next, so the order of the points counts.
    for (const PathPoint &point : path.points)
        seed = qHash(point, seed);
    return seed;
}

size_t qHash(const PointPath::Segment &segment, size_t seed) noexcept {
    seed = PlaneVector::hash(segment.start, seed);
    seed = PlaneVector::hash(segment.control1, seed);
    seed = PlaneVector::hash(segment.control2, seed);
    seed = PlaneVector::hash(segment.end, seed);
    return qHashMulti(seed, segment.isStraight);
}

} // namespace vorla
