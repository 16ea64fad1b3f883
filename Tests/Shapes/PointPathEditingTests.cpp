/*
 * Exercises the queries and edits of PointPath: nearest points, crossings, splitting, removing,
 * moving, bending and styling. Tests typically build a small path, apply one edit and compare the
 * result with a written-out path through pathsNear, using tolerance 0 where the arithmetic is
 * exact. Where no simple closed form is at hand, such as for nearest points on a curve or a fitted
 * cubic, the result is measured against dense samples instead, partly through largestGap. Edits
 * change the path in place, except removing, which leaves it alone and returns an optional copy.
 * Table-driven tests trace each row, so a failure tells which case broke.
 */
#include "PenPathTesting.h"

#include "Shapes/PointPath.h"

#include <QRandomGenerator>

#include <cmath>

namespace vorla {
namespace {

using Mirroring = PathPoint::Mirroring;
using Style = PathPoint::Style;
using Handle = PointPath::Handle;
using test::corner;
using test::pathsNear;
using test::smooth;

// One cubic from (0, 0) to (80, 0) with controls (0, 40) and (80, 40), bulging to y = 30 at t = 0.5:
//     .--------.
//    /          \  (drawn with y up)
// (0,0)        (80,0)
PointPath arch() {
    // At t = 0.5 each control weighs 3/8, so y = 0.75 * 40 = 30. In general y = 120 * t * (1 - t),
    // which gives the expected values of the crossing and bending tests.
    return PointPath(
        {PathPoint(QPointF(0, 0), std::nullopt, QPointF(0, 40)), PathPoint(QPointF(80, 0), QPointF(80, 40))}, false);
}

// Segment 3 is the closing one, from (0, side) back to (0, 0).
PointPath squarePath(double side) {
    return PointPath({corner(0, 0), corner(side, 0), corner(side, side), corner(0, side)}, true);
}

// An S of two smooth cubics through three points, with outer handles on both ends.
PointPath wave() {
    // The middle point's handles mirror each other, while those of either end do not line up. The
    // outer handles are not drawn, as the path is open.
    return PointPath(
        {smooth(0, 0, {-10, -10}, {10, 30}), smooth(60, 20, {-20, 0}, {20, 0}), smooth(120, 0, {-10, -30}, {10, 10})},
        false);
}

double distance(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// How far the drawn curve of `path` strays from `reference`, measured both ways on dense samples.
double largestGap(const PointPath &path, const PointPath &reference) {
    double gap = 0;
    // One direction is not enough: a path covering only half of the reference lies on it
    // everywhere, and only the samples taken from the reference reveal the missing half.
    for (const auto &[from, to] : {std::pair{&path, &reference}, std::pair{&reference, &path}}) {
        for (qsizetype index = 0; index < from->segmentCount(); ++index) {
            // 201 samples per segment, both ends included. The result of nearest is dereferenced
            // unchecked, so both paths need at least one segment.
            for (int step = 0; step <= 200; ++step)
                gap = std::max(gap, to->nearest(from->segment(index).point(step / 200.0))->distance);
        }
    }
    return gap;
}

TEST(PointPathSegment, NearestParameterOnALine) {
    // A straight segment repeats its ends as controls. (3, 5) projects to x = 3 of 10, hence 0.3,
    // while the projections at -5 and 20 fall outside and are held at the ends, 0 and 1.
    const PointPath::Segment line{QPointF(0, 0), QPointF(0, 0), QPointF(10, 0), QPointF(10, 0), true};
    EXPECT_DOUBLE_EQ(line.nearestParameter(QPointF(3, 5)), 0.3);
    EXPECT_EQ(line.nearestParameter(QPointF(-5, 1)), 0);
    EXPECT_EQ(line.nearestParameter(QPointF(20, 0)), 1);
    // A segment of zero length has no direction to project on; the answer must be 0, not the NaN
    // of a division by its length.
    const PointPath::Segment dot{QPointF(2, 2), QPointF(2, 2), QPointF(2, 2), QPointF(2, 2), true};
    EXPECT_EQ(dot.nearestParameter(QPointF(5, 5)), 0);
}

TEST(PointPathSegment, NearestParameterOnACurveMatchesADenseSearch) {
    // The controls pull to opposite sides, so the distance to a location can have several local
    // minima, and a search that settles in the wrong one shows up below.
    const PointPath::Segment curve{QPointF(0, 0), QPointF(10, 90), QPointF(120, -40), QPointF(100, 50), false};
    // The fixed seed yields the same locations on each run, so a failure can be repeated.
    QRandomGenerator random(3);
    for (int sample = 0; sample < 200; ++sample) {
        // x runs from -30 to 130 and y from -60 to 100, which also covers locations beyond both
        // ends of the curve.
        const QPointF location(random.bounded(160.0) - 30, random.bounded(160.0) - 60);
        double closest = std::numeric_limits<double>::infinity();
        for (int step = 0; step <= 20000; ++step)
            closest = std::min(closest, distance(curve.point(step / 20000.0), location));
        const double t = curve.nearestParameter(location);
        SCOPED_TRACE(test::printed(location));
        EXPECT_GE(t, 0);
        EXPECT_LE(t, 1);
        // Distances are compared rather than parameters, because two far apart places on the curve
        // can be equally near.
        EXPECT_NEAR(distance(curve.point(t), location), closest, 1e-3);
    }
}

TEST(PointPathSegment, CrossingsOfALine) {
    const PointPath::Segment slope{QPointF(0, 0), QPointF(0, 0), QPointF(10, 20), QPointF(10, 20), true};
    // The flag selects the coordinate: true looks for x = 5, halfway to 10, and false for y = 5, a
    // quarter of the way to 20. A value the line does not reach gives an empty list.
    EXPECT_EQ(slope.parameters(5, true), QList<double>{0.5});
    EXPECT_EQ(slope.parameters(5, false), QList<double>{0.25});
    EXPECT_EQ(slope.parameters(30, false), QList<double>{});
    // This line lies on y = 5 along its whole length, so there is no single crossing to report and
    // the list is empty.
    const PointPath::Segment level{QPointF(0, 5), QPointF(0, 5), QPointF(10, 5), QPointF(10, 5), true};
    EXPECT_EQ(level.parameters(5, false), QList<double>{});

    const PointPath::Segment curve = arch().segment(0);
    // Touches y = 0 at both ends: 0 first, and 1 exactly at the last sample.
    EXPECT_EQ(curve.parameters(0, false), (QList<double>{0, 1}));
    // x = 40 is reached exactly at the middle sample, which is reported once.
    EXPECT_EQ(curve.parameters(40, true), QList<double>{0.5});
    // The arch peaks at y = 30, so 31 is missed.
    EXPECT_EQ(curve.parameters(31, false), QList<double>{});

    // 120 * t * (1 - t) = 20 gives t of about 0.211 and 0.789, which must come back in ascending
    // order.
    const QList<double> crossings = curve.parameters(20, false);
    ASSERT_EQ(crossings.size(), 2);
    EXPECT_LT(crossings[0], crossings[1]);
    for (const double t : crossings)
        EXPECT_NEAR(curve.point(t).y(), 20, 1e-6);
    // The arch is symmetric about x = 40, so the x values of its two crossings add up to 80.
    EXPECT_NEAR(curve.point(crossings[0]).x() + curve.point(crossings[1]).x(), 80, 1e-6);
}

TEST(PointPathNearest, FindsTheNearestDrawnSegment) {
    // Without a drawn segment there is no result, and that includes a lone point in a closed path.
    // Callers have to test the optional before using it.
    EXPECT_FALSE(PointPath().nearest(QPointF()));
    EXPECT_FALSE(PointPath({corner(1, 1)}, true).nearest(QPointF()));

    const auto found = PointPath({corner(0, 0), corner(100, 0)}, false).nearest(QPointF(50, -10));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->segment, 0);
    EXPECT_DOUBLE_EQ(found->t, 0.5);
    EXPECT_EQ(found->point, QPointF(50, 0));
    EXPECT_DOUBLE_EQ(found->distance, 10);

    // (40, 60) lies next to the line from the last point back to the first, which only a closed path draws;
    // the open path's two segments are equally far, and the lower one wins.
    PointPath corner3({corner(0, 0), corner(100, 0), corner(100, 100)}, false);
    const auto open = corner3.nearest(QPointF(40, 60));
    ASSERT_TRUE(open);
    EXPECT_EQ(open->segment, 0);
    EXPECT_DOUBLE_EQ(open->distance, 60);
    // Closing adds segment 2 along y = x, whose distance from (40, 60) is |40 - 60| / sqrt(2),
    // about 14.14 and well below 60.
    corner3.isClosed = true;
    const auto closed = corner3.nearest(QPointF(40, 60));
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->segment, 2);
    EXPECT_NEAR(closed->distance, 20 / std::sqrt(2), 1e-9);
}

TEST(PointPathSplit, SplitsALineWithAPlainPoint) {
    PointPath path = squarePath(100);
    // split returns the index of the inserted point, the segment's index plus one.
    EXPECT_EQ(path.split(0, 0.5), 1);
    EXPECT_TRUE(pathsNear(
        path, PointPath({corner(0, 0), corner(50, 0), corner(100, 0), corner(100, 100), corner(0, 100)}, true)));
    PointPath closing = squarePath(100);
    // A split of the closing segment appends the new point at index 4 instead of wrapping to 0. A
    // quarter of the way from (0, 100) to (0, 0) is (0, 75).
    EXPECT_EQ(closing.split(3, 0.25), 4);
    EXPECT_TRUE(pathsNear(closing.points.last(), corner(0, 75)));
}

TEST(PointPathSplit, SplitsACurveWithoutChangingIt) {
    PointPath path = arch();
    EXPECT_EQ(path.split(0, 0.5), 1);
    // Repeated halving gives these numbers: the control polygon's midpoints are (0, 20), (40, 40)
    // and (80, 20), their midpoints (20, 30) and (60, 30), and the midpoint of those (40, 30). The
    // new handles both reach 20 units, so they mirror in angle and length.
    EXPECT_TRUE(pathsNear(
        path, PointPath({PathPoint(QPointF(0, 0), std::nullopt, QPointF(0, 20)),
                         PathPoint(QPointF(40, 30), QPointF(20, 30), QPointF(60, 30), Mirroring::angleAndLength),
                         PathPoint(QPointF(80, 0), QPointF(80, 20))},
                        false)));

    // The two new segments trace the old one over [0, 0.3] and [0.3, 1].
    PointPath uneven = wave();
    const qsizetype inserted = uneven.split(1, 0.3);
    EXPECT_EQ(inserted, 2);
    EXPECT_EQ(uneven.points[inserted].mirroring, uneven.points[inserted].inferredMirroring());
    // Splitting at 0.3 leaves the new handles on one line with lengths in the ratio 0.3 to 0.7, so
    // only the angle is mirrored.
    EXPECT_EQ(uneven.points[inserted].mirroring, Mirroring::angle);
    // Taken from a fresh wave, since uneven has already been changed.
    const PointPath::Segment original = wave().segment(1);
    for (int step = 0; step <= 10; ++step) {
        const double u = step / 10.0;
        EXPECT_TRUE(test::near(uneven.segment(1).point(u), original.point(0.3 * u), 1e-9));
        EXPECT_TRUE(test::near(uneven.segment(2).point(u), original.point(0.3 + 0.7 * u), 1e-9));
    }
    // Point 0 does not border segment 1 and has to stay exactly as it was.
    EXPECT_TRUE(pathsNear(uneven.points[0], wave().points[0], 0));
}

TEST(PointPathSplit, LoosensButNeverTightensTheNeighboursCoupling) {
    // Point 0's out-handle is halved by the split, so its mirrored handles become merely aligned.
    PointPath path({smooth(0, 0, {0, -40}, {0, 40}), smooth(80, 0, {0, 40}, {0, -40}, Mirroring::none)}, false);
    ASSERT_EQ(path.points[0].mirroring, Mirroring::angleAndLength);
    path.split(0, 0.5);
    EXPECT_EQ(path.points[0].mirroring, Mirroring::angle);
    // Point 2's in-handle is halved too. Its handles still line up, which inference would call
    // angle, but the none it was given must survive the split.
    EXPECT_EQ(path.points[2].mirroring, Mirroring::none);

    // A handle the neighbour did not have is not added.
    PointPath oneHandle({corner(0, 0), PathPoint(QPointF(80, 0), QPointF(80, 40))}, false);
    // The cubic's first control sits on the anchor (0, 0), and halving keeps it there, so no
    // handle is needed. The other control moves halfway to its anchor, from (80, 40) to (80, 20).
    oneHandle.split(0, 0.5);
    EXPECT_FALSE(oneHandle.points[0].handleOut);
    EXPECT_TRUE(test::near(*oneHandle.points[2].handleIn, QPointF(80, 20), 1e-12));
}

// A closed path needs three points and an open one two. A removal that would leave fewer returns
// an empty optional rather than a shorter path.
TEST(PointPathRemoving, KeepsAtLeastTheMinimumOfPoints) {
    const PointPath triangle({corner(0, 0), corner(10, 0), corner(0, 10)}, true);
    EXPECT_FALSE(triangle.removing({1}));
    EXPECT_FALSE(PointPath({corner(0, 0), corner(10, 0)}, false).removing({0}));
    EXPECT_FALSE(squarePath(10).removing({0, 1}));
    // Indices outside the points do not count.
    EXPECT_TRUE(pathsNear(*triangle.removing({7, -1}), triangle));
    const PointPath open(
        {smooth(0, 0, {-5, 0}, {5, 0}), corner(20, 0), corner(30, 0), corner(40, 0), smooth(50, 0, {-5, 0}, {5, 0})},
        false);
    // Even when no index matches, the returned copy of an open path loses the outer handles of its
    // ends, though the coupling of those points stays. The closed triangle above comes back as it
    // was.
    const auto same = open.removing({7});
    ASSERT_TRUE(same);
    PointPath expected = open;
    expected.points.first().handleIn.reset();
    expected.points.last().handleOut.reset();
    EXPECT_TRUE(pathsNear(*same, expected));
}

TEST(PointPathRemoving, JoinsStraightNeighboursWithoutNewHandles) {
    EXPECT_TRUE(
        pathsNear(*squarePath(100).removing({1}), PointPath({corner(0, 0), corner(100, 100), corner(0, 100)}, true)));
    const PointPath pentagon({corner(0, 0), corner(10, 0), corner(20, 5), corner(10, 10), corner(0, 10)}, true);
    // Points 0 and 2 are not neighbours, so two gaps are joined in one call, one of them across
    // the closing segment. The old point 1 becomes the first point.
    EXPECT_TRUE(pathsNear(*pentagon.removing({0, 2}), PointPath({corner(10, 0), corner(10, 10), corner(0, 10)}, true)));
}

// The fit refines its sample parameters a fixed number of times, so it comes close to the curve that was
// split rather than exactly onto it.
TEST(PointPathRemoving, RemovingASplitPointFollowsTheCurveThatWasSplit) {
    const struct {
        const char *name;
        PointPath path;
        qsizetype segment;
        double t;
        // The stray allowed, in path units. It grows as the split moves off the middle, up to 1
        // for the split at t = 0.1, where the two pieces are very uneven.
        double gap;
    } cases[] = {
        {"arch at its middle", arch(), 0, 0.5, 0.15},
        {"wave off its middle", wave(), 0, 0.7, 0.3},
        {"wave near an end", wave(), 1, 0.1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The split is done on a copy, as c.path serves as the reference afterwards.
        PointPath split = c.path;
        const qsizetype inserted = split.split(c.segment, c.t);
        const auto joined = split.removing({inserted});
        ASSERT_TRUE(joined);
        EXPECT_LT(largestGap(*joined, c.path), c.gap);
    }
}

TEST(PointPathRemoving, ReshapesOnlyTheHandlesFacingTheRemovedPoint) {
    const PointPath path({smooth(0, 0, {0, 10}, {0, -10}), smooth(50, -40, {-20, 0}, {20, 0}),
                          smooth(100, 0, {0, -10}, {0, 10}), smooth(100, 50, {10, -10}, {-10, 10})},
                         true);
    // Joins points 0 and 2, so only the out-handle of the first and the in-handle of the second
    // may change. The later points move down by one index: removed->points[1] is the old point 2.
    const auto removed = path.removing({1});
    ASSERT_TRUE(removed);
    ASSERT_EQ(removed->points.size(), 3);
    const PointPath::Segment joined = removed->segment(0);
    EXPECT_FALSE(joined.isStraight);
    EXPECT_TRUE(test::near(removed->points[0].handleIn, path.points[0].handleIn, 0));
    EXPECT_TRUE(test::near(removed->points[1].handleOut, path.points[2].handleOut, 0));
    EXPECT_TRUE(pathsNear(removed->points[2], path.points[3], 0));
    // The fitted cubic follows the two curves it replaces, from one end to the other.
    PointPath before({path.points[0], path.points[1], path.points[2]}, false);
    PointPath after({removed->points[0], removed->points[1]}, false);
    EXPECT_LT(largestGap(after, before), 2.0);
    EXPECT_EQ(joined.start, QPointF(0, 0));
    EXPECT_EQ(joined.end, QPointF(100, 0));

    // In a closed path the first point has neighbours too: the last point and point 1.
    const auto first = path.removing({0});
    ASSERT_TRUE(first);
    EXPECT_TRUE(pathsNear(first->points[1], path.points[2], 0));
    // A negated near with tolerance 1: the handle must have moved by more than one unit in x or y,
    // which shows that the join was refitted.
    EXPECT_FALSE(test::near(first->points[2].handleOut, path.points[3].handleOut, 1));
    EXPECT_FALSE(test::near(first->points[0].handleIn, path.points[1].handleIn, 1));
    PointPath aroundFirst({path.points[3], path.points[0], path.points[1]}, false);
    PointPath replaced({first->points[2], first->points[0]}, false);
    EXPECT_LT(largestGap(replaced, aroundFirst), 4.0);
}

TEST(PointPathRemoving, OpenEndsLoseTheirOuterHandles) {
    const PointPath path({corner(0, 0), smooth(50, 0, {-10, 0}, {10, 0}), corner(100, 0)}, false);
    // The smooth point becomes the first one. Its in-handle faces no segment any more and goes,
    // while its out-handle and its coupling stay.
    const auto removed = path.removing({0});
    ASSERT_TRUE(removed);
    EXPECT_TRUE(pathsNear(
        *removed,
        PointPath({PathPoint(QPointF(50, 0), std::nullopt, QPointF(60, 0), Mirroring::angleAndLength), corner(100, 0)},
                  false)));
}

TEST(PointPathSegment, FitsOneCubicThroughTwo) {
    const PointPath::Segment whole{QPointF(0, 0), QPointF(10, 90), QPointF(120, -40), QPointF(100, 50), false};
    PointPath halves({PathPoint(whole.start, std::nullopt, whole.control1), PathPoint(whole.end, whole.control2)},
                     false);
    // Both pieces come from one known cubic, so a perfect fit would give back that cubic. The ends
    // must match exactly, the course between them within 2 units.
    halves.split(0, 0.4);
    const auto fitted = PointPath::Segment::fitted(halves.segment(0), halves.segment(1));
    ASSERT_TRUE(fitted);
    EXPECT_FALSE(fitted->isStraight);
    EXPECT_EQ(fitted->start, whole.start);
    EXPECT_EQ(fitted->end, whole.end);
    const PointPath fittedPath(
        {PathPoint(fitted->start, std::nullopt, fitted->control1), PathPoint(fitted->end, fitted->control2)}, false);
    const PointPath wholePath(
        {PathPoint(whole.start, std::nullopt, whole.control1), PathPoint(whole.end, whole.control2)}, false);
    EXPECT_LT(largestGap(fittedPath, wholePath), 2);

    const PointPath::Segment left{QPointF(0, 0), QPointF(0, 0), QPointF(50, 0), QPointF(50, 0), true};
    const PointPath::Segment right{QPointF(50, 0), QPointF(50, 0), QPointF(100, 0), QPointF(100, 0), true};
    // Two lines in a row along y = 0 must not produce a bulge, so both controls stay on that line.
    const auto line = PointPath::Segment::fitted(left, right);
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->control1.y(), 0, 1e-9);
    EXPECT_NEAR(line->control2.y(), 0, 1e-9);

    // Two segments without any length leave nothing to fit, and the optional is empty.
    const PointPath::Segment still{QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), true};
    EXPECT_FALSE(PointPath::Segment::fitted(still, still));
}

