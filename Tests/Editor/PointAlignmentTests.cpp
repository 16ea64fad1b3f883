/*
 * Checks aligning and distributing the selected points of a path. Both functions take a path and a
 * set of indices and return a changed copy, or nothing when there is too little to work on,
 * nothing would change or a selected position is not finite. Paths are built with handles at a
 * fixed offset from their points, so reading the positions back also shows whether the handles
 * moved along.
 */
#include "Editor/PointAlignment.h"

#include <gtest/gtest.h>

#include <limits>

namespace vorla {
namespace {

// Points at the given positions, each with handles 1 point to its left and right.
PointPath pathThrough(const QList<QPointF> &positions, bool closed = false) {
    // The fixed offset is what handleCheckedPositions relies on; changing it here means changing
    // it there too.
    QList<PathPoint> points;
    for (QPointF position : positions)
        points.append(PathPoint(position, position - QPointF(1, 0), position + QPointF(1, 0)));
    return PointPath(points, closed);
}

QList<QPointF> handleCheckedPositions(const PointPath &path) {
    QList<QPointF> result;
    for (const PathPoint &point : path.points) {
        result.append(point.position);
        // Handles travel with their point.
        EXPECT_EQ(point.handleIn, std::optional(point.position - QPointF(1, 0)));
        EXPECT_EQ(point.handleOut, std::optional(point.position + QPointF(1, 0)));
    }
    return result;
}

// An alignment changes one coordinate and keeps the other. For center, x runs from 0 to 30 and the
// three points go to 15; for middle, y runs from 0 to 40 and they go to 20.
TEST(PointAlignment, AlignsTheSelectedPointsOnTheirBounds) {
    const PointPath path = pathThrough({{0, 0}, {10, 40}, {30, 20}, {50, 50}});
    struct Case {
        Align align;
        QList<QPointF> expected;
    };
    // Points 0, 1 and 2 selected: x from 0 to 30, y from 0 to 40; point 3 stays.
    const Case cases[] = {
        {Align::left, {{0, 0}, {0, 40}, {0, 20}, {50, 50}}},
        {Align::center, {{15, 0}, {15, 40}, {15, 20}, {50, 50}}},
        {Align::right, {{30, 0}, {30, 40}, {30, 20}, {50, 50}}},
        {Align::top, {{0, 0}, {10, 0}, {30, 0}, {50, 50}}},
        {Align::middle, {{0, 20}, {10, 20}, {30, 20}, {50, 50}}},
        {Align::bottom, {{0, 40}, {10, 40}, {30, 40}, {50, 50}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(Align::Value(c.align)));
        const std::optional<PointPath> result = aligning(path, {0, 1, 2}, c.align);
        ASSERT_TRUE(result);
        EXPECT_EQ(handleCheckedPositions(*result), c.expected);
        EXPECT_EQ(result->isClosed, path.isClosed);
    }
}

TEST(PointAlignment, RefusesTooFewPointsAndNoChange) {
    // Points 0 and 1 share x = 0, so left and center would both leave them in place. They differ
    // in y, which is why top still has something to do.
    const PointPath path = pathThrough({{0, 0}, {0, 40}, {30, 20}});
    EXPECT_FALSE(aligning(path, {1}, Align::left));
    // Indices are filtered before they are counted: with three points in the path, only 1 is valid
    // here, and a single point has nothing to align with.
    EXPECT_FALSE(aligning(path, {1, 3, -1, 99}, Align::left)) << "one valid index";
    EXPECT_FALSE(aligning(path, {}, Align::left));
    EXPECT_FALSE(aligning(path, {0, 1}, Align::left)) << "already on one line";
    EXPECT_FALSE(aligning(path, {0, 1}, Align::center));
    EXPECT_TRUE(aligning(path, {0, 1, 7}, Align::top)) << "out-of-range indices are ignored";
    EXPECT_FALSE(aligning(PointPath(), {0, 1}, Align::left));
}

// A NaN would spread through the bounds into the other selected points, so the whole operation is
// refused instead of skipping the bad one.
TEST(PointAlignment, RefusesPositionsThatAreNotFinite) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const PointPath path = pathThrough({{0, 0}, {nan, 4}, {30, 20}});
    EXPECT_FALSE(aligning(path, {0, 1, 2}, Align::left));
    EXPECT_FALSE(distributing(path, {0, 1, 2}, Distribute::horizontally));
    // An unselected bad point is left alone.
    EXPECT_TRUE(aligning(path, {0, 2}, Align::left));
}

TEST(PointAlignment, DistributesEvenlyBetweenTheOutermost) {
    struct Case {
        const char *name;
        QList<QPointF> points;
        QSet<qsizetype> selected;
        Distribute distribute;
        std::optional<QList<QPointF>> expected;
    };
    // The outermost points stay and the others are spaced evenly by position. In the vertical case
    // y is 0, 10, 30 and 90 in order, so the step is 90 / 3 = 30 and the inner two go to 30 and
    // 60. At least three valid points are needed: of 0, 2, 5 and -2, two lie outside the path and
    // two remain.
    const Case cases[] = {
        {"middleMovesTo20",
         {{0, 0}, {10, 5}, {40, 9}},
         {0, 1, 2},
         Distribute::horizontally,
         QList<QPointF>{{0, 0}, {20, 5}, {40, 9}}},
        {"orderByCoordinateNotIndex",
         {{40, 0}, {0, 5}, {10, 9}},
         {0, 1, 2},
         Distribute::horizontally,
         QList<QPointF>{{40, 0}, {0, 5}, {20, 9}}},
        {"vertically",
         {{7, 0}, {8, 90}, {9, 10}, {1, 30}},
         {0, 1, 2, 3},
         Distribute::vertically,
         QList<QPointF>{{7, 0}, {8, 90}, {9, 30}, {1, 60}}},
        {"unselectedStays",
         {{0, 0}, {10, 0}, {40, 0}, {1, 1}},
         {0, 1, 2},
         Distribute::horizontally,
         QList<QPointF>{{0, 0}, {20, 0}, {40, 0}, {1, 1}}},
        {"alreadyEven", {{0, 0}, {20, 0}, {40, 0}}, {0, 1, 2}, Distribute::horizontally, std::nullopt},
        {"twoPoints", {{0, 0}, {10, 0}, {40, 0}}, {0, 2}, Distribute::horizontally, std::nullopt},
        {"twoValidOfFour", {{0, 0}, {10, 0}, {40, 0}}, {0, 2, 5, -2}, Distribute::horizontally, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PointPath> result = distributing(pathThrough(c.points), c.selected, c.distribute);
        // Has to be an ASSERT: it stops a mismatch here, before the expected value is read below.
        ASSERT_EQ(result.has_value(), c.expected.has_value());
        if (result) {
            EXPECT_EQ(handleCheckedPositions(*result), *c.expected);
        }
    }
}

} // namespace
} // namespace vorla
