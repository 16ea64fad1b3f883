/*
 * Works out new positions for the selected points of a path and returns a changed copy, or none.
 * Both operations first reduce the selection to valid, sorted indices, then measure on the
 * original path and move points only in the copy, so no move affects the measuring of the next. A
 * last comparison turns a result without change into none.
 */
#include "Editor/PointAlignment.h"

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

// The valid indices in ascending order, or none when a selected position is not finite.
std::optional<QList<qsizetype>> validIndices(const PointPath &path, const QSet<qsizetype> &indices) {
    QList<qsizetype> kept;
    for (qsizetype index : indices) {
        // The range check comes before the point is read, since a selection may hold indices past
        // the end of the path.
        if (index < 0 || index >= path.points.size())
            continue;
        const QPointF position = path.points[index].position;
        if (!std::isfinite(position.x()) || !std::isfinite(position.y()))
            return std::nullopt;
        kept.append(index);
    }
    // A QSet has no fixed order, so sorting makes the outcome the same from run to run.
    std::ranges::sort(kept);
    return kept;
}

std::optional<PointPath> changedOrNone(const PointPath &result, const PointPath &path) {
    if (result == path)
        return std::nullopt;
    return result;
}

} // namespace

std::optional<PointPath> aligning(const PointPath &path, const QSet<qsizetype> &indices, Align align) {
    const std::optional<QList<qsizetype>> kept = validIndices(path, indices);
    if (!kept || kept->size() < 2)
        return std::nullopt;
    // The extent starts from a real point and not from 0, which would wrongly count as an edge
    // when all points lie on one side of it.
    const QPointF firstPosition = path.points[kept->front()].position;
    double minX = firstPosition.x(), maxX = minX, minY = firstPosition.y(), maxY = minY;
    for (qsizetype index : *kept) {
        const QPointF position = path.points[index].position;
        minX = std::min(minX, position.x());
        maxX = std::max(maxX, position.x());
        minY = std::min(minY, position.y());
        maxY = std::max(maxY, position.y());
    }
    PointPath result = path;
    for (qsizetype index : *kept) {
        const QPointF position = path.points[index].position;
        QPointF by;
        switch (align) {
        case Align::left:
            by = {minX - position.x(), 0};
            break;
        // The middle of the extent, not the average of the points: x values of 10, 20 and 60 meet
        // at (10 + 60) / 2 = 35, with shifts of 25, 15 and -25.
        case Align::center:
            by = {(minX + maxX) / 2 - position.x(), 0};
            break;
        case Align::right:
            by = {maxX - position.x(), 0};
            break;
        case Align::top:
            by = {0, minY - position.y()};
            break;
        case Align::middle:
            by = {0, (minY + maxY) / 2 - position.y()};
            break;
        case Align::bottom:
            by = {0, maxY - position.y()};
            break;
        }
        result.move({index}, by);
    }
    return changedOrNone(result, path);
}

std::optional<PointPath> distributing(const PointPath &path, const QSet<qsizetype> &indices, Distribute distribute) {
    std::optional<QList<qsizetype>> kept = validIndices(path, indices);
    if (!kept || kept->size() < 3)
        return std::nullopt;
    const bool horizontally = distribute == Distribute::horizontally;
    auto coordinate = [&](qsizetype index) {
        const QPointF position = path.points[index].position;
        return horizontally ? position.x() : position.y();
    };
    // The indices are already ascending and the sort is stable, so points at the same coordinate
    // follow each other by index.
    std::ranges::stable_sort(*kept, {}, coordinate);
    const double first = coordinate(kept->front());
    const double last = coordinate(kept->back());
    const qsizetype count = kept->size();
    PointPath result = path;
    for (qsizetype place = 0; place < count; ++place) {
        const qsizetype index = (*kept)[place];
        // The place in the sorted order sets the target. For 0, 10 and 100 the step is 100 / 2 =
        // 50, so the middle point moves by 40 and the outer two stay. At least three points are
        // left here, so count - 1 is never 0.
        const double shift = first + (last - first) / double(count - 1) * double(place) - coordinate(index);
        result.move({index}, horizontally ? QPointF(shift, 0) : QPointF(0, shift));
    }
    return changedOrNone(result, path);
}

} // namespace vorla
