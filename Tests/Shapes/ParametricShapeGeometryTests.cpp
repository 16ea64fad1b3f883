/*
 * Checks the outlines a ParametricShape produces and the measures derived from them. Drawn paths
 * are mostly sampled by samples() and compared with independent formulas for ellipses and rounded
 * rectangles, while corner tables, line ends and element counts are compared directly. The point
 * paths meant for editing are checked beside them, since they keep corners sharp and carry the
 * radius as a number. Further tests cover stroke overhang, drawn size with blur, and path text.
 * Coordinates have y pointing down, and arc angles start at twelve o'clock and run clockwise.
 */
#include "Shapes/ParametricShape.h"

#include "GeometryMatchers.h"
#include "Platform/Path.h"
#include "Shapes/PathData.h"
#include "Shapes/PointPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vorla {
namespace {

using Shape = ParametricShape;
using Kind = Shape::Kind;
using Cap = Shape::Stroke::Cap;
using Join = Shape::Stroke::Join;
using StrokePosition = Shape::StrokePosition;
using test::within;

// Multiplying an angle in degrees by this gives radians for std::sin and std::cos.
constexpr double degree = std::numbers::pi / 180;

// The stroke is always 10 wide, round in caps and joins and without a profile. Expected overhangs
// below are therefore built on a half width of 5.
Shape shapeOf(Kind kind, QSizeF size = QSizeF(100, 100)) {
    return Shape(std::move(kind), size, Shape::Stroke{10, Cap::round, Join::round, std::nullopt}, std::nullopt,
                 std::nullopt);
}

int count(const Path &path, Path::ElementType type) {
    int n = 0;
    // The comparison yields a bool, which adds 1 for a match and 0 otherwise.
    for (const Path::Element &element : path.elements())
        n += element.type() == type;
    return n;
}

// Evaluates the Bernstein form of a cubic Bézier curve. The four weights add up to 1, with t = 0
// giving p0 and t = 1 giving p1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
QPointF cubicPoint(QPointF p0, QPointF c1, QPointF c2, QPointF p1, double t) {
    const double s = 1 - t;
    return s * s * s * p0 + 3 * s * s * t * c1 + 3 * s * t * t * c2 + t * t * t * p1;
}

// Points along every line and curve of the path, ends included.
QList<QPointF> samples(const Path &path) {
    QList<QPointF> points;
    // An element stores only its own points, so the start of a curve has to be remembered from the
    // element before it.
    QPointF current;
    for (const Path::Element &element : path.elements()) {
        const auto p = element.points();
        switch (element.type()) {
        case Path::ElementType::move:
        // A straight piece contributes only its end point; its start was added by the previous
        // element.
        case Path::ElementType::line:
            current = p[0];
            points.append(current);
            break;
        case Path::ElementType::cubicCurve:
            // Starts at 1 because t = 0 is the current point, which is already in the list. Eight
            // steps give t = 0.125 up to exactly 1.
            for (int i = 1; i <= 8; ++i)
                points.append(cubicPoint(current, p[0], p[1], p[2], i / 8.0));
            current = p[2];
            break;
        case Path::ElementType::quadCurve:
        // Closing leads back to the start of the subpath, which its move has already added.
        case Path::ElementType::close:
            break;
        }
    }
    return points;
}

// Distance from a point to the outline of a rectangle with circular corners of radius r (an independent
// description of the rounded rectangle).
double distanceToRoundedRect(QPointF p, const QRectF &rect, double r) {
    const QPointF center = rect.center();
    // The absolute value folds the four corners onto one, and q is then measured from the centre
    // of that corner's circle. Both components are positive only in the corner region; along a
    // side one of them is negative.
    const double qx = std::abs(p.x() - center.x()) - (rect.width() / 2 - r);
    const double qy = std::abs(p.y() - center.y()) - (rect.height() / 2 - r);
    // In a corner this is the distance to the circle's centre, beside a side it is the distance to
    // the line through the centres.
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    // The second term counts only when both components are negative, deep inside. For a 100 × 100
    // box with r = 10, the point (0, 50) has q = (10, -40) and gives 10 + 0 - 10 = 0, while the
    // sharp corner (0, 0) has q = (10, 10) and gives about 4.14.
    return std::abs(outside + std::min(std::max(qx, qy), 0.0) - r);
}

// How far a point is from the ellipse inscribed in the box, in units of the ellipse's normalized radius.
double ellipseError(QPointF p, QSizeF size) {
    // Scaling by the half sizes turns the ellipse into the unit circle, so one tolerance serves
    // both axes. For a 200 × 80 box an error of 0.001 means 0.1 at the left and right ends but
    // 0.04 at the top.
    const double x = (p.x() - size.width() / 2) / (size.width() / 2);
    const double y = (p.y() - size.height() / 2) / (size.height() / 2);
    return std::abs(std::hypot(x, y) - 1);
}

// Sine drives x and the negated cosine drives y, which puts 0° at the top and 90° at the right.
// The angle is applied before the box stretches the circle: in a 200 × 100 box, 90° gives (200,
// 50) and 45° gives about (170.7, 14.6), which does not lie on the box's visual 45° line.
QPointF arcPoint(QSizeF size, double degrees) {
    return {size.width() / 2 + size.width() / 2 * std::sin(degrees * degree),
            size.height() / 2 - size.height() / 2 * std::cos(degrees * degree)};
}

TEST(ShapeGeometry, ContinuousCornerUsesTheWholeTableWhileTheSidesLeaveRoom) {
    // Half the side divided by the radius is 256 / 96, about 2.67. That exceeds the table's
    // longest reach of 1.52866483, so nothing has to be shortened.
    const Path path = shapeOf(Kind::Rectangle{96, true}, QSizeF(512, 512)).path();
    const auto &elements = path.elements();
    // One move, then a line and three cubics for each of the four corners, and one close: 18
    // elements. The fixed indices below depend on this order, hence the fatal assertion.
    ASSERT_EQ(elements.size(), 1 + 4 * 4 + 1);
    // Distance from the sharp corner to where the curve begins, about 146.75, which is well beyond
    // the nominal radius of 96.
    const double reach = 96 * 1.52866483;
    EXPECT_TRUE(within(elements[0].points()[0], QPointF(reach, 0), 1e-9));
    ASSERT_EQ(elements[1].type(), Path::ElementType::line);
    EXPECT_TRUE(within(elements[1].points()[0], QPointF(512 - reach, 0), 1e-9));
    // The top-right corner's three cubics, straight from the table: (maxX - r·u, minY + r·v).
    const QPointF expected[] = {
        {512 - 96 * 1.08849323, 0},
        {512 - 96 * 0.86840689, 0},
        {512 - 96 * 0.63149399, 96 * 0.074911},
        {512 - 96 * 0.37282392, 96 * 0.16905899},
        {512 - 96 * 0.16905899, 96 * 0.37282392},
        {512 - 96 * 0.074911, 96 * 0.63149399},
        {512, 96 * 0.86840689},
        {512, 96 * 1.08849323},
        {512, 96 * 1.52866483},
    };
    for (int piece = 0; piece < 3; ++piece) {
        // Elements 0 and 1 are the move and the top side, so the corner occupies 2 to 4.
        const Path::Element &cubic = elements[2 + piece];
        ASSERT_EQ(cubic.type(), Path::ElementType::cubicCurve);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(piece * 3 + i);
            EXPECT_TRUE(within(cubic.points()[i], expected[piece * 3 + i], 1e-9));
        }
    }
    // Then the right edge down to the bottom-right corner: (maxX - r·v, maxY - r·u).
    EXPECT_TRUE(within(elements[5].points()[0], QPointF(512, 512 - reach), 1e-9));
    EXPECT_EQ(elements.last().type(), Path::ElementType::close);
    EXPECT_TRUE(within(*path.boundingRect(), QRectF(0, 0, 512, 512), 1e-9));
}

