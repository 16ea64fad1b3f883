/*
 * Checks how PointPath describes, transforms and draws itself, and how it is read back from a
 * Path. The drawing tests compare the output of cgPath with a hand-built Path, or check its
 * element types, arcs and enclosed area where corners are rounded. The reading tests go the other
 * way, from drawn elements to points, and then join both directions to show what a round trip
 * keeps. Drawing infers nothing about couplings, so these have to be worked out again from the
 * handles on reading.
 */
#include "PenPathTesting.h"

#include "Shapes/PointPath.h"

#include <QTransform>

#include <cmath>
#include <numbers>

namespace vorla {
namespace {

using Mirroring = PathPoint::Mirroring;
using Type = Path::ElementType;
using test::corner;
using test::pathsNear;
using test::smooth;

// Each corner gets the same radius; 0 leaves them sharp.
PointPath square(double side, double radius = 0) {
    return PointPath(
        {corner(0, 0, radius), corner(side, 0, radius), corner(side, side, radius), corner(0, side, radius)}, true);
}

// Reduces a drawing to its structure, so rounding can be checked without spelling out arc
// coordinates.
QList<Type> elementTypes(const Path &path) {
    QList<Type> types;
    for (const Path::Element &element : path.elements())
        types.append(element.type());
    return types;
}

// Needs an element with at least one point; the callers here do not pass a close element.
QPointF endOf(const Path::Element &element) {
    return element.points().back();
}

// The shoelace area of a path of lines and cubics, each cubic finely sampled.
double enclosedArea(const Path &path) {
    QList<QPointF> outline;
    for (const Path::Element &element : path.elements()) {
        if (element.type() == Type::cubicCurve) {
            // An element does not hold its own start, so this is the last outline point. The path
            // must therefore begin with a move.
            const PointPath::Segment cubic{outline.last(), element.points()[0], element.points()[1], endOf(element),
                                           false};
            // Starts at 1 because the point at t = 0 is already in the outline.
            for (int step = 1; step <= 1000; ++step)
                outline.append(cubic.point(step / 1000.0));
        } else if (element.type() != Type::close) {
            outline.append(endOf(element));
        }
    }
    double twiceArea = 0;
    for (qsizetype index = 0; index < outline.size(); ++index) {
        const QPointF a = outline[index];
        // The index wraps from the last point to the first, which closes the outline without help
        // from the close element.
        const QPointF b = outline[(index + 1) % outline.size()];
        twiceArea += a.x() * b.y() - b.x() * a.y();
    }
    // The sum is negative for one drawing direction and positive for the other; the absolute value
    // makes the area independent of it.
    return std::abs(twiceArea) / 2;
}

TEST(PointPath, CountsSegmentsAndMinimumPoints) {
    const struct {
        const char *name;
        PointPath path;
        qsizetype segments;
        // The least number of points for the path's kind, two when open and three when closed,
        // whatever it holds at present. Closing adds a segment only from two points up, so a lone
        // closed point has none.
        qsizetype minimum;
    } cases[] = {
        {"empty", PointPath(), 0, 2},
        {"one point closed", PointPath({corner(0, 0)}, true), 0, 3},
        {"two points open", PointPath({corner(0, 0), corner(1, 0)}, false), 1, 2},
        {"two points closed", PointPath({corner(0, 0), corner(1, 0)}, true), 2, 3},
        {"square", square(10), 4, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.path.segmentCount(), c.segments);
        EXPECT_EQ(c.path.minimumCount(), c.minimum);
    }
}

TEST(PointPath, SegmentsUseHandlesOrAnchors) {
    const PointPath path(
        {smooth(0, 0, {-5, 0}, {10, 0}), corner(30, 0), PathPoint(QPointF(30, 30), QPointF(30, 20 + 1e-7))}, false);
    const PointPath::Segment curve = path.segment(0);
    // The second point has no in-handle, so its anchor (30, 0) stands in as control2. One handle
    // is enough to make the segment a curve.
    EXPECT_EQ(curve, (PointPath::Segment{QPointF(0, 0), QPointF(10, 0), QPointF(30, 0), QPointF(30, 0), false}));
    // A handle within 1e-6 of where the anchor would put it is no handle.
    const PointPath nearlyStraight({corner(0, 0), PathPoint(QPointF(30, 30), QPointF(30 + 5e-7, 30 - 5e-7))}, false);
    EXPECT_TRUE(nearlyStraight.segment(0).isStraight);
    // The handle lies on the line x = 30 between the two anchors, but 10 units from its own
    // anchor, so the segment still counts as curved.
    EXPECT_FALSE(path.segment(1).isStraight);
    // The index after the last point is point 0, open or not.
    EXPECT_EQ(path.segment(2).end, QPointF(0, 0));
    // On the wrapped segment the in-handle of point 0 is the second control, even though an open
    // path does not draw it.
    EXPECT_EQ(path.segment(2).control2, QPointF(-5, 0));
}

TEST(PointPath, PointOnASegment) {
    const PointPath::Segment line{QPointF(0, 0), QPointF(0, 0), QPointF(10, 20), QPointF(10, 20), true};
    EXPECT_EQ(line.point(0.25), QPointF(2.5, 5));
    // A parameter above 1 is not clamped here: the line runs on past its end.
    EXPECT_EQ(line.point(1.5), QPointF(15, 30));
    const PointPath::Segment curve{QPointF(0, 0), QPointF(0, 40), QPointF(80, 40), QPointF(80, 0), false};
    EXPECT_EQ(curve.point(0.5), QPointF(40, 30));
    EXPECT_EQ(curve.point(1), QPointF(80, 0));
}

TEST(PointPath, ApplyingMapsPointsAndScalesRadii) {
    const PointPath path({PathPoint(QPointF(1, 2), std::nullopt, QPointF(3, 4), Mirroring::angle, 5), corner(-1, 0)},
                         true);
    // The radius factor is an argument of its own and is not taken from the transform: 5 * 2 = 10.
    // Handles are mapped as positions, an absent one stays absent, and the coupling is kept.
    const PointPath doubled = path.applying(QTransform::fromScale(2, 2), 2);
    EXPECT_TRUE(pathsNear(
        doubled,
        PointPath({PathPoint(QPointF(2, 4), std::nullopt, QPointF(6, 8), Mirroring::angle, 10), corner(-2, 0)}, true)));
    const PointPath moved = path.applying(QTransform::fromTranslate(10, 0), 1);
    EXPECT_EQ(moved.points[0].position, QPointF(11, 2));
    EXPECT_EQ(moved.points[0].cornerRadius, 5);
}

TEST(PointPathDrawing, DrawsLinesCurvesAndCloses) {
    Path expectedOpen;
    expectedOpen.moveTo({0, 0});
    expectedOpen.cubicTo({10, 0}, {30, -10}, {30, 10});
    expectedOpen.lineTo({60, 10});
    const PointPath open(
        {smooth(0, 0, {-10, 0}, {10, 0}), PathPoint(QPointF(30, 10), QPointF(30, -10)), corner(60, 10)}, false);
    EXPECT_TRUE(pathsNear(open.cgPath(), expectedOpen, 0));

    Path expectedClosed;
    expectedClosed.moveTo({0, 0});
    expectedClosed.lineTo({10, 0});
    expectedClosed.lineTo({10, 10});
    // The last point has no out-handle, so its anchor is the first control. A curve back to the
    // start is drawn in full and the subpath is closed after it.
    expectedClosed.cubicTo({10, 10}, {-5, 5}, {0, 0});
    expectedClosed.closeSubpath();
    const PointPath closed({PathPoint(QPointF(0, 0), QPointF(-5, 5)), corner(10, 0), corner(10, 10)}, true);
    EXPECT_TRUE(pathsNear(closed.cgPath(), expectedClosed, 0));

    EXPECT_TRUE(PointPath().cgPath().isEmpty());
    // A lone point draws just a move, without a close, even if the path is closed and the point
    // has handles.
    Path single;
    single.moveTo({3, 4});
    EXPECT_TRUE(pathsNear(PointPath({smooth(3, 4, {1, 0}, {2, 0})}, true).cgPath(), single, 0));
}

// The arc of a rounded corner: ends where expected, and its middle at the radius from the centre.
void expectArc(const Path::Element &arc, QPointF start, QPointF end, QPointF centre, double radius) {
    // The assertion leaves this helper before the reads of points()[0] and points()[1], which need
    // a cubic.
    ASSERT_EQ(arc.type(), Type::cubicCurve);
    EXPECT_TRUE(test::near(endOf(arc), end, 1e-9)) << test::printed(endOf(arc));
    const PointPath::Segment segment{start, arc.points()[0], arc.points()[1], endOf(arc), false};
    const QPointF middle = segment.point(0.5) - centre;
    // A cubic can only approximate a circle, hence the tolerance of a thousandth of the radius.
    EXPECT_NEAR(std::hypot(middle.x(), middle.y()), radius, radius * 1e-3);
}

TEST(PointPathDrawing, RoundsCornersOfASquare) {
    const struct {
        double radius;
        double cut; // distance from the corner where the rounding starts
    } cases[] = {{10, 10}, {80, 50}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.radius);
        const Path path = square(100, c.radius).cgPath();
        // The lines between the arcs are expected even for a cut of 50, where they shrink to zero
        // length, so both cases have the same structure.
        EXPECT_EQ(elementTypes(path),
                  (QList<Type>{Type::move, Type::line, Type::cubicCurve, Type::line, Type::cubicCurve, Type::line,
                               Type::cubicCurve, Type::line, Type::cubicCurve, Type::close}));
        const auto &elements = path.elements();
        // Since the corners are square, k serves as both the cut length and the arc's radius.
        const double k = c.cut;
        // Drawing starts behind the rounding of point 0, and the arc of that corner comes last, as
        // elements[8].
        EXPECT_EQ(endOf(elements[0]), QPointF(k, 0));
        EXPECT_TRUE(test::near(endOf(elements[1]), QPointF(100 - k, 0), 1e-9));
        expectArc(elements[2], QPointF(100 - k, 0), QPointF(100, k), QPointF(100 - k, k), k);
        EXPECT_TRUE(test::near(endOf(elements[3]), QPointF(100, 100 - k), 1e-9));
        expectArc(elements[4], QPointF(100, 100 - k), QPointF(100 - k, 100), QPointF(100 - k, 100 - k), k);
        expectArc(elements[6], QPointF(k, 100), QPointF(0, 100 - k), QPointF(k, 100 - k), k);
        EXPECT_TRUE(test::near(endOf(elements[7]), QPointF(0, k), 1e-9));
        expectArc(elements[8], QPointF(0, k), QPointF(k, 0), QPointF(k, k), k);

        // Each corner loses a square of side k less a quarter disc. For k = 10 that leaves about
        // 9914, and for k = 50 the whole circle of about 7854.
        const double expectedArea = 100 * 100 - 4 * (k * k - std::numbers::pi * k * k / 4);
        const double area = enclosedArea(path);
        EXPECT_NEAR(area, expectedArea, expectedArea * 1e-3);
    }
}

TEST(PointPathDrawing, RoundsOnlyCornersBetweenStraightSegments) {
    const struct {
        const char *name;
        PointPath path;
        // A corner is rounded only between two straight segments that really turn. In the second
        // row (50, 0) and (0, 50) touch a curve, so just (50, 50) gets an arc. A straight run, a
        // neighbour on the same place and a path doubling back leave no room or direction for one,
        // and the line simply goes to the point.
        QList<Type> types;
    } cases[] = {
        {"open ends never rounded",
         PointPath({corner(0, 0, 5), corner(50, 0, 5), corner(50, 50, 5)}, false),
         {Type::move, Type::line, Type::cubicCurve, Type::line}},
        {"corners next to curves",
         PointPath({smooth(0, 0, {0, -10}, {0, 10}), corner(50, 0, 5), corner(50, 50, 5), corner(0, 50, 5)}, true),
         {Type::move, Type::cubicCurve, Type::line, Type::cubicCurve, Type::line, Type::cubicCurve, Type::close}},
        {"point on a straight line",
         PointPath({corner(0, 0), corner(50, 0, 5), corner(100, 0)}, false),
         {Type::move, Type::line, Type::line}},
        {"two points",
         PointPath({corner(0, 0, 5), corner(50, 0, 5)}, true),
         {Type::move, Type::line, Type::line, Type::close}},
        {"coincident neighbour",
         PointPath({corner(0, 0), corner(0, 0, 5), corner(50, 50)}, false),
         {Type::move, Type::line, Type::line}},
        {"folded back",
         PointPath({corner(0, 0), corner(50, 0, 5), corner(0, 1e-6)}, false),
         {Type::move, Type::line, Type::line}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(elementTypes(c.path.cgPath()), c.types) << test::printed(c.path.cgPath());
    }
}

TEST(PointPathDrawing, SharpCornersWhenNotRounding) {
    Path sharp;
    sharp.moveTo({0, 0});
    sharp.lineTo({100, 0});
    sharp.lineTo({100, 100});
    sharp.lineTo({0, 100});
    sharp.lineTo({0, 0});
    sharp.closeSubpath();
    // Passing false ignores the radii stored in the points. The closing line to (0, 0) is drawn
    // explicitly before the close.
    EXPECT_TRUE(pathsNear(square(100, 10).cgPath(false), sharp, 0));
}

TEST(PointPathFromPath, ReadsTheFirstSubpath) {
    Path twoSubpaths;
    twoSubpaths.moveTo({0, 0});
    twoSubpaths.lineTo({10, 0});
    twoSubpaths.moveTo({50, 50});
    twoSubpaths.lineTo({60, 50});

    Path rectangle;
    rectangle.addRect(QRectF(0, 0, 100, 50));

    // The last line ends where the path began, so that end merges into the first point: four
    // points, not five.
    Path returning;
    returning.moveTo({0, 0});
    returning.lineTo({100, 0});
    returning.lineTo({100, 50});
    returning.lineTo({0, 50});
    returning.lineTo({0, 0});
    returning.closeSubpath();

    // Closing needs three points, so a closed pair is read as an open line.
    Path closedPair;
    closedPair.moveTo({0, 0});
    closedPair.lineTo({10, 0});
    closedPair.closeSubpath();

    // A quadratic's control moves two thirds of the way from each end: (30, 60) * 2/3 = (20, 40)
    // from the start, and (90, 0) + (-60, 60) * 2/3 = (50, 40) from the end.
    Path quadratic;
    quadratic.moveTo({0, 0});
    quadratic.quadTo({30, 60}, {90, 0});

    // The handles around (50, 0) are offset by (-10, 10) and (10, -10), equal and opposite, so the
    // coupling read is angleAndLength.
    Path smoothJoin;
    smoothJoin.moveTo({0, 0});
    smoothJoin.cubicTo({0, 10}, {40, 10}, {50, 0});
    smoothJoin.cubicTo({60, -10}, {100, -10}, {100, 0});

    // Merging the repeated start leaves two points, so the result is open. The last control, (10,
    // 20), becomes the in-handle of point 0.
    Path curvedClose;
    curvedClose.moveTo({0, 0});
    curvedClose.lineTo({100, 0});
    curvedClose.cubicTo({100, 50}, {10, 20}, {0, 0});
    curvedClose.closeSubpath();

    Path zeroLengthSteps;
    zeroLengthSteps.moveTo({0, 0});
    zeroLengthSteps.cubicTo({5, 5}, {10, 5}, {20, 0});
    // A step of 5e-7 counts as no step: it adds no point, and the current one stays at (20, 0)
    // instead of moving by that amount.
    zeroLengthSteps.lineTo({20, 5e-7});
    zeroLengthSteps.lineTo({40, 0});

    const struct {
        const char *name;
        Path path;
        PointPath expected;
    } cases[] = {
        {"two subpaths", twoSubpaths, PointPath({corner(0, 0), corner(10, 0)}, false)},
        {"rectangle", rectangle, PointPath({corner(0, 0), corner(100, 0), corner(100, 50), corner(0, 50)}, true)},
        {"closing line back to the start", returning,
         PointPath({corner(0, 0), corner(100, 0), corner(100, 50), corner(0, 50)}, true)},
        {"closed pair", closedPair, PointPath({corner(0, 0), corner(10, 0)}, false)},
        {"quadratic raised to a cubic", quadratic,
         PointPath(
             {PathPoint(QPointF(0, 0), std::nullopt, QPointF(20, 40)), PathPoint(QPointF(90, 0), QPointF(50, 40))},
             false)},
        {"smooth join", smoothJoin,
         PointPath({PathPoint(QPointF(0, 0), std::nullopt, QPointF(0, 10)),
                    PathPoint(QPointF(50, 0), QPointF(40, 10), QPointF(60, -10), Mirroring::angleAndLength),
                    PathPoint(QPointF(100, 0), QPointF(100, -10))},
                   false)},
        {"curve back to the start", curvedClose,
         PointPath(
             {
                 PathPoint(QPointF(0, 0), QPointF(10, 20)),
                 PathPoint(QPointF(100, 0), std::nullopt, QPointF(100, 50)),
             },
             false)},
        {"zero-length line clears the outgoing handle", zeroLengthSteps,
         PointPath({PathPoint(QPointF(0, 0), std::nullopt, QPointF(5, 5)), PathPoint(QPointF(20, 0), QPointF(10, 5)),
                    corner(40, 0)},
                   false)},
        {"empty", Path(), PointPath()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance of 1e-12 is far below the 5e-7 step above, so a point moved by it would
        // fail.
        EXPECT_TRUE(pathsNear(PointPath(c.path), c.expected, 1e-12));
    }
}

TEST(PointPathFromPath, EllipseBecomesFourSmoothPoints) {
    Path ellipse;
    ellipse.addEllipse(QRectF(0, 0, 200, 100));
    const PointPath read(ellipse);
    ASSERT_TRUE(read.isClosed);
    ASSERT_EQ(read.points.size(), 4) << test::printed(read);
    for (const PathPoint &point : read.points) {
        // For the first point this holds only if the end of the last curve was merged into it,
        // along with that curve's second control as its in-handle.
        EXPECT_EQ(point.mirroring, Mirroring::angleAndLength) << test::printed(point);
        EXPECT_EQ(point.cornerRadius, 0);
    }
    EXPECT_TRUE(pathsNear(read.cgPath(), ellipse, 1e-9));
}

TEST(PointPathFromPath, DrawingAndReadingBackKeepsThePath) {
    // The four points cover each coupling: mirrored in angle and length, twice in angle only, and
    // not at all. Reading has to infer the same ones from the handles.
    const PointPath curves({smooth(0, 0, {-10, 5}, {10, -5}), smooth(50, 0, {-1, -1}, {3, 3}),
                            smooth(50, 50, {10, 0}, {-20, 0}), smooth(0, 60, {10, 0}, {-5, -20})},
                           true);
    // In a closed path with both handles on each point, every handle is drawn, so nothing is lost
    // and tolerance 0 holds.
    EXPECT_TRUE(pathsNear(PointPath(curves.cgPath(false)), curves, 0));
    const PointPath corners({corner(0, 0), corner(50, 0), corner(60, 30)}, false);
    EXPECT_TRUE(pathsNear(PointPath(corners.cgPath(false)), corners, 0));
}

// A drawn curve cannot say that an end has no handle, so a corner next to a curve comes back with a handle on
// its anchor, and the undrawn outer handle of an open path's end is lost: the drawing stays the same.
TEST(PointPathFromPath, CornerNextToACurveGetsAHandleOnItsAnchor) {
    const PointPath path({smooth(0, 0, {-10, 5}, {10, -5}), corner(50, 0), corner(50, 50)}, false);
    const PointPath read(path.cgPath());
    EXPECT_TRUE(pathsNear(read, PointPath({PathPoint(QPointF(0, 0), std::nullopt, QPointF(10, -5)),
                                           PathPoint(QPointF(50, 0), QPointF(50, 0)), corner(50, 50)},
                                          false)));
    EXPECT_TRUE(pathsNear(read.cgPath(), path.cgPath(), 0));
}

} // namespace
} // namespace vorla
