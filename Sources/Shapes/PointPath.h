#pragma once

#include "Shapes/PathPoint.h"

#include <QList>
#include <QPointF>
#include <QSet>

#include <optional>

class QTransform;

namespace vorla {

class Path;

// A pen path: points in drawing order, open or closed. Segment i is the cubic from point i to the next point,
// point 0 following the last. The points are not checked: a path may be empty, hold coincident points or
// handles on their anchors; degenerate geometry gives plain, unrounded results and never fails.
//
// The editing operations change the path in place and touch no point but the ones they name and, where a
// curve must keep its shape, their neighbours. Indices that must be valid are the caller's to check (an
// invalid one is a programming error); sets of indices ignore indices outside the points.
struct PointPath {
    // A control this close to its end, or a point this close to another, counts as the same place.
    static constexpr double samePlaceTolerance = 1e-6;

    // Which handle of a point an operation moves.
    enum class Handle { in, out };

    // A cubic Bézier; straight when each control lies within 1e-6 of its end, so a handle on its anchor
    // counts as no handle.
    struct Segment {
        QPointF start;
        QPointF control1;
        QPointF control2;
        QPointF end;
        bool isStraight = false;

        // Not clamped: t outside 0...1 extends the line or curve.
        QPointF point(double t) const;
        // The parameter in 0...1 of the segment point nearest the location: exact for a line, sampled and
        // refined for a curve.
        double nearestParameter(QPointF location) const;
        // The parameters where the segment crosses the line x = value (vertical) or y = value, ascending.
        QList<double> parameters(double crossing, bool vertical) const;
        // One cubic from a's start to b's end following both segments, by least squares with the ends fixed
        // and the sample parameters refined; none when the samples give no unique fit.
        static std::optional<Segment> fitted(const Segment &a, const Segment &b);

        friend bool operator==(const Segment &a, const Segment &b);
    };

    // The place on a path nearest a location.
    struct Nearest {
        qsizetype segment = 0;
        double t = 0;
        QPointF point;
        double distance = 0;
    };

    QList<PathPoint> points;
    bool isClosed = false;

    PointPath() = default;
    PointPath(QList<PathPoint> points, bool isClosed) : points(std::move(points)), isClosed(isClosed) {}
    // The first subpath of a platform path: curves become handles, a quadratic raised to a cubic, a closing
    // point that repeats the first one dropped, mirroring inferred, no corner radii.
    explicit PointPath(const Path &path);

    // The fewest points a path may keep: 3 closed, 2 open.
    qsizetype minimumCount() const { return isClosed ? 3 : 2; }
    qsizetype segmentCount() const;
    // The segment leaving point index (0 <= index < count of points).
    Segment segment(qsizetype index) const;

    // Positions and handles mapped through the transform, corner radii multiplied by radiusScale.
    PointPath applying(const QTransform &transform, double radiusScale) const;
    // The drawn path. With roundingCorners, a point with a corner radius between two straight segments is cut
    // by a circular arc, never eating more than half of the shorter edge.
    Path cgPath(bool roundingCorners = true) const;

    // The nearest place on the drawn segments (an open path's closing segment is not drawn); none without
    // segments. Ties keep the lower segment.
    std::optional<Nearest> nearest(QPointF location) const;
    // Inserts a point on the segment at t without changing the drawn curve; gives its index.
    qsizetype split(qsizetype segment, double t);
    // The path without those points, each neighbour pair reshaped to follow the curve that was there; none
    // when fewer than minimumCount() points would remain.
    std::optional<PointPath> removing(const QSet<qsizetype> &indices) const;
    // Translates the points with their handles.
    void move(const QSet<qsizetype> &indices, QPointF vector);
    // Places one handle; the other follows the point's coupling unless independent, which also uncouples it.
    void moveHandle(Handle handle, qsizetype index, QPointF location, bool independent);
    // The pen's drag after placing a point: mirrored handles with handleOut at the location; the ends of an
    // open path get no outer handle.
    void bend(qsizetype index, QPointF toward);
    // Pulls handleOut to the location, handleIn mirrored or removed; at the point itself the point is sharpened.
    void pullOut(qsizetype index, QPointF toward, bool mirrored);
    // Removes both handles; the corner radius stays.
    void sharpen(qsizetype index);
    // Drags a segment so that its point at t (clamped to 0.1...0.9) moves by the vector; the opposite handles
    // follow their points' coupling.
    void bend(qsizetype segment, double at, QPointF by);
    // Applies a style, adding tangent handles to a corner that needs them.
    void setStyle(PathPoint::Style style, const QSet<qsizetype> &indices);

    friend bool operator==(const PointPath &a, const PointPath &b) = default;

private:
    // Lowers a point's mirroring to the coupling its handles still show.
    void loosenMirroring(qsizetype index);
    // Handles along the line from the previous to the next point, a third of each distance long.
    void addHandles(qsizetype index);
    // Puts the handle opposite `moved` where the point's coupling wants it.
    void followCoupling(qsizetype index, Handle moved, PathPoint::Mirroring coupling);
};

size_t qHash(const PointPath &path, size_t seed = 0) noexcept;
size_t qHash(const PointPath::Segment &segment, size_t seed = 0) noexcept;

} // namespace vorla
