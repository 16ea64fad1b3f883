/*
 * Answers hits on a path and edits its points: finding the nearest place or a crossing, splitting,
 * removing, and dragging points, handles and segments. The numeric work sits on Segment: curves
 * are sampled at fixed counts and then refined, and fitted() solves for one cubic that replaces
 * two. Editing that reshapes a segment reads it through segment() and writes the handles back to
 * the points. After a change, followCoupling() moves the opposite handle to suit the stored
 * mirroring, whereas loosenMirroring() lowers the stored mirroring to suit handles that had to
 * change.
 */
#include "Shapes/PointPath.h"

#include "Shapes/PlaneVector.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace vorla {

namespace {

// Where a click lands and how a deleted point's neighbours are reshaped depend on these fixed counts, so that
// the same gesture always gives the same path.
constexpr int nearestSamples = 24;
// Each round halves the step before use, so from 1/24 the last step is 1/98304, about 0.00001 in
// t.
constexpr int nearestRefinements = 12;
constexpr int crossingSamples = 48;
// Thirty halvings shrink an interval of 1/48 to about 2e-11.
constexpr int crossingBisections = 30;
constexpr int fittingSamplesPerSegment = 24;
constexpr int fittingRounds = 6;
// Compared with a determinant built from parameters alone, so the limit does not depend on the
// size of the path.
constexpr double singularFit = 1e-12;
// A drag of a segment near its ends would need huge handles; it is taken as a drag this far in.
constexpr double segmentDragMargin = 0.1;
using PlaneVector::dot;
using PlaneVector::length;

double squaredLength(QPointF vector) {
    return dot(vector, vector);
}

QPointF bezierPoint(const PointPath::Segment &segment, double t) {
    const double u = 1 - t;
    return segment.start * (u * u * u) + segment.control1 * (3 * t * u * u) + segment.control2 * (3 * t * t * u) +
           segment.end * (t * t * t);
}

// The curve branch of the nearest parameter: the best of evenly spaced samples, then halving steps around it.
double nearestCurveParameter(const PointPath::Segment &segment, QPointF location) {
    // A NaN never compares smaller, so a location that is not a number gives parameter 0.
    const auto squaredDistance = [&](double t) { return squaredLength(bezierPoint(segment, t) - location); };
    double best = 0;
    double bestDistance = squaredDistance(0);
    for (int sample = 1; sample <= nearestSamples; ++sample) {
        const double t = double(sample) / nearestSamples;
        const double distance = squaredDistance(t);
        if (distance < bestDistance) {
            best = t;
            bestDistance = distance;
        }
    }
    double step = 1.0 / nearestSamples;
    for (int round = 0; round < nearestRefinements; ++round) {
        step /= 2;
        const double centre = best;
        for (const double t : {centre - step, centre + step}) {
            if (t < 0 || t > 1)
                continue;
            const double distance = squaredDistance(t);
            if (distance < bestDistance) {
                best = t;
                bestDistance = distance;
            }
        }
    }
    return best;
}

// Least squares for the two controls of a cubic with fixed ends through points at given parameters.
std::optional<PointPath::Segment> fit(const QList<QPointF> &samples, const QList<double> &parameters, QPointF start,
                                      QPointF end) {
    double c11 = 0;
    double c12 = 0;
    double c22 = 0;
    QPointF x1;
    QPointF x2;
    const qsizetype pairs = std::min(samples.size(), parameters.size());
    for (qsizetype index = 0; index < pairs; ++index) {
        const double t = parameters[index];
        const double u = 1 - t;
        const double b1 = 3 * t * u * u;
        const double b2 = 3 * t * t * u;
        // What is left of the sample once the fixed ends have taken their share; the two controls
        // must account for it with weights b1 and b2.
        const QPointF v = samples[index] - start * (u * u * u) - end * (t * t * t);
        c11 += b1 * b1;
        c12 += b1 * b2;
        c22 += b2 * b2;
        x1 += v * b1;
        x2 += v * b2;
    }
    // The sums form two linear equations in the controls, solved below by Cramer's rule. A single
    // sample at t = 0.5 gives b1 = b2 = 0.375 and all three sums 0.140625, so the determinant is
    // 0: one point cannot settle two controls and there is no fit.
    const double determinant = c11 * c22 - c12 * c12;
    if (!(std::abs(determinant) > singularFit))
        return std::nullopt;
    const QPointF control1 = (x1 * c22 - x2 * c12) / determinant;
    const QPointF control2 = (x2 * c11 - x1 * c12) / determinant;
    return PointPath::Segment{start, control1, control2, end, false};
}

// Zero has no sign here, so a sample lying on the line is left to the exact test in parameters()
// and is not counted again by the interval after it.
bool haveOppositeSigns(double a, double b) {
    return (a < 0 && b > 0) || (a > 0 && b < 0);
}

} // namespace

