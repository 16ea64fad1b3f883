/*
 * Checks how sanitized() turns arbitrary shape values into ones within fixed limits, and how
 * shapes compare and hash. Numbers are clamped or replaced by defaults, unusable list entries are
 * dropped, lists are cut to 1000, and a kind left with too little data becomes a fallback chart.
 * The kind is settled before the paints are judged, because the paints allowed depend on the
 * resulting kind. Equality and hashing are tested alongside since the checks rely on comparing
 * whole shapes exactly.
 */
#include "Shapes/ParametricShape.h"
#include "Shapes/ShapeBuilding.h"
#include "Support/NonFinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorla {
namespace {

using Shape = ParametricShape;
using Kind = Shape::Kind;
using Cap = Shape::Stroke::Cap;
using Join = Shape::Stroke::Join;

using vorla::test::infinity;
using vorla::test::nan;

using vorla::test::roundStroke;

// The default 100 x 100 size lies within the accepted range and there are no paints or effects, so
// a difference after sanitizing comes from the kind under test.
Shape strokedShape(Kind kind, QSizeF size = QSizeF(100, 100)) {
    return Shape(std::move(kind), size, roundStroke, std::nullopt, std::nullopt);
}

using vorla::test::at;

PathPoint curved(QPointF position, QPointF in, QPointF out) {
    return PathPoint(position, in, out, PathPoint::Mirroring::none, 0);
}

// What a chart with fewer than two usable values, or a path with too few points, turns into.
const Kind fallbackChart = Kind::Chart{{0, 1}};

QList<double> counting(int count) {
    QList<double> values;
    for (int i = 0; i < count; ++i)
        values.append(i);
    return values;
}

// Dividing by the count keeps coordinates from 0 to just under 1, so position clamping leaves them
// alone and only the list limit or a dropped point can change the list.
QList<PathPoint> diagonal(int count) {
    QList<PathPoint> points;
    for (int i = 0; i < count; ++i)
        points.append(at(double(i) / count, double(i) / count));
    return points;
}

struct KindCase {
    const char *name;
    Kind input;
    Kind expected;
};

// The cases show the limits in use. Line ends and path positions go to 0..1, handles to -10..11,
// radii to 0..100000. Open paths need two points and closed ones three. An arc's end lies 1 to 360
// past its start, so 10 to 5 becomes 10 to 11. An infinite end becomes start + 270: start 5000 is
// clamped to 3600, giving 3870.
std::vector<KindCase> kindCases() {
    // The limit on path points counts input points, including dropped ones. Of 1001 points the
    // first is dropped for its NaN and the last lies past the limit, leaving indices 1 to 999,
    // which is 999 points. The chart limit differs: it counts kept values, so a leading NaN there
    // still leaves 1000.
    QList<PathPoint> withDroppedFirst = diagonal(1001);
    withDroppedFirst[0] = at(nan, 0);
    QList<PathPoint> keptAfterDrop = withDroppedFirst.mid(1, 999);

    return {
        {"rectangle radius NaN", Kind::Rectangle{nan, true}, Kind::Rectangle{0, true}},
        {"rectangle radius negative", Kind::Rectangle{-5, false}, Kind::Rectangle{0, false}},
        {"rectangle radius huge", Kind::Rectangle{1e9, false}, Kind::Rectangle{100000, false}},
        {"line clamped and NaN zeroed", Kind::Line{QPointF(-1, 2), QPointF(0.5, nan)},
         Kind::Line{QPointF(0, 1), QPointF(0.5, 0)}},
        {"chart of one value", Kind::Chart{{5}}, fallbackChart},
        {"chart drops unusable values", Kind::Chart{{1, nan, 1e13, 3, -infinity, -1e12}}, Kind::Chart{{1, 3}}},
        {"chart keeps the first 1000", Kind::Chart{counting(1500)}, Kind::Chart{counting(1000)}},
        {"chart limit counts kept values", Kind::Chart{QList<double>{nan} + counting(1000)},
         Kind::Chart{counting(1000)}},
        {"arc end before start", Kind::Arc{10, 5}, Kind::Arc{10, 11}},
        {"arc beyond a turn", Kind::Arc{0, 720}, Kind::Arc{0, 360}},
        {"arc of NaNs", Kind::Arc{nan, nan}, Kind::Arc{0, 270}},
        {"arc far out", Kind::Arc{5000, infinity}, Kind::Arc{3600, 3870}},
        {"arc far below", Kind::Arc{-infinity, -1e9}, Kind::Arc{0, 1}},
        {"closed path of two points", Kind::Path{{at(0, 0), at(1, 1)}, true, true}, fallbackChart},
        {"open path of one point", Kind::Path{{at(0, 0)}, false, true}, fallbackChart},
        {"open path is always stroked", Kind::Path{{at(0, 0), at(1, 1)}, false, false},
         Kind::Path{{at(0, 0), at(1, 1)}, false, true}},
        {"closed path keeps its stroked flag", Kind::Path{{at(0, 0), at(1, 0), at(1, 1)}, true, false},
         Kind::Path{{at(0, 0), at(1, 0), at(1, 1)}, true, false}},
        {"point with a NaN handle is dropped",
         Kind::Path{{at(0, 0), curved(QPointF(0.5, 0.5), QPointF(nan, 0), QPointF(1, 1)), at(1, 1)}, false, true},
         Kind::Path{{at(0, 0), at(1, 1)}, false, true}},
        {"point with an infinite radius is dropped",
         Kind::Path{{at(0, 0), at(0.5, 0.5, infinity), at(1, 1)}, false, true},
         Kind::Path{{at(0, 0), at(1, 1)}, false, true}},
        {"positions, handles and radii clamped",
         Kind::Path{{curved(QPointF(-2, 3), QPointF(-50, 0.5), QPointF(40, 11.5)), at(0.5, 0.5, -1), at(1, 1, 1e7)},
                    false,
                    true},
         Kind::Path{{curved(QPointF(0, 1), QPointF(-10, 0.5), QPointF(11, 11)), at(0.5, 0.5, 0), at(1, 1, 100000)},
                    false,
                    true}},
        {"point 1001 is dropped even after a dropped point", Kind::Path{withDroppedFirst, false, true},
         Kind::Path{keptAfterDrop, false, true}},
        {"ellipse unchanged", Kind::Ellipse{}, Kind::Ellipse{}},
        {"capsule unchanged", Kind::Capsule{}, Kind::Capsule{}},
        {"ring unchanged", Kind::Ring{}, Kind::Ring{}},
    };
}

TEST(ShapeSanitized, KindsAreClampedIntoTheDrawableRange) {
    for (const KindCase &c : kindCases()) {
        SCOPED_TRACE(c.name);
        const Shape result = strokedShape(c.input).sanitized();
        EXPECT_EQ(result.kind, c.expected);
        // Clamping one value must not push another out of range, or a second pass would change the
        // result again.
        EXPECT_EQ(result.sanitized(), result) << "sanitizing is idempotent";
    }
}

// Width and height are handled separately: finite values are clamped to 1..100000, while NaN and
// both infinities become 512. Stroke widths follow the same pattern with 0.5..10000 and a default
// of 24. So -4 becomes 1, but -infinity becomes 512.
TEST(ShapeSanitized, SizesAndStrokeWidths) {
    struct Case {
        const char *name;
        QSizeF size;
        double width;
        QSizeF expectedSize;
        double expectedWidth;
    };
    const Case cases[] = {
        {"zero", QSizeF(0, 0), 0, QSizeF(1, 1), 0.5},
        {"NaN", QSizeF(nan, 5), nan, QSizeF(512, 5), 24},
        {"huge", QSizeF(1e9, 300), 50000, QSizeF(100000, 300), 10000},
        {"infinite and negative", QSizeF(-infinity, -4), -infinity, QSizeF(512, 1), 24},
        {"in range", QSizeF(640.5, 1), 0.75, QSizeF(640.5, 1), 0.75},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Shape shape = strokedShape(Kind::Ellipse{}, c.size);
        shape.stroke.width = c.width;
        const Shape result = shape.sanitized();
        // Compared as plain doubles because QSizeF's own equality is approximate.
        EXPECT_EQ(result.size.width(), c.expectedSize.width());
        EXPECT_EQ(result.size.height(), c.expectedSize.height());
        EXPECT_EQ(result.stroke.width, c.expectedWidth);
        EXPECT_EQ(result.stroke.cap, Cap::round);
        EXPECT_EQ(result.stroke.join, Join::round);
    }
}

TEST(ShapeSanitized, ProfilePaintsAndEffectsFollowTheirOwnRules) {
    Shape shape = strokedShape(Kind::Path{{at(0, 0), at(1, 1)}, true, false});
    // Each stop has one non-finite number, so neither survives and the profile itself has to go.
    shape.stroke.profile = WidthProfile({{nan, 1}, {0.5, infinity}});
    shape.paints = Shape::Paints{Fill::solid(IconColor::white()), std::nullopt, Shape::StrokePosition::inside};
    shape.effects = Shape::Effects{std::nullopt, 4.0, 2.0};

    const Shape result = shape.sanitized();
    EXPECT_EQ(result.kind, fallbackChart);
    EXPECT_EQ(result.stroke.profile, std::nullopt) << "a profile without usable stops is no profile";
    // The path became a chart, so its paints are those of an open kind.
    EXPECT_EQ(result.paints, (Shape::Paints{std::nullopt, std::nullopt, Shape::StrokePosition::center}));
    EXPECT_EQ(result.effects, std::nullopt);
}

// Checks the sign bit directly, because -0.0 == 0.0 and an equality check could not tell them
// apart.
TEST(ShapeSanitized, ClampedZerosArePositiveSoNoMinusZeroIsStored) {
    const Shape line = strokedShape(Kind::Line{QPointF(-0.0, -3), QPointF(-0.0, 0.5)}).sanitized();
    const auto *ends = line.kind.as<Kind::Line>();
    EXPECT_FALSE(std::signbit(ends->from.x()) || std::signbit(ends->from.y()) || std::signbit(ends->to.x()));
    const Shape rectangle = strokedShape(Kind::Rectangle{-0.0, true}).sanitized();
    EXPECT_FALSE(std::signbit(rectangle.kind.as<Kind::Rectangle>()->cornerRadius));
    const Shape arc = strokedShape(Kind::Arc{-0.0, 90}).sanitized();
    EXPECT_FALSE(std::signbit(arc.kind.as<Kind::Arc>()->start));
    const Shape chart = strokedShape(Kind::Chart{{-0.0, 1}}).sanitized();
    EXPECT_FALSE(std::signbit(chart.kind.as<Kind::Chart>()->values[0]));
}

// NaN is unequal to itself, which would make an unchanged shape look changed. Sanitizing replaces
// it with 0, so two results from the same input compare equal.
TEST(ShapeSanitized, NaNMakesAShapeUnequalToItselfAndSanitizingMendsIt) {
    const Shape broken = strokedShape(Kind::Line{QPointF(nan, 0), QPointF(1, 1)});
    EXPECT_NE(broken, broken);
    EXPECT_EQ(broken.sanitized(), broken.sanitized());
}

TEST(ShapeSanitized, HostileListsCostBoundedWorkAndLeaveBoundedLists) {
    QList<PathPoint> many;
    many.reserve(1'000'000);
    // The largest y is about 1e306, still finite, so no point is dropped as unusable and the
    // result must hold exactly 1000.
    for (int i = 0; i < 1'000'000; ++i)
        many.append(at(i % 2, 1e300 * i));
    const Shape path = strokedShape(Kind::Path{many, false, true}).sanitized();
    ASSERT_NE(path.kind.as<Kind::Path>(), nullptr);
    EXPECT_EQ(path.kind.as<Kind::Path>()->points.size(), 1000);

    QList<double> values(1'000'000, 7.0);
    const Shape chart = strokedShape(Kind::Chart{values}).sanitized();
    EXPECT_EQ(chart.kind.as<Kind::Chart>()->values.size(), 1000);
}

// Shapes that compare equal must hash alike, including 0.0 and -0.0, or hashed containers would
// treat them as different keys.
TEST(ShapeSanitized, EqualityIsExactAndHashingAgreesWithIt) {
    const Shape zero = strokedShape(Kind::Rectangle{0.0, false}, QSizeF(0.0, 5));
    const Shape negativeZero = strokedShape(Kind::Rectangle{-0.0, false}, QSizeF(-0.0, 5));
    EXPECT_EQ(zero, negativeZero);
    EXPECT_EQ(qHash(zero), qHash(negativeZero));
    // Paints that paint nothing are still distinct from having no paints, in equality and in the
    // hash.
    Shape painted = zero;
    painted.paints = Shape::Paints{std::nullopt, std::nullopt, Shape::StrokePosition::outside};
    EXPECT_NE(painted, zero);
    EXPECT_NE(qHash(painted), qHash(zero));

    const Shape a = strokedShape(Kind::Ellipse{}, QSizeF(100, 100));
    const Shape b = strokedShape(Kind::Ellipse{}, QSizeF(100.0000000001, 100));
    EXPECT_NE(a, b);
    // QPointF's own == treats 1 and 1.0000000000001 as equal, so this fails if line ends are
    // compared with it instead of coordinate by coordinate.
    EXPECT_NE(strokedShape(Kind::Line{QPointF(0, 0), QPointF(1, 1)}),
              strokedShape(Kind::Line{QPointF(0, 0), QPointF(1, 1.0000000000001)}));
}

} // namespace
} // namespace vorla