TEST(ShapeGeometry, ContinuousCornerTurnsCircularAtTheLargestRadius) {
    // Half the side is 50, so the first radius is exactly the limit and the other two are cut down
    // to it. All three must give the same circle of radius 50 around the centre.
    for (double radius : {50.0, 80.0, 1e6}) {
        SCOPED_TRACE(radius);
        const Path path = shapeOf(Kind::Rectangle{radius, true}).path();
        for (QPointF p : samples(path))
            EXPECT_TRUE(within(std::hypot(p.x() - 50, p.y() - 50), 50, 2e-4)) << p.x() << ", " << p.y();
        EXPECT_TRUE(within(*path.boundingRect(), QRectF(0, 0, 100, 100), 1e-6));
    }
}

TEST(ShapeGeometry, ContinuousCornerBlendsTheTablesLinearly) {
    // half / r - 1 = 0.5 · (1.52866483 - 1) gives t = 0.5.
    const double r = 100 / (1 + 0.5 * 0.52866483);
    const Path path = shapeOf(Kind::Rectangle{r, true}, QSizeF(200, 300)).path();
    // Point 3 of the circular corner is the 30° point (1 - sin 30°, 1 - cos 30°); of the table (0.63149399, 0.074911).
    const QPointF circular(1 - std::sin(30 * degree), 1 - std::cos(30 * degree));
    const QPointF continuous(0.63149399, 0.074911);
    // At t = 0.5 the blend is the plain average, about (0.5657, 0.1044).
    const QPointF blended = (circular + continuous) / 2;
    // Element 2 is the first cubic of the top-right corner and its last point is where that cubic
    // ends. The expected position is about (155.25, 8.26).
    const QPointF corner = path.elements()[2].points()[2];
    EXPECT_TRUE(within(corner, QPointF(200 - r * blended.x(), r * blended.y()), 1e-9));
    // The reach works out to exactly 100, half the width, so the two top corners meet in the
    // middle.
    EXPECT_TRUE(within(path.elements()[0].points()[0], QPointF(r * (1 + 0.5 * 0.52866483), 0), 1e-9));
}

