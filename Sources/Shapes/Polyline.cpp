/*
 * Turns a path of lines and curves into straight polylines with a corner flag and a running length
 * per point, and can split their pieces further. Flattener takes the path's elements in order and
 * gathers points for the current subpath, until a move, a close or the final request hands them
 * over as a measured line. Quadratics are raised to cubics, so one sampler serves both. A closed
 * line ends back at its first point, to within the merge distance, so its closing piece is
 * measured and subdivided like the others.
 */
#include "Shapes/Polyline.h"

#include "Platform/Path.h"
#include "Shapes/PlaneVector.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vorla {

namespace {

constexpr double mergeDistance = 1e-6;
constexpr double maximumPieces = 1000;
// Curves are sampled so that no piece turns by more than 2.5 degrees.
constexpr double turnPerPiece = 0.04363323129985824;

using PlaneVector::cross;
using PlaneVector::distance;
using PlaneVector::length;

// How many pieces a count asks for, kept within 1...limit; a count that is no number asks for one.
int pieceCount(double wanted, double limit) {
    // Written as a negation so that NaN, which fails the comparison, takes this branch too.
    if (!(wanted >= 1))
        return 1;
    // The limit is applied before the conversion, because converting an infinite or huge double to
    // int is undefined.
    return int(std::min(wanted, limit));
}

// The steps of a control polygon that have a length.
struct ControlSteps {
    explicit ControlSteps(const std::array<QPointF, 4> &points) {
        for (std::size_t p = 0; p + 1 < points.size(); ++p) {
            const QPointF step = points[p + 1] - points[p];
            // A shorter step, as where a control point sits on an end point, has no usable
            // direction to measure a turn from.
            if (length(step) > 1e-9)
                steps[count++] = step;
        }
    }

    // Total absolute turning: how far the curve's direction can swing.
    double turning() const {
        double total = 0;
        for (std::size_t i = 0; i + 1 < count; ++i)
            total += std::abs(std::atan2(cross(steps[i], steps[i + 1]), QPointF::dotProduct(steps[i], steps[i + 1])));
        return total;
    }

    // At least the turning however its arc tangents round, without them: a turn of less than a right angle is at
    // most its tangent, and none is more than pi.
    double turningBound() const {
        double total = 0;
        for (std::size_t i = 0; i + 1 < count; ++i) {
            const double along = QPointF::dotProduct(steps[i], steps[i + 1]);
            total += along > 0 ? std::abs(cross(steps[i], steps[i + 1])) / along : 4;
        }
        return total * (1 + 1e-9);
    }

    std::array<QPointF, 3> steps;
    std::size_t count = 0;
};

QPointF bezier(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t) {
    const double s = 1 - t;
    return p0 * (s * s * s) + p1 * (3 * s * s * t) + p2 * (3 * s * t * t) + p3 * (t * t * t);
}

class Flattener {
public:
    explicit Flattener(double tolerance) : m_tolerance(tolerance) {}

    void moveTo(QPointF p) {
        finish(false);
        m_points.append(p);
        m_corners.append(true);
    }

    void lineTo(QPointF p) { add(p, true); }

    void quadTo(QPointF control, QPointF end) {
        const QPointF last = lastPoint();
        // The same curve as a cubic: each control point lies two thirds of the way from an end
        // point to the quadratic's control.
        cubicTo(last + (control - last) * (2.0 / 3), end + (control - end) * (2.0 / 3), end);
    }

    void cubicTo(QPointF c1, QPointF c2, QPointF end) {
        const QPointF start = lastPoint();
        const QPointF a = start - 2 * c1 + c2;
        const QPointF b = c1 - 2 * c2 + end;
        const double bend = std::max(length(a), length(b));
        // The second derivative is at most 6 * bend, and a chord over 1/n of the curve strays by
        // at most an eighth of that over n², hence 6 / 8 = 0.75. A bend of 6 with a tolerance of
        // 0.05 gives sqrt(90), about 9.5, so 10 pieces.
        const double forFlatness = std::sqrt(bend * 0.75 / m_tolerance);
        // Most curves need more pieces for flatness than for turning; the bound shows so without arc tangents.
        const ControlSteps steps({start, c1, c2, end});
        // Where even the bound asks for fewer pieces than flatness does, the exact turning cannot
        // raise the count, so 0 stands in for it. A turning of 90 degrees asks for about 36
        // pieces.
        const double forTurning =
            steps.turningBound() / turnPerPiece < std::ceil(forFlatness) ? 0 : steps.turning() / turnPerPiece;
        const int count = pieceCount(std::ceil(std::max(forFlatness, forTurning)), maximumPieces);
        // The start is already in the line, so sampling begins at 1. At the last step t is exactly
        // 1, which lands on the end point, the one sample flagged as a corner.
        for (int i = 1; i <= count; ++i)
            add(bezier(start, c1, c2, end, double(i) / count), i == count);
    }

