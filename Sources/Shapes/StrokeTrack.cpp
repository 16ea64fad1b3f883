/*
 * Measures a centre line by arc length and converts both ways between a fraction of that length
 * and a place on it. The constructor flattens the path and sums the subpath lengths into the
 * total; point() walks from a fraction down to one straight piece, and nearest() tries the pieces
 * in order, adding up the lengths of the subpaths it has passed.
 */
#include "Shapes/StrokeTrack.h"

#include "Platform/Path.h"

#include <algorithm>
#include <cmath>

namespace vorla {

StrokeTrack::StrokeTrack(const Path &centreLine) : lines(Polyline::flattening(centreLine, Polyline::strokeTolerance)) {
    for (const Polyline &line : lines)
        total += line.length();
}

StrokeTrack::Place StrokeTrack::point(double fraction) const {
    if (lines.isEmpty())
        return {QPointF(0, 0), QPointF(0, 1)};
    // A fraction that is NaN fails the comparison and becomes 0. With subpaths of 10 and 30, a
    // fraction of 0.5 gives 20, which passes the first and leaves 10 on the second.
    double target = total * (fraction > 0 ? std::min(fraction, 1.0) : 0.0);
    const Polyline *line = &lines.back();
    for (const Polyline &candidate : lines) {
        // The last subpath takes whatever is left, so rounding in the subtractions cannot run past
        // the end.
        if (&candidate == &lines.back() || target <= candidate.length()) {
            line = &candidate;
            break;
        }
        target -= candidate.length();
    }
    const qsizetype lastPiece = line->points.size() - 2;
    qsizetype i = 0;
    while (i < lastPiece && !(line->lengths[i + 1] >= target))
        ++i;
    const QPointF p = line->points[i];
    const QPointF step = line->points[i + 1] - p;
    const double run = line->lengths[i + 1] - line->lengths[i];
    const double t = run > 1e-12 ? std::clamp((target - line->lengths[i]) / run, 0.0, 1.0) : 0.0;
    const double stepLength = std::max(std::hypot(step.x(), step.y()), 1e-12);
    return {p + step * t, QPointF(-step.y(), step.x()) / stepLength};
}

std::optional<StrokeTrack::Nearest> StrokeTrack::nearest(QPointF location) const {
    if (isEmpty())
        return std::nullopt;
    std::optional<Nearest> best;
    double done = 0;
    for (const Polyline &line : lines) {
        for (qsizetype k = 0; k + 1 < line.points.size(); ++k) {
            const QPointF h = line.points[k + 1] - line.points[k];
            const double squared = QPointF::dotProduct(h, h);
            const double m = squared > 1e-12
                                 ? std::clamp(QPointF::dotProduct(location - line.points[k], h) / squared, 0.0, 1.0)
                                 : 0.0;
            const QPointF offset = line.points[k] + m * h - location;
            const double distance = std::hypot(offset.x(), offset.y());
            // Ties keep the earlier piece, and a distance that is not finite never becomes the
            // best.
            if (!std::isfinite(distance) || (best && !(distance < best->distance)))
                continue;
            const double along = done + line.lengths[k] + m * (line.lengths[k + 1] - line.lengths[k]);
            best = Nearest{along / total, distance};
        }
        done += line.length();
    }
    return best;
}

} // namespace vorla