TEST(ShapeGeometry, RoundedRectanglesFollowTheirCircularCorners) {
    struct Case {
        const char *name;
        Kind kind;
        QSizeF size;
        // The radius expected after limiting, not the one passed in.
        double cornerRadius;
    };
    // The limit is half the shorter side: 1000 becomes 20 in a box 40 high, and a capsule 120 high
    // gets 60. In the last row the half side equals the radius, which is the point where a
    // continuous corner has become circular.
    const Case cases[] = {
        {"circular radius limited to half the shorter side", Kind::Rectangle{1000, false}, QSizeF(100, 40), 20},
        {"circular radius 10", Kind::Rectangle{10, false}, QSizeF(100, 40), 10},
        {"capsule", Kind::Capsule{}, QSizeF(300, 120), 60},
        {"continuous at the largest radius", Kind::Rectangle{30, true}, QSizeF(60, 90), 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Path path = shapeOf(c.kind, c.size).path();
        const QRectF box(QPointF(0, 0), c.size);
        // The tolerance grows with the radius, from 0.2 at radius 10 to 1.2 at radius 60.
        for (QPointF p : samples(path))
            EXPECT_TRUE(within(distanceToRoundedRect(p, box, c.cornerRadius), 0, 0.02 * c.cornerRadius))
                << p.x() << ", " << p.y();
        EXPECT_TRUE(within(*path.boundingRect(), box, 1e-6));
    }
}

// Zero and negative radii must take the same way for both corner styles. Four degenerate curves
// would have the right bounding box too, so the cubics are counted as well.
TEST(ShapeGeometry, NoRadiusGivesAPlainRectangle) {
    for (const Kind &kind : {Kind(Kind::Rectangle{0, true}), Kind(Kind::Rectangle{-4, true}),
                             Kind(Kind::Rectangle{0, false}), Kind(Kind::Rectangle{-4, false})}) {
        const Path path = shapeOf(kind, QSizeF(80, 30)).path();
        EXPECT_EQ(count(path, Path::ElementType::cubicCurve), 0);
        EXPECT_EQ(count(path, Path::ElementType::close), 1);
        // A tolerance of 0 asks for exact coordinates, which is possible because no corner
        // arithmetic is involved.
        EXPECT_TRUE(within(*path.boundingRect(), QRectF(0, 0, 80, 30), 0));
    }
}

TEST(ShapeGeometry, EllipsesAndRingsAreInscribedInTheBox) {
    for (const Kind &kind : {Kind(Kind::Ellipse{}), Kind(Kind::Ring{})}) {
        const Path path = shapeOf(kind, QSizeF(200, 80)).path();
        // One cubic for each quarter. A cubic can only approximate an ellipse, by roughly 0.03 %
        // of the radius at worst, which is why the samples are allowed 1e-3.
        EXPECT_EQ(count(path, Path::ElementType::cubicCurve), 4);
        EXPECT_EQ(count(path, Path::ElementType::close), 1);
        for (QPointF p : samples(path))
            EXPECT_TRUE(within(ellipseError(p, QSizeF(200, 80)), 0, 1e-3)) << p.x() << ", " << p.y();
        EXPECT_TRUE(within(*path.boundingRect(), QRectF(0, 0, 200, 80), 1e-6));
    }
}

TEST(ShapeGeometry, ArcsArePiecesOfTheInscribedEllipse) {
    struct Case {
        const char *name;
        double start;
        double end;
        int pieces;         // in the drawn path
        int editablePieces; // in the point path
        bool editableClosed;
    };
    // The drawn path uses 16 pieces for a quarter turn, so each covers at most 5.625°. A sweep of
    // 100.5° needs 17.87 and is rounded up to 18, and one degree still gets 2. The editable path
    // takes one piece for each quarter begun, so 100.5° needs 2. From -30 to 700 is 730°, which is
    // cut to one full turn.
    const Case cases[] = {
        {"quarter", 0, 90, 16, 1, false},         {"one degree", 0, 1, 2, 1, false},
        {"three quarters", 0, 270, 48, 3, false}, {"full turn", 0, 360, 64, 4, true},
        {"beyond a turn", -30, 700, 64, 4, true}, {"odd start and sweep", 33, 133.5, 18, 2, false},
    };
    const QSizeF size(200, 100);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The expected end point must use the same limit of one turn; for a full turn it falls
        // back on the start.
        const double sweep = std::min(c.end - c.start, 360.0);
        const Path path = shapeOf(Kind::Arc{c.start, c.end}, size).path();
        EXPECT_EQ(count(path, Path::ElementType::cubicCurve), c.pieces);
        EXPECT_EQ(count(path, Path::ElementType::close), 0) << "the drawn arc stays open";
        EXPECT_TRUE(within(path.elements().first().points()[0], arcPoint(size, c.start), 1e-9));
        EXPECT_TRUE(within(*path.currentPoint(), arcPoint(size, c.start + sweep), 1e-9));
        // Much stricter than the 1e-3 for ellipses, because the drawn arc's short pieces follow
        // the curve far more closely.
        for (QPointF p : samples(path))
            EXPECT_TRUE(within(ellipseError(p, size), 0, 1e-6)) << p.x() << ", " << p.y();

        const PointPath editable = shapeOf(Kind::Arc{c.start, c.end}, size).pointPath();
        EXPECT_EQ(editable.isClosed, c.editableClosed);
        // An open run of n pieces has n + 1 points. When closed, the last piece returns to the
        // first point, so the count equals the pieces.
        EXPECT_EQ(editable.points.size(), c.editableClosed ? c.editablePieces : c.editablePieces + 1);
        EXPECT_TRUE(within(editable.points.first().position, arcPoint(size, c.start), 1e-9));
        for (const PathPoint &point : editable.points)
            EXPECT_TRUE(within(ellipseError(point.position, size), 0, 1e-12));
    }
}