    void close() {
        if (m_points.isEmpty())
            return;
        add(m_points.front(), true);
        // The count includes the return to the start: a triangle has 4 entries and is closed, a
        // line out and back has 3 and stays open.
        finish(m_points.size() > 3);
    }

    QList<Polyline> finished() {
        finish(false);
        return std::move(m_lines);
    }

private:
    // The origin is a mere placeholder where no subpath has begun: add() drops whatever is
    // computed from it.
    QPointF lastPoint() const { return m_points.isEmpty() ? QPointF() : m_points.back(); }

    void add(QPointF p, bool corner) {
        if (m_points.isEmpty())
            return;
        const QPointF last = m_points.back();
        if (std::abs(p.x() - last.x()) <= mergeDistance && std::abs(p.y() - last.y()) <= mergeDistance) {
            // The earlier point keeps its place, but a corner merged into it must still be joined
            // as one.
            m_corners.back() = m_corners.back() || corner;
            return;
        }
        m_points.append(p);
        m_corners.append(corner);
    }

    void finish(bool closed) {
        // A lone point has no piece to give a direction, so it is dropped.
        if (m_points.size() > 1) {
            Polyline line;
            line.points = std::move(m_points);
            line.isCorner = std::move(m_corners);
            line.isClosed = closed;
            line.measure();
            m_lines.append(std::move(line));
        }
        // Moved-from lists have no specified content; clearing them gives the next subpath an
        // empty start.
        m_points.clear();
        m_corners.clear();
    }

    double m_tolerance;
    QList<QPointF> m_points;
    QList<bool> m_corners;
    QList<Polyline> m_lines;
};

} // namespace

QList<Polyline> Polyline::flattening(const Path &path, double tolerance) {
    Flattener flattener(tolerance);
    for (const Path::Element &element : path.elements()) {
        const std::span<const QPointF> p = element.points();
        switch (element.type()) {
        case Path::ElementType::move:
            flattener.moveTo(p[0]);
            break;
        case Path::ElementType::line:
            flattener.lineTo(p[0]);
            break;
        case Path::ElementType::quadCurve:
            flattener.quadTo(p[0], p[1]);
            break;
        case Path::ElementType::cubicCurve:
            flattener.cubicTo(p[0], p[1], p[2]);
            break;
        case Path::ElementType::close:
            flattener.close();
            break;
        }
    }
    return flattener.finished();
}

void Polyline::subdivide(double every) {
    if (!(every > 0) || points.isEmpty())
        return;
    QList<QPointF> finer{points.front()};
    QList<bool> finerCorners{isCorner.front()};
    for (qsizetype k = 1; k < points.size(); ++k) {
        const QPointF from = points[k - 1];
        const QPointF step = points[k] - from;
        // A piece 10 long with `every` at 4 gives ceil(2.5) = 3 parts, so points are inserted at
        // one and two thirds.
        const int parts = pieceCount(std::ceil(distance(from, points[k]) / every), maximumPieces);
        for (int j = 1; j < parts; ++j) {
            finer.append(from + step * (double(j) / parts));
            finerCorners.append(false);
        }
        // The original point is copied rather than computed, so it keeps its exact place and flag.
        finer.append(points[k]);
        finerCorners.append(isCorner[k]);
    }
    points = std::move(finer);
    isCorner = std::move(finerCorners);
    measure();
}

void Polyline::measure() {
    // At least one entry remains even without points, because length() reads the last one.
    lengths.resize(std::max<qsizetype>(points.size(), 1));
    lengths[0] = 0;
    for (qsizetype k = 1; k < points.size(); ++k)
        lengths[k] = lengths[k - 1] + distance(points[k - 1], points[k]);
}

} // namespace vorla