double PointPath::Segment::nearestParameter(QPointF location) const {
    if (!isStraight)
        return nearestCurveParameter(*this, location);
    const QPointF direction = end - start;
    const double squared = squaredLength(direction);
    if (!(squared > 0))
        return 0;
    // Projects onto the line: from (0,0) to (10,0), location (3,4) gives 30 / 100 = 0.3, and
    // (12,1) gives 1.2, clamped to 1.
    return std::clamp(dot(location - start, direction) / squared, 0.0, 1.0);
}

QList<double> PointPath::Segment::parameters(double crossing, bool vertical) const {
    const auto coordinate = [vertical](QPointF point) { return vertical ? point.x() : point.y(); };
    QList<double> result;
    if (isStraight) {
        const double from = coordinate(start);
        const double to = coordinate(end);
        if (from == to)
            return result;
        const double t = (crossing - from) / (to - from);
        if (t >= 0 && t <= 1)
            result.append(t);
        return result;
    }

    const auto offset = [&](double t) { return coordinate(bezierPoint(*this, t)) - crossing; };
    double previousT = 0;
    double previous = offset(0);
    if (previous == 0)
        result.append(0);
    // Goes through the intervals in order of t and adds at most one crossing for each, which makes
    // the result ascending.
    for (int sample = 1; sample <= crossingSamples; ++sample) {
        const double t = double(sample) / crossingSamples;
        const double current = offset(t);
        if (current == 0) {
            result.append(t);
        } else if (haveOppositeSigns(previous, current)) {
            double low = previousT;
            double high = t;
            double lowOffset = previous;
            for (int bisection = 0; bisection < crossingBisections; ++bisection) {
                const double middle = (low + high) / 2;
                const double middleOffset = offset(middle);
                if (haveOppositeSigns(lowOffset, middleOffset)) {
                    high = middle;
                } else {
                    low = middle;
                    lowOffset = middleOffset;
                }
            }
            result.append((low + high) / 2);
        }
        previousT = t;
        previous = current;
    }
    return result;
}

// Expects b to start where a ends: the shared point is sampled once, as the start of b, and the
// final end is added after the loop, 49 samples in all.
std::optional<PointPath::Segment> PointPath::Segment::fitted(const Segment &a, const Segment &b) {
    QList<QPointF> samples;
    samples.reserve(2 * fittingSamplesPerSegment + 1);
    for (const Segment *segment : {&a, &b}) {
        for (int sample = 0; sample < fittingSamplesPerSegment; ++sample)
            samples.append(segment->point(double(sample) / fittingSamplesPerSegment));
    }
    samples.append(b.end);

    // Parameters by chord length.
    QList<double> parameters{0};
    parameters.reserve(samples.size());
    // The running length becomes the parameter, so parameters follow distance: when a straight a
    // of length 30 meets a straight b of length 10, the joint lands at 30 / 40 = 0.75.
    double total = 0;
    for (qsizetype index = 1; index < samples.size(); ++index) {
        total += length(samples[index] - samples[index - 1]);
        parameters.append(total);
    }
    if (!(total > 0))
        return std::nullopt;
    for (double &parameter : parameters)
        parameter /= total;

    std::optional<Segment> result = fit(samples, parameters, a.start, b.end);
    // Each round gives every sample the parameter of the nearest place found on the current cubic
    // and fits again. Should a round have no unique solution, the previous fit stands.
    for (int round = 1; result && round < fittingRounds; ++round) {
        for (qsizetype index = 0; index < samples.size(); ++index)
            parameters[index] = nearestCurveParameter(*result, samples[index]);
        const std::optional<Segment> refined = fit(samples, parameters, a.start, b.end);
        if (!refined)
            break;
        result = refined;
    }
    return result;
}