TEST(ShapeGeometry, ArcsWithoutSweepAreEmpty) {
    // An end before the start is empty rather than taken as wrapping through 360°. NaN matters
    // because each ordering comparison with it is false, so a check for sweep <= 0 alone would let
    // it through.
    for (const Kind &kind : {Kind(Kind::Arc{90, 90}), Kind(Kind::Arc{90, 10}), Kind(Kind::Arc{std::nan(""), 10})}) {
        EXPECT_TRUE(shapeOf(kind).path().isEmpty());
        EXPECT_TRUE(shapeOf(kind).pointPath().points.isEmpty());
    }
}

TEST(ShapeGeometry, ChartPointsSpreadValuesAcrossTheRectangle) {
    struct Case {
        const char *name;
        QList<double> values;
        QRectF rect;
        QList<QPointF> expected;
    };
    // Values are spread evenly from left to right, with the lowest at the bottom and the highest
    // at the top. For -2, 6, 2 in the offset rectangle the range is 8, so 2 lies halfway and gets
    // y = 100 - 0.5 · 80 = 60. Equal values have no range to divide by and sit at half height; a
    // single value does too, at the left edge.
    const Case cases[] = {
        {"flat", {3, 3, 3}, QRectF(0, 0, 100, 50), {{0, 25}, {50, 25}, {100, 25}}},
        {"rising", {0, 1}, QRectF(0, 0, 100, 50), {{0, 50}, {100, 0}}},
        {"one value sits in the middle", {7}, QRectF(10, 20, 100, 50), {{10, 45}}},
        {"offset rectangle", {-2, 6, 2}, QRectF(10, 20, 40, 80), {{10, 100}, {30, 20}, {50, 60}}},
        {"no values", {}, QRectF(0, 0, 100, 50), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QPointF> points = Shape::chartPoints(c.values, c.rect);
        // Fatal, because the loop indexes both lists by the same position.
        ASSERT_EQ(points.size(), c.expected.size());
        for (qsizetype i = 0; i < points.size(); ++i)
            EXPECT_TRUE(within(points[i], c.expected[i], 1e-12));
    }
    // Two values give a move and one line. The rectangle used by path() is the shape's own box, so
    // the higher value lands in its top right corner.
    const Path chart = shapeOf(Kind::Chart{{0, 1}}, QSizeF(100, 50)).path();
    ASSERT_EQ(chart.elements().size(), 2);
    EXPECT_TRUE(within(chart.elements()[1].points()[0], QPointF(100, 0), 0));
    EXPECT_TRUE(shapeOf(Kind::Chart{{}}).path().isEmpty());
}

TEST(ShapeGeometry, LinesAndPenPathsScaleUnitCoordinatesButNotRadii) {
    // Unit coordinates are multiplied by the size: (0.25, 1) becomes (50, 40) and (1, 0.5) becomes
    // (200, 20).
    const Path line = shapeOf(Kind::Line{QPointF(0.25, 1), QPointF(1, 0.5)}, QSizeF(200, 40)).path();
    ASSERT_EQ(line.elements().size(), 2);
    EXPECT_TRUE(within(line.elements()[0].points()[0], QPointF(50, 40), 0));
    EXPECT_TRUE(within(line.elements()[1].points()[0], QPointF(200, 20), 0));

    // A closed square whose corners are rounded by 10 points in a 100 × 100 box.
    QList<PathPoint> square;
    for (QPointF p : {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)})
        square.append(PathPoint(p, std::nullopt, std::nullopt, PathPoint::Mirroring::none, 10));
    const Shape pen = shapeOf(Kind::Path{square, true, false});
    const Path path = pen.path();
    // If the radius were scaled like the positions it would be 1000 instead of 10 and the samples
    // would lie far off this outline.
    for (QPointF p : samples(path))
        EXPECT_TRUE(within(distanceToRoundedRect(p, QRectF(0, 0, 100, 100), 10), 0, 0.02)) << p.x() << ", " << p.y();
    // The editable form does not cut the corners: it keeps four points at the sharp positions and
    // passes the radius along unchanged.
    const PointPath points = pen.pointPath();
    ASSERT_EQ(points.points.size(), 4);
    EXPECT_TRUE(points.isClosed);
    EXPECT_TRUE(within(points.points[2].position, QPointF(100, 100), 0));
    EXPECT_EQ(points.points[2].cornerRadius, 10);
}

