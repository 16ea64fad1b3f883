#include "Shapes/FilledArea.h"

#include "Shapes/Polyline.h"

#include <QPainterPath>

#include <cmath>

namespace vorla::FilledArea {

namespace {

QPainterPath clippable(const Path &path) {
    QPainterPath result;
    result.setFillRule(Qt::WindingFill);
    for (const Polyline &line : Polyline::flattening(path, Polyline::strokeTolerance)) {
        result.moveTo(line.points.front());
        for (qsizetype i = 1; i < line.points.size(); ++i)
            result.lineTo(line.points[i]);
        result.closeSubpath();
    }
    return result;
}

double edgeLength(const QPolygonF &contour, qsizetype k) {
    const QPointF step = contour[k + 1] - contour[k];
    return std::sqrt(step.x() * step.x() + step.y() * step.y());
}

// The clipper's contours are meant under the even-odd rule and may run either way round. A contour inside an
// odd number of others bounds a hole, so it must run against those with even depths.
Path withWindingContours(const QPainterPath &evenOdd) {
    const QList<QPolygonF> contours = evenOdd.toSubpathPolygons();
    Path result;
    for (qsizetype i = 0; i < contours.size(); ++i) {
        const QPolygonF &contour = contours[i];
        if (contour.size() < 3)
            continue;
        // The middle of the longest edge: a vertex may touch a neighbouring contour.
        qsizetype longest = 0;
        for (qsizetype k = 1; k + 1 < contour.size(); ++k) {
            if (edgeLength(contour, k) > edgeLength(contour, longest))
                longest = k;
        }
        const QPointF probe = (contour[longest] + contour[longest + 1]) / 2;
        int depth = 0;
        for (qsizetype j = 0; j < contours.size(); ++j)
            depth += j != i && contours[j].containsPoint(probe, Qt::OddEvenFill) ? 1 : 0;
        double twiceArea = 0;
        for (qsizetype k = 0; k < contour.size(); ++k) {
            const QPointF a = contour[k];
            const QPointF b = contour[(k + 1) % contour.size()];
            twiceArea += a.x() * b.y() - a.y() * b.x();
        }
        const bool forward = (twiceArea > 0) == (depth % 2 == 0);
        const qsizetype last = contour.size() - 1;
        result.moveTo(forward ? contour.front() : contour.back());
        for (qsizetype k = 1; k <= last; ++k)
            result.lineTo(forward ? contour[k] : contour[last - k]);
        result.closeSubpath();
    }
    return result;
}

} // namespace

Path united(const Path &a, const Path &b) {
    return withWindingContours(clippable(a).united(clippable(b)));
}

Path intersected(const Path &a, const Path &b) {
    return withWindingContours(clippable(a).intersected(clippable(b)));
}

Path subtracted(const Path &a, const Path &b) {
    return withWindingContours(clippable(a).subtracted(clippable(b)));
}

Path normalized(const Path &path) {
    return withWindingContours(clippable(path).simplified());
}

} // namespace vorla::FilledArea
