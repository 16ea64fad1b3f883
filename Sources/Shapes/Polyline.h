#pragma once

#include <QList>
#include <QPointF>

namespace vorla {

class Path;

// One subpath of a centre line, flattened into straight pieces and measured by length.
// Invariants: `isCorner` has one flag per point; `lengths` has one cumulative length per point
// (`lengths[0]` is 0), and a polyline without points still has the single entry 0.
struct Polyline {
    // The flattening tolerance every stroke of the system is outlined and measured with.
    static constexpr double strokeTolerance = 0.05;

    QList<QPointF> points;
    // True where the centre line has a corner that the join applies to; false for points sampled
    // inside a curve or inserted by subdivision.
    QList<bool> isCorner;
    bool isClosed = false;
    QList<double> lengths{0.0};

    // The subpaths of a path with more than one distinct point, curves sampled finely enough that no
    // piece strays more than about `tolerance` from the curve or turns by more than 2.5 degrees.
    static QList<Polyline> flattening(const Path &path, double tolerance);

    double length() const { return lengths.back(); }

    // Splits every piece longer than `every` into equal parts (at most 1000 per piece); the inserted
    // points are not corners.
    void subdivide(double every);
    // Recomputes `lengths` from the points.
    void measure();

    bool operator==(const Polyline &) const = default;
};

} // namespace vorla