TEST(ShapeGeometry, StrokedAndOverhang) {
    // Has to equal the stroke width set in shapeOf().
    const double w = 10;
    const std::optional<Shape::Paints> none;
    // Paints are present but have no stroke, which is a different case from having no paints at
    // all.
    const Shape::Paints noStroke{Fill::solid(IconColor::white()), std::nullopt, StrokePosition::center};
    const auto stroked = [](StrokePosition position) {
        return Shape::Paints{std::nullopt, Fill::solid(IconColor::white()), position};
    };
    struct Case {
        const char *name;
        Kind kind;
        Cap cap;
        Join join;
        std::optional<Shape::Paints> paints;
        bool isStroked;
        // How far the stroke reaches beyond the outline on one side.
        double overhang;
    };
    const Kind line = Kind::Line{QPointF(0, 0), QPointF(1, 1)};
    const Kind rectangle = Kind::Rectangle{4, false};
    // Without paints the kind decides: line, chart, arc and ring are stroked, a path follows its
    // own flag, and the others are not. With paints, their stroke decides, even for a line. On
    // open kinds a round end reaches 5, a square cap 5 · √2 by its corner, and a miter join 5 · 4,
    // which outweighs the cap. A ring ignores both settings. Closed kinds depend on position: 0
    // inside, the full 10 outside, and 5 · √2 for a centred miter on a rectangle's right angles.
    const Case cases[] = {
        {"line round", line, Cap::round, Join::round, none, true, w / 2},
        {"line square cap", line, Cap::square, Join::round, none, true, w / 2 * std::numbers::sqrt2},
        {"line miter", line, Cap::square, Join::miter, none, true, w / 2 * 4},
        {"chart bevel", Kind::Chart{{0, 1}}, Cap::butt, Join::bevel, none, true, w / 2},
        {"arc miter", Kind::Arc{0, 90}, Cap::butt, Join::miter, none, true, w * 2},
        {"open path unstroked", Kind::Path{{}, false, false}, Cap::round, Join::round, none, false, 0},
        {"closed path stroked", Kind::Path{{}, true, true}, Cap::square, Join::round, none, true,
         w / 2 * std::numbers::sqrt2},
        {"ring", Kind::Ring{}, Cap::square, Join::miter, none, true, w / 2},
        {"rectangle without paints", rectangle, Cap::round, Join::miter, none, false, 0},
        {"ellipse without paints", Kind::Ellipse{}, Cap::round, Join::round, none, false, 0},
        {"capsule without paints", Kind::Capsule{}, Cap::round, Join::round, none, false, 0},
        {"rectangle paints without stroke", rectangle, Cap::round, Join::round, noStroke, false, 0},
        {"rectangle inside", rectangle, Cap::round, Join::miter, stroked(StrokePosition::inside), true, 0},
        {"rectangle center miter", rectangle, Cap::round, Join::miter, stroked(StrokePosition::center), true,
         w / 2 * std::numbers::sqrt2},
        {"rectangle outside", rectangle, Cap::square, Join::round, stroked(StrokePosition::outside), true, w},
        {"ellipse outside miter", Kind::Ellipse{}, Cap::square, Join::miter, stroked(StrokePosition::outside), true, w},
        {"line with paints but no stroke", line, Cap::round, Join::round, noStroke, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Shape shape = shapeOf(c.kind);
        shape.stroke.cap = c.cap;
        shape.stroke.join = c.join;
        shape.paints = c.paints;
        EXPECT_EQ(shape.isStroked(), c.isStroked);
        EXPECT_TRUE(within(shape.strokeOverhang(), c.overhang, 1e-12));
    }
}

TEST(ShapeGeometry, OverhangUsesTheWidestStopAndDrawnSizeAddsTheBlurMargin) {
    Shape shape = shapeOf(Kind::Arc{0, 90}, QSizeF(300, 200));
    // The stops are factors of the stroke width. The widest lies in the middle, so looking only at
    // the ends would give 5 instead of 10 / 2 · 3 = 15.
    shape.stroke.profile = WidthProfile({{0, 0.5}, {0.5, 3}, {1, 1}});
    EXPECT_TRUE(within(shape.strokeOverhang(), 15, 1e-12));
    // The overhang is added on both sides: 300 + 2 · 15 and 200 + 2 · 15.
    EXPECT_TRUE(within(shape.drawnSize(), QSizeF(330, 230), 1e-12));

    shape.effects = Shape::Effects{10.0, std::nullopt, 2.4};
    // ceil(1.5 · 10 + 2.4) = 18 on each side.
    EXPECT_TRUE(within(shape.drawnSize(), QSizeF(366, 266), 1e-12));
    // The spread of 50 must have no effect once the blur is 0, so the size falls back to the
    // stroke overhang alone.
    shape.effects = Shape::Effects{0.0, std::nullopt, 50.0};
    EXPECT_TRUE(within(shape.drawnSize(), QSizeF(330, 230), 1e-12)) << "no blur, no margin";
}

TEST(ShapeGeometry, MaxCornerRadius) {
    // Half the shorter side. Kinds without an adjustable radius report 0, including the capsule,
    // although its ends are round.
    EXPECT_EQ(shapeOf(Kind::Rectangle{}, QSizeF(300, 200)).maxCornerRadius(), 100);
    EXPECT_EQ(shapeOf(Kind::Ellipse{}, QSizeF(300, 200)).maxCornerRadius(), 0);
    EXPECT_EQ(shapeOf(Kind::Capsule{}, QSizeF(300, 200)).maxCornerRadius(), 0);
}

TEST(ShapeGeometry, PathDataWritesEveryElementAtThreeDecimals) {
    Path triangle;
    triangle.moveTo(QPointF(0, 0));
    triangle.lineTo(QPointF(10, 0));
    triangle.lineTo(QPointF(10, 5));
    triangle.closeSubpath();
    EXPECT_EQ(pathData(triangle), QStringLiteral("M0 0L10 0L10 5Z"));

    Path curves;
    // Rounding -0.0001 to three decimals must give "0" and not "-0", and 1.23456 becomes 1.235.
    curves.moveTo(QPointF(-0.0001, 1.23456));
    curves.quadTo(QPointF(2, 3), QPointF(4, 5));
    curves.cubicTo(QPointF(1.0006, -2.5), QPointF(7, 8), QPointF(9, 10));
    EXPECT_EQ(pathData(curves), QStringLiteral("M0 1.235Q2 3 4 5C1.001 -2.5 7 8 9 10"));
    EXPECT_EQ(pathData(Path()), QString());
}

TEST(ShapeGeometry, PointPathsOfCornersRingsAndOutlines) {
    // Radius and size are chosen so that the radius needs no limiting; it must reappear unchanged
    // on each corner.
    const PointPath rectangle = shapeOf(Kind::Rectangle{12, true}, QSizeF(200, 100)).pointPath();
    ASSERT_EQ(rectangle.points.size(), 4);
    EXPECT_TRUE(rectangle.isClosed);
    // Clockwise from the top left, the order in which the points must be listed.
    const QPointF corners[] = {{0, 0}, {200, 0}, {200, 100}, {0, 100}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(within(rectangle.points[i].position, corners[i], 0));
        EXPECT_FALSE(rectangle.points[i].handleIn || rectangle.points[i].handleOut);
        EXPECT_EQ(rectangle.points[i].mirroring, PathPoint::Mirroring::none);
        EXPECT_EQ(rectangle.points[i].cornerRadius, 12);
    }
    // A negative radius is raised to 0 before it is handed on.
    EXPECT_EQ(shapeOf(Kind::Rectangle{-3, false}).pointPath().points[0].cornerRadius, 0);
    const PointPath capsule = shapeOf(Kind::Capsule{}, QSizeF(200, 100)).pointPath();
    ASSERT_EQ(capsule.points.size(), 4);
    // A capsule is expressed as a rectangle with the largest radius, half of 100.
    EXPECT_EQ(capsule.points[3].cornerRadius, 50);

    const QSizeF size(200, 100);
    const PointPath ring = shapeOf(Kind::Ring{}, size).pointPath();
    ASSERT_EQ(ring.points.size(), 4);
    EXPECT_TRUE(ring.isClosed);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The points follow the quarter turns, starting at twelve o'clock.
        EXPECT_TRUE(within(ring.points[i].position, arcPoint(size, 90 * i), 1e-9));
        // Fatal, because a handle is dereferenced after the loop.
        ASSERT_TRUE(ring.points[i].handleOut && ring.points[i].handleIn);
        EXPECT_EQ(ring.points[i].mirroring, PathPoint::Mirroring::angleAndLength);
    }
    // The handle from 12 o'clock heads right, 0.5522847498307935 of the half width long.
    EXPECT_TRUE(within(*ring.points[0].handleOut, QPointF(100 + 100 * 0.5522847498307935, 0), 1e-9));

    const PointPath chart = shapeOf(Kind::Chart{{0, 2, 1}}, QSizeF(100, 50)).pointPath();
    ASSERT_EQ(chart.points.size(), 3);
    EXPECT_FALSE(chart.isClosed);
    // The middle value is the highest of the three, so it touches the top edge.
    EXPECT_TRUE(within(chart.points[1].position, QPointF(50, 0), 0));

    const PointPath ellipse = shapeOf(Kind::Ellipse{}, size).pointPath();
    EXPECT_TRUE(ellipse.isClosed);
    EXPECT_EQ(ellipse.points.size(), 4);
    // Only the points themselves lie on the ellipse; the handles stick out beyond it.
    for (const PathPoint &point : ellipse.points)
        EXPECT_TRUE(within(ellipseError(point.position, size), 0, 1e-12));
}

} // namespace
} // namespace vorla