std::optional<PointPath::Nearest> PointPath::nearest(QPointF location) const {
    std::optional<Nearest> best;
    for (qsizetype index = 0; index < segmentCount(); ++index) {
        const Segment candidate = segment(index);
        const double t = candidate.nearestParameter(location);
        const QPointF point = candidate.point(t);
        const double distance = length(point - location);
        // A NaN taken as the first best would never be replaced, since no comparison with it
        // holds.
        if (!std::isfinite(distance))
            continue;
        if (!best || distance < best->distance)
            best = Nearest{index, t, point, distance};
    }
    return best;
}

qsizetype PointPath::split(qsizetype segmentIndex, double t) {
    const qsizetype next = (segmentIndex + 1) % points.size();
    const Segment cut = segment(segmentIndex);
    const QPointF position = cut.point(t);
    PathPoint inserted(position, std::nullopt, std::nullopt, PathPoint::Mirroring::none);
    if (!cut.isStraight) {
        // de Casteljau at t.
        const QPointF q0 = cut.start + (cut.control1 - cut.start) * t;
        const QPointF q1 = cut.control1 + (cut.control2 - cut.control1) * t;
        const QPointF q2 = cut.control2 + (cut.end - cut.control2) * t;
        // With the curve (0,0), (0,4), (4,4), (4,0) cut at 0.5, q0, q1, q2 are (0,2), (2,4),
        // (4,2), and r0, r1 are (1,3), (3,3), either side of the new point (2,3).
        const QPointF r0 = q0 + (q1 - q0) * t;
        const QPointF r1 = q1 + (q2 - q1) * t;
        // A missing handle sits on its anchor, where q0 and q2 fall too.
        if (points[segmentIndex].handleOut)
            points[segmentIndex].handleOut = q0;
        if (points[next].handleIn)
            points[next].handleIn = q2;
        // Cutting shortens the handles of both neighbours, so equal lengths may be gone while the
        // direction stays. This comes before the insertion, which can shift the point that next
        // refers to.
        loosenMirroring(segmentIndex);
        loosenMirroring(next);
        // No mirroring is passed, so the constructor infers it: r0 and r1 lie in line through the
        // point, with equal lengths when t is 0.5.
        inserted = PathPoint(position, r0, r1);
    }
    points.insert(segmentIndex + 1, inserted);
    return segmentIndex + 1;
}

// Relies on the order of the enum and only ever lowers the value; a point with a handle missing
// keeps its coupling.
void PointPath::loosenMirroring(qsizetype index) {
    PathPoint &point = points[index];
    if (!point.handleIn || !point.handleOut)
        return;
    const PathPoint::Mirroring shown = point.inferredMirroring();
    if (shown < point.mirroring)
        point.mirroring = shown;
}

