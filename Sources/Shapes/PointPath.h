#pragma once

#include "Shapes/PathPoint.h"

#include <QList>
#include <QPointF>

#include <optional>

class QTransform;

namespace vorla {

class Path;

// A pen path: points in drawing order, open or closed. Segment i is the cubic from point i to the next point,
// point 0 following the last. The points are not checked: a path may be empty, hold coincident points or
// handles on their anchors; degenerate geometry gives plain, unrounded results and never fails.
struct PointPath {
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

        friend bool operator==(const Segment &a, const Segment &b);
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

    friend bool operator==(const PointPath &a, const PointPath &b) = default;
};

size_t qHash(const PointPath &path, size_t seed = 0) noexcept;
size_t qHash(const PointPath::Segment &segment, size_t seed = 0) noexcept;

} // namespace vorla