TEST(PointPathMove, TranslatesPointsWithTheirHandles) {
    PointPath path = wave();
    // Handles are stored as positions, not offsets, so they have to be shifted along with their
    // anchor. The indices 9 and -1 match no point and are passed over.
    path.move({0, 2, 9, -1}, QPointF(5, -5));
    PointPath expected({smooth(5, -5, {-10, -10}, {10, 30}), wave().points[1], smooth(125, -5, {-10, -30}, {10, 10})},
                       false);
    EXPECT_TRUE(pathsNear(path, expected, 0));
}

TEST(PointPathMoveHandle, OppositeHandleFollowsTheCoupling) {
    const struct {
        const char *name;
        PathPoint point;
        Handle handle;
        // An absolute position, like the stored handles.
        QPointF location;
        // True breaks the coupling: the opposite handle stays where it is and the mirroring
        // becomes none.
        bool independent;
        // In the first row the in-handle goes to (0, 20), so the out-handle turns to the opposite
        // side with its length of 30 and ends at (0, -30). A handle dropped on the anchor has no
        // direction to oppose, and the other one is expected on the anchor as well.
        PathPoint expected;
    } cases[] = {
        {"angle keeps the other length", smooth(0, 0, {-10, 0}, {30, 0}, Mirroring::angle), Handle::in, QPointF(0, 20),
         false, smooth(0, 0, {0, 20}, {0, -30}, Mirroring::angle)},
        {"independent uncouples", smooth(0, 0, {-10, 0}, {30, 0}, Mirroring::angle), Handle::in, QPointF(0, 20), true,
         smooth(0, 0, {0, 20}, {30, 0}, Mirroring::none)},
        {"angle and length reflects", smooth(0, 0, {-10, 0}, {10, 0}), Handle::out, QPointF(3, 4), false,
         smooth(0, 0, {-3, -4}, {3, 4}, Mirroring::angleAndLength)},
        {"none leaves the other", smooth(0, 0, {-10, 0}, {0, 10}), Handle::out, QPointF(3, 4), false,
         smooth(0, 0, {-10, 0}, {3, 4}, Mirroring::none)},
        {"absent opposite stays absent",
         PathPoint(QPointF(0, 0), std::nullopt, QPointF(5, 0), Mirroring::angleAndLength), Handle::out, QPointF(0, 7),
         false, PathPoint(QPointF(0, 0), std::nullopt, QPointF(0, 7), Mirroring::angleAndLength)},
        {"handle placed on the anchor", smooth(0, 0, {-10, 0}, {30, 0}, Mirroring::angle), Handle::out, QPointF(0, 0),
         false, smooth(0, 0, {0, 0}, {0, 0}, Mirroring::angle)},
        {"a missing handle is added", PathPoint(QPointF(1, 1), std::nullopt, std::nullopt, Mirroring::angle),
         Handle::in, QPointF(0, 0), false, PathPoint(QPointF(1, 1), QPointF(0, 0), std::nullopt, Mirroring::angle)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The corners on both sides reveal an edit that spills over to a neighbour.
        PointPath path({corner(-50, 0), c.point, corner(50, 0)}, false);
        path.moveHandle(c.handle, 1, c.location, c.independent);
        EXPECT_TRUE(pathsNear(path, PointPath({corner(-50, 0), c.expected, corner(50, 0)}, false), 1e-12));
    }
}

TEST(PointPathPen, BendingANewPointMirrorsItsHandles) {
    const PointPath straight({corner(0, 0), corner(50, 0), corner(100, 0)}, false);
    const struct {
        const char *name;
        PointPath path;
        qsizetype index;
        // The out-handle lands on the pointer and the in-handle is its reflection. At an open end
        // only the handle facing a segment is made, and a lone point gets none, yet the coupling
        // is set in each case.
        PathPoint expected;
    } cases[] = {
        {"inner point", straight, 1, smooth(50, 0, {-10, -10}, {10, 10})},
        {"first point of an open path", straight, 0,
         PathPoint(QPointF(0, 0), std::nullopt, QPointF(10, 10), Mirroring::angleAndLength)},
        {"last point of an open path", straight, 2,
         PathPoint(QPointF(100, 0), QPointF(90, -10), std::nullopt, Mirroring::angleAndLength)},
        {"single point", PointPath({corner(0, 0)}, false), 0,
         PathPoint(QPointF(0, 0), std::nullopt, std::nullopt, Mirroring::angleAndLength)},
        {"first point of a closed path", PointPath(straight.points, true), 0, smooth(0, 0, {-10, -10}, {10, 10})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PointPath path = c.path;
        // With two arguments bend takes a point index and an absolute location; the overload with
        // three arguments reshapes a segment.
        path.bend(c.index, c.path.points[c.index].position + QPointF(10, 10));
        PointPath expected = c.path;
        expected.points[c.index] = c.expected;
        EXPECT_TRUE(pathsNear(path, expected, 0));
    }
}

TEST(PointPathPen, PullingOutAndSharpening) {
    const PathPoint start = smooth(10, 10, {-5, 0}, {5, 0}, Mirroring::angle);
    const struct {
        const char *name;
        QPointF toward;
        bool mirrored;
        // Reflecting (20, 15) about (10, 10) gives (0, 5). Without mirroring the old in-handle is
        // dropped, and a target 1e-7 away counts as the point itself, which removes both. Unlike
        // bend, this sets an out-handle even on the last point of an open path.
        PathPoint expected;
    } cases[] = {
        {"mirrored", QPointF(20, 15), true,
         PathPoint(QPointF(10, 10), QPointF(0, 5), QPointF(20, 15), Mirroring::angleAndLength, 3)},
        {"one handle", QPointF(20, 15), false,
         PathPoint(QPointF(10, 10), std::nullopt, QPointF(20, 15), Mirroring::none, 3)},
        {"toward the point itself", QPointF(10 + 1e-7, 10), true,
         PathPoint(QPointF(10, 10), std::nullopt, std::nullopt, Mirroring::none, 3)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PathPoint point = start;
        // A radius other than zero shows that pulling out handles leaves it alone.
        point.cornerRadius = 3;
        PointPath path({corner(0, 0), point}, false);
        path.pullOut(1, c.toward, c.mirrored);
        EXPECT_TRUE(pathsNear(path.points[1], c.expected, 0)) << test::printed(path.points[1]);
    }
    PointPath path({corner(0, 0), PathPoint(QPointF(1, 1), QPointF(0, 1), QPointF(2, 1), Mirroring::angle, 4)}, false);
    // Drops both handles and the coupling but keeps the radius of 4.
    path.sharpen(1);
    EXPECT_EQ(path.points[1], corner(1, 1, 4));
}

TEST(PointPathBendSegment, ThePointUnderThePointerFollowsTheDrag) {
    PointPath path = arch();
    // Both controls shift by the same amount here. Together they weigh 3/4 at t = 0.5, so moving
    // the curve by 30 takes a shift of 40, from y = 40 to 80.
    path.bend(0, 0.5, QPointF(0, 30));
    EXPECT_EQ(*path.points[0].handleOut, QPointF(0, 80));
    EXPECT_EQ(*path.points[1].handleIn, QPointF(80, 80));
    EXPECT_EQ(path.segment(0).point(0.5), QPointF(40, 60));

    // Away from the middle only the grabbed point is checked, not how the shift is shared between
    // the two handles.
    for (const double t : {0.3, 0.8}) {
        PointPath dragged = arch();
        dragged.bend(0, t, QPointF(7, -4));
        EXPECT_TRUE(test::near(dragged.segment(0).point(t), arch().segment(0).point(t) + QPointF(7, -4), 1e-12));
    }

    PointPath nearEnd = arch();
    // At t = 0 the controls have no weight, and no finite shift could move the curve there. The
    // parameter is therefore held at 0.1, and both calls must agree.
    nearEnd.bend(0, 0, QPointF(3, 3));
    PointPath clamped = arch();
    clamped.bend(0, 0.1, QPointF(3, 3));
    EXPECT_EQ(nearEnd, clamped);
}

TEST(PointPathBendSegment, StraightSegmentsCurveAndCoupledHandlesFollow) {
    PointPath path = squarePath(90);
    // The controls of a straight segment start on its anchors, so the shift of -30 / 0.75 = -40
    // puts the new handles at (0, -40) and (90, -40).
    path.bend(0, 0.5, QPointF(0, -30));
    EXPECT_TRUE(pathsNear(path, PointPath({PathPoint(QPointF(0, 0), std::nullopt, QPointF(0, -40), Mirroring::none),
                                           PathPoint(QPointF(90, 0), QPointF(90, -40), std::nullopt, Mirroring::none),
                                           corner(90, 90), corner(0, 90)},
                                          true)));

    PointPath coupled(
        {smooth(0, 0, {-10, 0}, {30, 0}, Mirroring::angle), smooth(100, 0, {-10, 0}, {10, 0}), corner(50, 50)}, true);
    coupled.bend(0, 0.5, QPointF(0, 30));
    // Point 0's new out-handle is (30, 40): the in-handle keeps length 10 on the opposite side.
    EXPECT_TRUE(pathsNear(coupled.points[0], smooth(0, 0, {-6, -8}, {30, 40}, Mirroring::angle), 1e-12));
    // Point 1 mirrors the length too: its in-handle offset becomes (-10, 40), and the out-handle
    // is the full reflection (10, -40).
    EXPECT_TRUE(pathsNear(coupled.points[1], smooth(100, 0, {-10, 40}, {10, -40}, Mirroring::angleAndLength), 1e-12));
}

TEST(PointPathStyle, SetsStylesAddingTangentHandles) {
    // A corner between (0, 0) and (60, 90): tangent handles along that line, a third of each distance long.
    const PointPath path({corner(0, 0), corner(60, 0), corner(60, 90)}, false);
    // Unit vector from the previous point to the next. The neighbours are 60 and 90 away, so the
    // handles are 20 and 30 long; mirroring the length as well takes the mean, 25, for both.
    const QPointF direction = QPointF(60, 90) / std::hypot(60, 90);
    const QPointF anchor(60, 0);
    const struct {
        Style style;
        PathPoint expected;
    } cases[] = {
        {Style::mirrorAngleAndLength,
         PathPoint(anchor, anchor - direction * 25, anchor + direction * 25, Mirroring::angleAndLength)},
        {Style::mirrorAngle, PathPoint(anchor, anchor - direction * 20, anchor + direction * 30, Mirroring::angle)},
        {Style::noMirroring, PathPoint(anchor, anchor - direction * 20, anchor + direction * 30, Mirroring::none)},
        {Style::straight, corner(60, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.style));
        PointPath styled = path;
        // The indices 5 and -2 match no point and must have no effect.
        styled.setStyle(c.style, {1, 5, -2});
        EXPECT_TRUE(pathsNear(styled, PointPath({corner(0, 0), c.expected, corner(60, 90)}, false), 1e-12));
    }
}

TEST(PointPathStyle, AlignsExistingHandles) {
    const struct {
        const char *name;
        PathPoint point;
        Style style;
        // Existing handles turn onto the line from the in-handle to the out-handle: (30, 0) - (0,
        // -10) = (30, 10), of length sqrt(1000), with the lengths 10 and 30 kept. Handles on one
        // place give no such line, so only the coupling changes. A lone handle does not get a
        // partner.
        PathPoint expected;
    } cases[] = {
        {"aligned keeping lengths", smooth(0, 0, {0, -10}, {30, 0}), Style::mirrorAngle,
         smooth(0, 0, QPointF(-30, -10) / std::sqrt(1000) * 10, QPointF(30, 10) / std::sqrt(1000) * 30,
                Mirroring::angle)},
        {"single handle only changes the coupling",
         PathPoint(QPointF(0, 0), std::nullopt, QPointF(3, 4), Mirroring::none), Style::mirrorAngleAndLength,
         PathPoint(QPointF(0, 0), std::nullopt, QPointF(3, 4), Mirroring::angleAndLength)},
        {"handles on one place cannot be aligned", smooth(0, 0, {5, 5}, {5, 5}), Style::mirrorAngleAndLength,
         smooth(0, 0, {5, 5}, {5, 5}, Mirroring::angleAndLength)},
        {"straight removes handles", smooth(0, 0, {5, 5}, {-5, -5}), Style::straight, corner(0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PointPath path({corner(-50, 0), c.point, corner(50, 0)}, false);
        path.setStyle(c.style, {1});
        EXPECT_TRUE(pathsNear(path.points[1], c.expected, 1e-12)) << test::printed(path.points[1]);
    }
}

TEST(PointPathStyle, TangentHandlesAtEndsAndOnCoincidentNeighbours) {
    PointPath open({corner(0, 0), corner(30, 40), corner(100, 0)}, false);
    // An end has one neighbour, so it gets a single handle, a third of the way toward that
    // neighbour: (30, 40) / 3 is (10, 13.33).
    open.setStyle(Style::noMirroring, {0, 2});
    EXPECT_TRUE(pathsNear(open.points[0],
                          PathPoint(QPointF(0, 0), std::nullopt, QPointF(10, 40.0 / 3), Mirroring::none), 1e-12));
    EXPECT_FALSE(open.points[2].handleOut);
    EXPECT_TRUE(open.points[2].handleIn);

    // The previous and next point coincide: there is no tangent, so no handles, but the style is set.
    PointPath folded({corner(0, 0), corner(50, 50), corner(0, 0)}, false);
    folded.setStyle(Style::mirrorAngle, {1});
    EXPECT_EQ(folded.points[1], PathPoint(QPointF(50, 50), std::nullopt, std::nullopt, Mirroring::angle));
}

} // namespace
} // namespace vorla