std::optional<PointPath> PointPath::removing(const QSet<qsizetype> &indices) const {
    QList<qsizetype> valid;
    for (const qsizetype index : indices) {
        if (index >= 0 && index < points.size())
            valid.append(index);
    }
    if (points.size() - valid.size() < minimumCount())
        return std::nullopt;
    // Highest first, so the lower indices still name the same points after each removal. Of five
    // points, removing 1 and 3 takes 3 first and leaves 1 in place.
    std::sort(valid.begin(), valid.end(), std::greater<>());

    PointPath result = *this;
    for (const qsizetype removed : valid) {
        const qsizetype count = result.points.size();
        if (isClosed || (removed != 0 && removed != count - 1)) {
            const qsizetype previous = (removed - 1 + count) % count;
            const qsizetype next = (removed + 1) % count;
            // Read from result, not from this path, so when neighbours are removed together each
            // fit builds on the curve joined before it.
            const Segment arriving = result.segment(previous);
            const Segment leaving = result.segment(removed);
            if (!(arriving.isStraight && leaving.isStraight)) {
                if (const auto joined = Segment::fitted(arriving, leaving)) {
                    result.points[previous].handleOut = joined->control1;
                    result.points[next].handleIn = joined->control2;
                    result.loosenMirroring(previous);
                    result.loosenMirroring(next);
                }
            }
        }
        result.points.removeAt(removed);
    }
    // The ends of an open path have no outer handles.
    if (!isClosed && !result.points.isEmpty()) {
        result.points.first().handleIn.reset();
        result.points.last().handleOut.reset();
    }
    return result;
}

void PointPath::move(const QSet<qsizetype> &indices, QPointF vector) {
    for (const qsizetype index : indices) {
        if (index < 0 || index >= points.size())
            continue;
        PathPoint &point = points[index];
        point.position += vector;
        if (point.handleIn)
            *point.handleIn += vector;
        if (point.handleOut)
            *point.handleOut += vector;
    }
}

// The moved handle must already be set, since it is read without a test; moveHandle() and the
// segment drag store it first. A missing opposite handle is never created.
void PointPath::followCoupling(qsizetype index, Handle moved, PathPoint::Mirroring coupling) {
    PathPoint &point = points[index];
    const QPointF placed = moved == Handle::in ? *point.handleIn : *point.handleOut;
    std::optional<QPointF> &opposite = moved == Handle::in ? point.handleOut : point.handleIn;
    if (coupling == PathPoint::Mirroring::none || !opposite)
        return;
    const QPointF anchor = point.position;
    if (coupling == PathPoint::Mirroring::angleAndLength) {
        opposite = anchor * 2 - placed;
        return;
    }
    const QPointF direction = placed - anchor;
    const double squared = squaredLength(direction);
    // The opposite handle turns but keeps its length: with the anchor at (5,5), the moved handle
    // at (8,9) and an opposite handle 10 long, it goes to (-1,-3). A handle dropped on its anchor
    // shows no direction, so the other collapses onto the anchor too.
    if (squared > 0)
        opposite = anchor - direction / std::sqrt(squared) * length(*opposite - anchor);
    else
        opposite = anchor;
}

void PointPath::moveHandle(Handle handle, qsizetype index, QPointF location, bool independent) {
    PathPoint &point = points[index];
    (handle == Handle::in ? point.handleIn : point.handleOut) = location;
    if (independent) {
        point.mirroring = PathPoint::Mirroring::none;
        return;
    }
    followCoupling(index, handle, point.mirroring);
}

void PointPath::bend(qsizetype index, QPointF toward) {
    PathPoint &point = points[index];
    point.handleOut = toward;
    point.handleIn = point.position * 2 - toward;
    point.mirroring = PathPoint::Mirroring::angleAndLength;
    // An end keeps angleAndLength with its one handle. In an open path of a single point, index 0
    // is both ends and loses both handles.
    if (!isClosed) {
        if (index == 0)
            point.handleIn.reset();
        if (index == points.size() - 1)
            point.handleOut.reset();
    }
}

void PointPath::pullOut(qsizetype index, QPointF toward, bool mirrored) {
    PathPoint &point = points[index];
    if (std::abs(toward.x() - point.position.x()) <= samePlaceTolerance &&
        std::abs(toward.y() - point.position.y()) <= samePlaceTolerance) {
        sharpen(index);
        return;
    }
    point.handleOut = toward;
    if (mirrored) {
        point.handleIn = point.position * 2 - toward;
        point.mirroring = PathPoint::Mirroring::angleAndLength;
    } else {
        point.handleIn.reset();
        point.mirroring = PathPoint::Mirroring::none;
    }
}

