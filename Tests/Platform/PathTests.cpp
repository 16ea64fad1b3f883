/*
 * Builds paths and checks their recorded elements, bounds, shapes, arcs, transforms and conversion
 * to and from QPainterPath. Geometry is judged by evaluating the curves from their control points
 * in the helpers here, so an error in the path's own bounds or arc calculation cannot hide itself.
 * Recorded elements are compared exactly through samePath, while calculated coordinates go through
 * near with a tolerance; both print the two sides on failure. Random paths come from fixed seeds
 * and start with a move, which the bounds and current-point checks need.
 */
#include "Platform/Path.h"

#include <gtest/gtest.h>

#include <QPainterPath>
#include <QRandomGenerator>
#include <QTransform>

#include <cmath>
#include <sstream>

using namespace vorla;
using Type = Path::ElementType;

namespace {

// With 17 significant digits, two different doubles never print alike, so a mismatch in the last
// bit shows up in the failure text.
std::string describe(QPointF p) {
    std::ostringstream text;
    text.precision(17);
    text << "(" << p.x() << ", " << p.y() << ")";
    return text.str();
}

std::string describe(const QRectF &r) {
    return describe(r.topLeft()) + "-" + describe(r.bottomRight());
}

std::string describe(const Path &path) {
    // Indexed by the numeric value of the element type, so the letters must stay in the order of
    // the enum: move, line, quadratic, cubic, close.
    static const char *const letters[] = {"M", "L", "Q", "C", "Z"};
    std::string text;
    for (const Path::Element &element : path.elements()) {
        text += letters[static_cast<int>(element.type())];
        for (QPointF p : element.points())
            text += describe(p);
        text += " ";
    }
    return text;
}

::testing::AssertionResult near(QPointF actual, QPointF expected, qreal tolerance) {
    // A NaN coordinate makes the distance NaN, and the comparison then fails rather than passes.
    if (std::hypot(actual.x() - expected.x(), actual.y() - expected.y()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(actual) << " is not within " << tolerance << " of "
                                         << describe(expected);
}

::testing::AssertionResult near(const QRectF &actual, const QRectF &expected, qreal tolerance) {
    // Compares the four edges rather than origin and size, so the tolerance applies to each side
    // separately.
    const bool close = std::fabs(actual.left() - expected.left()) <= tolerance &&
                       std::fabs(actual.top() - expected.top()) <= tolerance &&
                       std::fabs(actual.right() - expected.right()) <= tolerance &&
                       std::fabs(actual.bottom() - expected.bottom()) <= tolerance;
    if (close)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(actual) << " is not within " << tolerance << " of "
                                         << describe(expected);
}

::testing::AssertionResult samePath(const Path &actual, const Path &expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "actual   " << describe(actual) << "\nexpected " << describe(expected);
}

// Bernstein form of a cubic. At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, so controls with y
// of 0, 100, 100 and 0 give y = 75.
QPointF cubicAt(QPointF p0, QPointF p1, QPointF p2, QPointF p3, qreal t) {
    const qreal s = 1 - t;
    return s * s * s * p0 + 3 * s * s * t * p1 + 3 * s * t * t * p2 + t * t * t * p3;
}

// At t = 0.5 the weights are 1/4, 1/2 and 1/4, so y values of 0, -100 and 0 give -50.
QPointF quadAt(QPointF p0, QPointF p1, QPointF p2, qreal t) {
    const qreal s = 1 - t;
    return s * s * p0 + 2 * s * t * p1 + t * t * p2;
}

// Points along every line and curve, sampled densely: an independent view of the drawn geometry.
QList<QPointF> samples(const Path &path, int perCurve = 2000) {
    QList<QPointF> points;
    // Elements store no starting point of their own, so current carries the end of the previous
    // element into the next curve, and start remembers where a close returns to.
    QPointF current, start;
    for (const Path::Element &element : path.elements()) {
        const auto p = element.points();
        switch (element.type()) {
        case Type::move:
            start = p[0];
            points.append(p[0]);
            break;
        // The end point is enough for a line, since its extremes lie at its ends.
        case Type::line:
            points.append(p[0]);
            break;
        case Type::quadCurve:
            // Counting begins at 1 because t = 0 is the current point, which is already in the
            // list.
            for (int i = 1; i <= perCurve; ++i)
                points.append(quadAt(current, p[0], p[1], qreal(i) / perCurve));
            break;
        case Type::cubicCurve:
            for (int i = 1; i <= perCurve; ++i)
                points.append(cubicAt(current, p[0], p[1], p[2], qreal(i) / perCurve));
            break;
        case Type::close:
            // A close has no points, so it must skip the p.back() below; the pen goes back to the
            // subpath's start, which was sampled at its move.
            current = start;
            continue;
        }
        current = p.back();
    }
    return points;
}

QRectF sampledBounds(const Path &path) {
    const QList<QPointF> points = samples(path);
    // Needs at least one sample. Starting from the first point, not from zero, keeps the origin
    // out of the box of a path that lies elsewhere.
    qreal left = points.first().x(), right = left, top = points.first().y(), bottom = top;
    for (QPointF p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Both coordinates lie from -100 up to but not including 100. The braces make x drawn before y.
QPointF randomPoint(QRandomGenerator &random) {
    return {random.generateDouble() * 200 - 100, random.generateDouble() * 200 - 100};
}

Path randomPath(QRandomGenerator &random) {
    Path path;
    path.moveTo(randomPoint(random));
    // One to five elements, as the upper bound is exclusive.
    const int count = random.bounded(1, 6);
    for (int i = 0; i < count; ++i) {
        switch (random.bounded(4)) {
        case 0:
            path.lineTo(randomPoint(random));
            break;
        case 1:
            // The order in which the arguments are evaluated is up to the compiler, so one seed
            // may give different paths on different platforms; the tests must hold for any of
            // them.
            path.quadTo(randomPoint(random), randomPoint(random));
            break;
        case 2:
            path.cubicTo(randomPoint(random), randomPoint(random), randomPoint(random));
            break;
        case 3:
            // A close may come straight after the move or after another close, so these sequences
            // are covered as well.
            path.closeSubpath();
            break;
        }
    }
    return path;
}

} // namespace

TEST(Path, RecordsElementsAndTheCurrentPoint) {
    Path path;
    EXPECT_TRUE(path.isEmpty());
    // Without elements there is neither a current point nor a box, and both results are empty
    // optionals rather than zeros.
    EXPECT_FALSE(path.currentPoint());
    EXPECT_FALSE(path.boundingRect());

    path.lineTo({5, 5}); // no current point yet: ignored
    path.closeSubpath();
    EXPECT_TRUE(path.isEmpty());

    path.moveTo({0, 0});
    path.lineTo({10, 0});
    path.quadTo({10, 5}, {5, 5});
    EXPECT_EQ(path.currentPoint(), QPointF(5, 5));
    path.closeSubpath();
    path.closeSubpath(); // a second close adds nothing
    EXPECT_EQ(path.currentPoint(), QPointF(0, 0));
    path.cubicTo({1, 1}, {2, 2}, {3, 0}); // begins a new subpath at the closed one's start

    Path expected;
    expected.moveTo({0, 0});
    expected.lineTo({10, 0});
    expected.quadTo({10, 5}, {5, 5});
    expected.closeSubpath();
    expected.moveTo({0, 0});
    expected.cubicTo({1, 1}, {2, 2}, {3, 0});
    EXPECT_TRUE(samePath(path, expected));

    // Both paths above were built with the same methods and could share a mistake, so the elements
    // are also compared with a list written out by hand.
    const QList<Path::Element> elements{
        {Type::move, {{0, 0}}}, {Type::line, {{10, 0}}}, {Type::quadCurve, {{10, 5}, {5, 5}}},
        {Type::close, {}},      {Type::move, {{0, 0}}},  {Type::cubicCurve, {{1, 1}, {2, 2}, {3, 0}}},
    };
    EXPECT_EQ(path.elements(), elements);
}

TEST(Path, EqualityIsExact) {
    Path a, b;
    a.moveTo({0, 0});
    // QPointF's own == is fuzzy and takes 0 and 1e-13 as equal, so a comparison relying on it
    // would fail the next check.
    b.moveTo({0, 1e-13});
    EXPECT_FALSE(a == b);
    b = a;
    EXPECT_TRUE(a == b);
    // A close adds no new point, yet it makes the paths differ.
    b.closeSubpath();
    EXPECT_FALSE(a == b);
}

TEST(Path, BoundsAreTightAroundCurves) {
    const struct {
        const char *title;
        Path path;
        QRectF expected;
    } cases[] = {
        {"cubic bulging past its ends",
         [] {
             Path p;
             p.moveTo({0, 0});
             // Here y = 300t(1 - t), which peaks at 75 for t = 0.5, well short of the controls at
             // 100.
             p.cubicTo({0, 100}, {100, 100}, {100, 0});
             return p;
         }(),
         QRectF(0, 0, 100, 75)},
        {"quadratic",
         [] {
             Path p;
             p.moveTo({0, 0});
             // The curve gets halfway to its control point, so the top is -50.
             p.quadTo({50, -100}, {100, 0});
             return p;
         }(),
         QRectF(0, -50, 100, 50)},
        {"S-curve",
         [] {
             Path p;
             p.moveTo({0, 0});
             // Here x = 300t(1 - t)(1 - 2t), with extremes at t = (3 ± √3)/6, about 0.21 and 0.79.
             // They give ±28.87, so the box reaches out on both sides of ends that both lie at x =
             // 0.
             p.cubicTo({100, 0}, {-100, 100}, {0, 100});
             return p;
         }(),
         QRectF(-28.867513459481287, 0, 57.735026918962575, 100)},
        {"single move",
         [] {
             Path p;
             // A lone move has a box of zero size at its point, unlike an empty path, which has
             // none.
             p.moveTo({3, 4});
             return p;
         }(),
         QRectF(3, 4, 0, 0)},
        {"ellipse",
         [] {
             Path p;
             p.addEllipse(QRectF(10, 20, 300, 100));
             return p;
         }(),
         QRectF(10, 20, 300, 100)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const std::optional<QRectF> bounds = c.path.boundingRect();
        ASSERT_TRUE(bounds);
        EXPECT_TRUE(near(*bounds, c.expected, 1e-9));
    }
}

TEST(Path, BoundsMatchSampledCurvesAndQtsOwnTightBounds) {
    QRandomGenerator random(11);
    for (int i = 0; i < 300; ++i) {
        const Path path = randomPath(random);
        SCOPED_TRACE(describe(path));
        const QRectF bounds = *path.boundingRect();
        const QRectF sampled = sampledBounds(path);
        // Samples never leave the box and come within the sampling error of every side.
        EXPECT_LE(bounds.left(), sampled.left() + 1e-9);
        EXPECT_LE(bounds.top(), sampled.top() + 1e-9);
        EXPECT_GE(bounds.right(), sampled.right() - 1e-9);
        EXPECT_GE(bounds.bottom(), sampled.bottom() - 1e-9);
        // The checks above would also accept a box that is too large; this one limits the excess.
        // The sample nearest to an extreme is at most 1/4000 away in t, which for these
        // coordinates means an error far below 0.01.
        EXPECT_TRUE(near(bounds, sampled, 0.01));
        // Qt's boundingRect follows the curves themselves; controlPointRect would include the
        // control points and be larger.
        EXPECT_TRUE(near(bounds, path.toQPainterPath().boundingRect(), 1e-6));
    }
}

TEST(Path, AddRectAndRoundedRect) {
    Path rect;
    rect.addRect(QRectF(10, 20, 30, 40));
    Path expected;
    expected.moveTo({10, 20});
    expected.lineTo({40, 20});
    expected.lineTo({40, 60});
    expected.lineTo({10, 60});
    expected.closeSubpath();
    EXPECT_TRUE(samePath(rect, expected));

    // Without a positive radius the result must have the very elements of addRect, with no
    // degenerate corner curves.
    for (qreal radius : {0.0, -5.0}) {
        Path plain;
        plain.addRoundedRect(QRectF(10, 20, 30, 40), radius, radius);
        EXPECT_TRUE(samePath(plain, expected));
    }

    // The used sizes are the corner radii after limiting each to half of its side: 1000 by 1000 in
    // a 100 by 40 rectangle becomes 50 by 20. The line count leaves out sides that the corners use
    // up, so the capsule, with 20 of 40 taken at each end, keeps only its top and bottom.
    const struct {
        QRectF rect;
        qreal cornerWidth, cornerHeight;
        qreal usedWidth, usedHeight;
        int lines;
    } cases[] = {
        {QRectF(0, 0, 100, 60), 10, 10, 10, 10, 4},
        {QRectF(0, 0, 100, 60), 10, 20, 10, 20, 4},
        {QRectF(0, 0, 100, 40), 1000, 1000, 50, 20, 0}, // limited to half of each side: an ellipse
        {QRectF(0, 0, 100, 40), 20, 20, 20, 20, 2},     // a capsule: no straight left and right sides
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(describe(c.rect) + " corner " + std::to_string(c.cornerWidth));
        Path path;
        path.addRoundedRect(c.rect, c.cornerWidth, c.cornerHeight);
        EXPECT_TRUE(near(*path.boundingRect(), c.rect, 1e-9));
        int lines = 0, cubics = 0;
        for (const Path::Element &element : path.elements()) {
            lines += element.type() == Type::line;
            cubics += element.type() == Type::cubicCurve;
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(cubics, 4);
        // The outline starts on the top edge just after the top-left corner. Each rectangle here
        // has its origin at zero, so that point is (usedWidth, 0).
        EXPECT_EQ(path.elements().first(), Path::Element(Type::move, {{c.usedWidth, 0}}));
        EXPECT_EQ(path.elements().last().type(), Type::close);
        // The top-right corner is a quarter ellipse about (right - rx, top + ry).
        const QPointF centre(c.rect.right() - c.usedWidth, c.rect.top() + c.usedHeight);
        // The outline runs right along the top edge first, so the first cubic is the top-right
        // corner.
        const auto at = std::find_if(path.elements().begin(), path.elements().end(),
                                     [](const Path::Element &e) { return e.type() == Type::cubicCurve; });
        // A curve does not hold its own start. Where the top side has no length, the cubic follows
        // the move directly and starts there; otherwise it starts at the end of the line before
        // it.
        const QPointF start =
            at == path.elements().begin() + 1 ? path.elements()[0].points()[0] : (at - 1)->points().back();
        for (qreal t : {0.25, 0.5, 0.75}) {
            const QPointF p = cubicAt(start, at->points()[0], at->points()[1], at->points()[2], t) - centre;
            // Dividing by each radius maps the quarter ellipse onto a unit circle, so one check
            // serves corners with unequal radii.
            const qreal unitRadius = std::hypot(p.x() / c.usedWidth, p.y() / c.usedHeight);
            // A cubic can only approximate a quarter circle; the usual control distance strays by
            // about 2.7e-4 of the radius, just inside this tolerance.
            EXPECT_NEAR(unitRadius, 1, 3e-4) << t;
        }
    }
}

TEST(Path, EllipseIsFourClosedCubicQuarters) {
    Path path;
    path.addEllipse(QRectF(0, 0, 200, 100));
    const auto &elements = path.elements();
    // One move, four quarters and a close. The indexing below depends on this count.
    ASSERT_EQ(elements.size(), 6);
    // Starts at the rightmost point and, with y growing downwards, runs clockwise on screen:
    // bottom, left, top and back to the right.
    EXPECT_EQ(elements[0], Path::Element(Type::move, {{200, 50}}));
    // The first quarter runs towards the bottom with the standard control distance.
    EXPECT_TRUE(near(elements[1].points()[0], {200, 50 + 50 * 0.5522847498}, 1e-8));
    EXPECT_TRUE(near(elements[1].points()[1], {100 + 100 * 0.5522847498, 100}, 1e-8));
    EXPECT_EQ(elements[1].points()[2], QPointF(100, 100));
    EXPECT_EQ(elements[2].points()[2], QPointF(0, 50));
    EXPECT_EQ(elements[3].points()[2], QPointF(100, 0));
    EXPECT_EQ(elements[4].points()[2], QPointF(200, 50));
    EXPECT_EQ(elements[5].type(), Type::close);
    // The move and 100 samples per quarter are all checked against the unit circle after scaling
    // by the radii 100 and 50.
    for (QPointF p : samples(path, 100)) {
        const qreal unitRadius = std::hypot((p.x() - 100) / 100, (p.y() - 50) / 50);
        ASSERT_NEAR(unitRadius, 1, 3e-4) << describe(p);
    }
}

TEST(Path, TangentArcTouchesBothLines) {
    // The arc touches each line at radius / tan(half the corner angle) from the corner: for a
    // right angle and radius 10 that is 10, so it enters at (90, 0) and leaves at (100, 10). The
    // sharp corner measures about 5.7 degrees, which puts the entry some 100.25 away, slightly
    // behind the current point. Its arc turns about 174 degrees and therefore takes two cubics.
    const struct {
        const char *title;
        QPointF current, tangent1End, tangent2End;
        qreal radius;
        QPointF enter, exit, centre;
        int cubics;
    } cases[] = {
        {"right angle, turning right on screen", {0, 0}, {100, 0}, {100, 100}, 10, {90, 0}, {100, 10}, {90, 10}, 1},
        {"right angle, turning left on screen", {0, 0}, {100, 0}, {100, -100}, 10, {90, 0}, {100, -10}, {90, -10}, 1},
        {"starting on the arc", {90, 0}, {100, 0}, {100, 100}, 10, {90, 0}, {100, 10}, {90, 10}, 1},
        {"sharp turn, more than a quarter",
         {0, 0},
         {100, 0},
         {0, 10},
         5,
         {100 - 5 / std::tan(std::atan2(10.0, 100.0) / 2), 0},
         {100 - 5 / std::tan(std::atan2(10.0, 100.0) / 2) * std::cos(std::atan2(10.0, 100.0)),
          5 / std::tan(std::atan2(10.0, 100.0) / 2) * std::sin(std::atan2(10.0, 100.0))},
         {100 - 5 / std::tan(std::atan2(10.0, 100.0) / 2), 5},
         2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        Path path;
        path.moveTo(c.current);
        path.addArc(c.tangent1End, c.tangent2End, c.radius);
        const auto &elements = path.elements();
        // No line leads to the arc when the current point is already where it begins, so the first
        // cubic moves from index 2 to index 1.
        const bool startsOnArc = c.current == c.enter;
        // Must stop the test on a mismatch, because the elements are indexed below.
        ASSERT_EQ(elements.size(), 1 + (startsOnArc ? 0 : 1) + c.cubics) << describe(path);
        if (!startsOnArc) {
            EXPECT_TRUE(near(elements[1].points()[0], c.enter, 1e-9));
        }
        EXPECT_TRUE(near(*path.currentPoint(), c.exit, 1e-9));
        // Tangent at both ends: the first control lies on the first line, the last on the second.
        const Path::Element &first = elements[startsOnArc ? 1 : 2];
        const Path::Element &last = elements.last();
        // The cross product of the control's offset and the line's direction is zero when they are
        // parallel. Along the first line of the right angle, an offset (k, 0) and direction (100,
        // 0) give 0 * 100 - k * 0 = 0.
        EXPECT_NEAR((first.points()[0] - c.enter).y() * (c.tangent1End - c.current).x() -
                        (first.points()[0] - c.enter).x() * (c.tangent1End - c.current).y(),
                    0, 1e-7);
        EXPECT_NEAR((last.points()[1] - c.exit).y() * (c.tangent2End - c.tangent1End).x() -
                        (last.points()[1] - c.exit).x() * (c.tangent2End - c.tangent1End).y(),
                    0, 1e-7);
        // The curves are copied into a path that begins at the entry point; the original starting
        // point may lie off the circle and would fail the distance check.
        Path arcOnly;
        arcOnly.moveTo(c.enter);
        for (qsizetype i = startsOnArc ? 1 : 2; i < elements.size(); ++i)
            arcOnly.cubicTo(elements[i].points()[0], elements[i].points()[1], elements[i].points()[2]);
        for (QPointF p : samples(arcOnly, 50))
            ASSERT_NEAR(std::hypot(p.x() - c.centre.x(), p.y() - c.centre.y()), c.radius, 3e-4 * c.radius)
                << describe(p);
    }
}

TEST(Path, TangentArcWithoutAnArcIsALine) {
    // In each case the radius is unusable or the three points form no corner, so only the line to
    // the first tangent end remains. NaN has its own row because it fails every ordered
    // comparison, so a test for radius <= 0 alone would let it through.
    const struct {
        const char *title;
        QPointF tangent1End, tangent2End;
        qreal radius;
    } cases[] = {
        {"zero radius", {100, 0}, {100, 100}, 0},           {"negative radius", {100, 0}, {100, 100}, -3},
        {"NaN radius", {100, 0}, {100, 100}, std::nan("")}, {"straight on", {100, 0}, {200, 0}, 10},
        {"straight back", {100, 0}, {50, 0}, 10},           {"current point on the corner", {0, 0}, {100, 100}, 10},
        {"tangent ends coincide", {100, 0}, {100, 0}, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        Path path;
        path.moveTo({0, 0});
        path.addArc(c.tangent1End, c.tangent2End, c.radius);
        Path expected;
        expected.moveTo({0, 0});
        // The line is expected even where it has no length, as with the current point on the
        // corner.
        expected.lineTo(c.tangent1End);
        EXPECT_TRUE(samePath(path, expected));
    }
    Path empty;
    // Without a current point an arc is ignored, just as a line is.
    empty.addArc({1, 1}, {2, 0}, 1);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(Path, TransformedMapsEveryPoint) {
    QRandomGenerator random(5);
    // QTransform applies the last call first: a point is scaled, then rotated, then moved. The mix
    // of unequal scaling and rotation would expose a swapped order.
    const QTransform transform = QTransform().translate(10, -20).rotate(30).scale(2, 0.5);
    for (int i = 0; i < 50; ++i) {
        const Path path = randomPath(random);
        SCOPED_TRACE(describe(path));
        const Path moved = path.transformed(transform);
        ASSERT_EQ(moved.elements().size(), path.elements().size());
        for (qsizetype k = 0; k < path.elements().size(); ++k) {
            ASSERT_EQ(moved.elements()[k].type(), path.elements()[k].type());
            // Control points are mapped like end points; an affine map of the controls gives the
            // mapped curve.
            for (std::size_t j = 0; j < path.elements()[k].points().size(); ++j)
                EXPECT_EQ(moved.elements()[k].points()[j], transform.map(path.elements()[k].points()[j]));
        }
        // After a close the current point is the subpath's start, so that has to be mapped along
        // with the elements.
        EXPECT_TRUE(near(*moved.currentPoint(), transform.map(*path.currentPoint()), 1e-9));
    }
    // Drawing after a close continues from the mapped subpath start.
    Path closed;
    closed.moveTo({1, 1});
    closed.lineTo({2, 1});
    closed.closeSubpath();
    Path moved = closed.transformed(QTransform::fromTranslate(10, 0));
    // The path holds move, line and close, so drawing on inserts a move at index 3. The start (1,
    // 1) shifted by 10 makes it (11, 1).
    moved.lineTo({0, 0});
    EXPECT_EQ(moved.elements()[3], Path::Element(Type::move, {{11, 1}}));
}

TEST(Path, ConvertsToQPainterPathWithWindingFill) {
    Path path;
    path.moveTo({0, 0});
    path.lineTo({10, 0});
    path.cubicTo({10, 5}, {5, 10}, {0, 10});
    path.closeSubpath();
    path.moveTo({20, 20});
    path.quadTo({30, 20}, {30, 30});

    const QPainterPath painter = path.toQPainterPath();
    // A new QPainterPath fills by the odd-even rule, so the conversion has to set this explicitly.
    EXPECT_EQ(painter.fillRule(), Qt::WindingFill);
    // Qt stores a cubic as three elements and a close as a line back to the start. It has no
    // quadratics, so one becomes a cubic whose controls lie two thirds of the way from each end to
    // the quadratic's control: from (20, 20) towards (30, 20) gives x = 20 + 20/3, and from (30,
    // 30) gives y = 30 - 20/3, which is 20 + 10/3.
    const struct {
        QPainterPath::ElementType type;
        QPointF point;
    } expected[] = {
        {QPainterPath::MoveToElement, {0, 0}},
        {QPainterPath::LineToElement, {10, 0}},
        {QPainterPath::CurveToElement, {10, 5}},
        {QPainterPath::CurveToDataElement, {5, 10}},
        {QPainterPath::CurveToDataElement, {0, 10}},
        {QPainterPath::LineToElement, {0, 0}},
        {QPainterPath::MoveToElement, {20, 20}},
        {QPainterPath::CurveToElement, {20 + 10 * 2.0 / 3, 20}},
        {QPainterPath::CurveToDataElement, {30, 20 + 10.0 / 3}},
        {QPainterPath::CurveToDataElement, {30, 30}},
    };
    // Guards the indexing of both lists in the loop.
    ASSERT_EQ(painter.elementCount(), int(std::size(expected)));
    for (int i = 0; i < painter.elementCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(painter.elementAt(i).type, expected[i].type);
        EXPECT_TRUE(near(painter.elementAt(i), expected[i].point, 1e-12));
    }
}

TEST(Path, ComesBackFromQPainterPath) {
    // Qt keeps no close element, so a close must be recognised from a subpath that ends where it
    // began. Quadratics are left out because they return as cubics.
    const struct {
        const char *title;
        Path path;
    } roundTrips[] = {
        {"closed polygon and open polyline",
         [] {
             Path p;
             p.moveTo({0, 0});
             p.lineTo({10, 0});
             p.lineTo({10, 5});
             p.closeSubpath();
             p.moveTo({20, 0});
             p.lineTo({30, 0});
             return p;
         }()},
        {"ellipse",
         [] {
             Path p;
             // The last quarter already ends on the start, so here Qt adds no closing line.
             p.addEllipse(QRectF(0, 0, 20, 10));
             return p;
         }()},
        {"rounded rectangle",
         [] {
             Path p;
             p.addRoundedRect(QRectF(0, 0, 20, 10), 3, 3);
             return p;
         }()},
        {"closed curve",
         [] {
             Path p;
             p.moveTo({0, 0});
             // The curve ends at (0, 10), so Qt adds a line to (0, 0), which must come back as the
             // close alone and not as a line and a close.
             p.cubicTo({10, 0}, {10, 10}, {0, 10});
             p.closeSubpath();
             return p;
         }()},
    };
    for (const auto &c : roundTrips) {
        SCOPED_TRACE(c.title);
        EXPECT_TRUE(samePath(Path::fromQPainterPath(c.path.toQPainterPath()), c.path));
    }

    // Qt's own closed shapes come back closed; a quadratic comes back as the same curve, a cubic.
    QPainterPath rect;
    // Qt draws the fourth side as a line back to the corner, while the expected path has three
    // lines and a close.
    rect.addRect(0, 0, 4, 3);
    Path expected;
    expected.addRect(QRectF(0, 0, 4, 3));
    EXPECT_TRUE(samePath(Path::fromQPainterPath(rect), expected));

    Path quad;
    quad.moveTo({0, 0});
    quad.quadTo({30, 60}, {90, 0});
    Path cubic;
    cubic.moveTo({0, 0});
    // Two thirds of the way to (30, 60) from (0, 0) is (20, 40), and from (90, 0) it is (50, 40).
    cubic.cubicTo({20, 40}, {50, 40}, {90, 0});
    const Path back = Path::fromQPainterPath(quad.toQPainterPath());
    ASSERT_EQ(back.elements().size(), 2);
    for (std::size_t j = 0; j < 3; ++j)
        EXPECT_TRUE(near(back.elements()[1].points()[j], cubic.elements()[1].points()[j], 1e-12));
}

TEST(Path, AddPathAppendsElements) {
    Path a;
    a.addRect(QRectF(0, 0, 1, 1));
    Path b;
    b.addEllipse(QRectF(5, 5, 2, 2));
    Path both = a;
    both.addPath(b);
    // The rectangle's 5 elements and the ellipse's 6 make 11: nothing is merged or inserted at the
    // join.
    ASSERT_EQ(both.elements().size(), a.elements().size() + b.elements().size());
    EXPECT_TRUE(std::equal(b.elements().begin(), b.elements().end(), both.elements().begin() + a.elements().size()));
    // The box joins both parts, from the rectangle's (0, 0) to the ellipse's far corner at 5 + 2 =
    // 7.
    EXPECT_TRUE(near(*both.boundingRect(), QRectF(0, 0, 7, 7), 1e-12));
}