void PointPath::sharpen(qsizetype index) {
    PathPoint &point = points[index];
    point.handleIn.reset();
    point.handleOut.reset();
    point.mirroring = PathPoint::Mirroring::none;
}

void PointPath::bend(qsizetype segmentIndex, double at, QPointF by) {
    // At t = 0.5 a drag by (0,3) shifts both controls by 3 / 0.75 = 4. At the margin of 0.1 the
    // divisor is 0.27, so the shift stays below four times the drag.
    const double t = std::clamp(at, segmentDragMargin, 1 - segmentDragMargin);
    // Moving both controls by w moves the curve's point at t by 3t(1 - t)w.
    const QPointF shift = by / (3 * t * (1 - t));
    const Segment dragged = segment(segmentIndex);
    const qsizetype next = (segmentIndex + 1) % points.size();

    points[segmentIndex].handleOut = dragged.control1 + shift;
    followCoupling(segmentIndex, Handle::out, points[segmentIndex].mirroring);
    points[next].handleIn = dragged.control2 + shift;
    followCoupling(next, Handle::in, points[next].mirroring);
}

void PointPath::addHandles(qsizetype index) {
    const qsizetype count = points.size();
    if (count < 2)
        return;
    PathPoint &point = points[index];
    const bool hasPrevious = isClosed || index != 0;
    const bool hasNext = isClosed || index != count - 1;
    // At an open end the point stands in for the missing neighbour, so the tangent runs along the
    // only edge.
    const QPointF previous = hasPrevious ? points[(index - 1 + count) % count].position : point.position;
    const QPointF next = hasNext ? points[(index + 1) % count].position : point.position;
    const QPointF tangent = next - previous;
    const double tangentLength = length(tangent);
    // Neighbours in the same place give no tangent, as for each point of a closed path of two; the
    // point stays without handles.
    if (!(tangentLength > 0))
        return;
    const QPointF direction = tangent / tangentLength;
    if (hasPrevious)
        point.handleIn = point.position - direction * (length(point.position - previous) / 3);
    if (hasNext)
        point.handleOut = point.position + direction * (length(point.position - next) / 3);
}

void PointPath::setStyle(PathPoint::Style style, const QSet<qsizetype> &indices) {
    using Style = PathPoint::Style;
    for (const qsizetype index : indices) {
        if (index < 0 || index >= points.size())
            continue;
        if (style == Style::straight) {
            sharpen(index);
            continue;
        }
        if (!points[index].isCurved())
            addHandles(index);
        PathPoint &point = points[index];
        // The line from one handle to the other gives the shared direction. With the anchor at
        // (0,0), handleIn (-4,0) and handleOut (0,3), it is (0.8,0.6): mirrorAngle keeps the
        // lengths 4 and 3 and gives (-3.2,-2.4) and (2.4,1.8), while mirrorAngleAndLength uses 3.5
        // for both.
        if ((style == Style::mirrorAngleAndLength || style == Style::mirrorAngle) && point.handleIn &&
            point.handleOut && squaredLength(*point.handleOut - *point.handleIn) > 0) {
            const QPointF direction = (*point.handleOut - *point.handleIn) / length(*point.handleOut - *point.handleIn);
            const double inLength = length(point.position - *point.handleIn);
            const double outLength = length(point.position - *point.handleOut);
            const bool equalLengths = style == Style::mirrorAngleAndLength;
            const double average = (inLength + outLength) / 2;
            point.handleOut = point.position + direction * (equalLengths ? average : outLength);
            point.handleIn = point.position - direction * (equalLengths ? average : inLength);
        }
        point.mirroring = style == Style::mirrorAngleAndLength ? PathPoint::Mirroring::angleAndLength
                          : style == Style::mirrorAngle        ? PathPoint::Mirroring::angle
                                                               : PathPoint::Mirroring::none;
    }
}

} // namespace vorla
