/*
 * Pins the arithmetic behind gradient editing: quick directions, the angle of an orientation,
 * turning, moving and shifting its ends, swapping stops, carrying an edit from one fill to
 * another, and turning an automatic gradient into a linear one. Orientations are fractions of a
 * box while angles and lengths are measured in points, so the angle, rotation and move tables
 * carry a box size. The same orientation can therefore expect different results in different
 * boxes.
 */
#include "Editor/GradientEditing.h"

#include "Shapes/GeometryMatchers.h"
#include "Support/Colors.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

using test::within;

GradientOrientation orientation(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y1}};
}

::testing::AssertionResult near(const GradientOrientation &actual, const GradientOrientation &expected) {
    // The tolerance is in box fractions, not points: across a 100-point side it amounts to 1e-7
    // points.
    const double tolerance = 1e-9;
    ::testing::AssertionResult start =
        within(QPointF(actual.start.x, actual.start.y), QPointF(expected.start.x, expected.start.y), tolerance);
    // The start is checked first, so a result that is wrong at both ends is reported for the start
    // alone.
    if (!start)
        return start << " at the start";
    ::testing::AssertionResult stop =
        within(QPointF(actual.stop.x, actual.stop.y), QPointF(expected.stop.x, expected.stop.y), tolerance);
    if (!stop)
        return stop << " at the stop";
    return ::testing::AssertionSuccess();
}

using vorla::test::srgbColor;

using vorla::test::blue;
using vorla::test::green;
using vorla::test::red;
const IconColor white = IconColor::white();

TEST(QuickDirection, CasesTextsAndOrientations) {
    struct Case {
        QuickDirection direction;
        const char *raw;
        GradientOrientation orientation;
        double squareAngle;
    };
    const Case cases[] = {
        {QuickDirection::down, "down", GradientOrientation::standard(), 180},
        {QuickDirection::right, "right", orientation(0, 0.5, 1, 0.5), 90},
        {QuickDirection::diagonalDown, "diagonalDown", orientation(0, 0, 1, 1), 135},
        {QuickDirection::diagonalUp, "diagonalUp", orientation(0, 1, 1, 0), 45},
    };
    QList<QuickDirection> listed;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.raw);
        listed.append(c.direction);
        EXPECT_EQ(c.direction.rawValue(), QString::fromLatin1(c.raw));
        EXPECT_EQ(QuickDirection::fromRawValue(QString::fromLatin1(c.raw)), std::optional(c.direction));
        EXPECT_EQ(c.direction.orientation(), c.orientation);
        // The square box matters here: diagonalDown is 135 degrees in it, but 116.565 in a box of
        // 200 × 100.
        EXPECT_EQ(angle(c.direction.orientation(), {100, 100}), c.squareAngle);
    }
    // The list was gathered in table order, so this pins the order of allCases and fails when a
    // direction has no row.
    EXPECT_EQ(QuickDirection::allCases(), listed);
    // Raw values must match in case and spelling; other texts, the empty one included, give no
    // direction.
    EXPECT_FALSE(QuickDirection::fromRawValue(u"Down"));
    EXPECT_FALSE(QuickDirection::fromRawValue(u"diagonal-down"));
    EXPECT_FALSE(QuickDirection::fromRawValue(u""));
}

TEST(GradientAngle, MeasuredInPointsOfTheBoxFromUpClockwise) {
    struct Case {
        const char *name;
        GradientOrientation orientation;
        QSizeF box;
        double expected;
    };
    // Zero points up and angles grow clockwise, with y running down. diagonalDownWide goes 200
    // points right and 100 down, which is 90 + atan(100 / 200) = 90 + 26.565 degrees. A gradient
    // without length in points has no direction and counts as pointing down, 180; a box of zero
    // width does the same to a horizontal one.
    const Case cases[] = {
        {"standardSquare", GradientOrientation::standard(), {100, 100}, 180},
        {"standardWide", GradientOrientation::standard(), {300, 20}, 180},
        {"zeroLength", orientation(0.3, 0.3, 0.3, 0.3), {100, 100}, 180},
        {"zeroWidthBoxHorizontal", orientation(0, 0.5, 1, 0.5), {0, 100}, 180},
        {"up", orientation(0.5, 1, 0.5, 0), {100, 100}, 0},
        {"left", orientation(1, 0.5, 0, 0.5), {100, 100}, 270},
        {"diagonalDownWide", orientation(0, 0, 1, 1), {200, 100}, 116.565},
        {"diagonalDownSquare", orientation(0, 0, 1, 1), {100, 100}, 135},
        {"upSlightlyLeft", orientation(0.5, 1, 0.4999, 0), {100, 100}, 359.994},
        {"roundsToThreePlacesBelow360", orientation(0.5, 1, 0.5 - 1e-7, 0), {100, 100}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const double result = angle(c.orientation, c.box);
        EXPECT_TRUE(within(result, c.expected, 1e-9));
        EXPECT_GE(result, 0);
        // The bound is strict because rounding can reach 360: in the last row the end lies 0.00001
        // points left over 100 points up, about 359.999994 degrees, which rounds to 360 and has to
        // wrap to 0.
        EXPECT_LT(result, 360);
        // Negative zero would pass the comparison with 0 above, so its sign is tested separately.
        EXPECT_FALSE(std::signbit(result));
    }
}

TEST(GradientRotation, KeepsCentreAndLengthAndTurnsToTheAngle) {
    struct Case {
        const char *name;
        GradientOrientation orientation;
        double degrees;
        QSizeF box;
        GradientOrientation expected;
    };
    // The length is measured in points, turned about the centre and divided by the box sides
    // again. In the first row 100 points downwards become 100 points across, from 0 to 1. A
    // gradient of no length takes the extent of the box along the new direction: in a box of 100 ×
    // 50 that is 50 points at 0 degrees and 100 points at 90, so both results span the whole side.
    const Case cases[] = {
        {"standardToRight", GradientOrientation::standard(), 90, {100, 100}, orientation(0, 0.5, 1, 0.5)},
        {"standardToUp", GradientOrientation::standard(), 0, {100, 100}, orientation(0.5, 1, 0.5, 0)},
        {"zeroLengthTakesTheBoxExtent", orientation(0.5, 0.5, 0.5, 0.5), 0, {100, 50}, orientation(0.5, 1, 0.5, 0)},
        {"zeroLengthSideways", orientation(0.5, 0.5, 0.5, 0.5), 90, {100, 50}, orientation(0, 0.5, 1, 0.5)},
        // Length 50 points in a 200 × 100 box keeps 50 points: a quarter of the width.
        {"wideBoxKeepsPointLength",
         orientation(0.5, 0.25, 0.5, 0.75),
         90,
         {200, 100},
         orientation(0.375, 0.5, 0.625, 0.5)},
        // A half-point side counts as one point on the way back: 0.5 points across become 0.5 units, not 1.
        {"tinySideCountsAsOne", orientation(0.5, 0.5, 0.5, 0.5), 90, {0.5, 100}, orientation(0.25, 0.5, 0.75, 0.5)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const GradientOrientation result = rotated(c.orientation, c.degrees, c.box);
        EXPECT_TRUE(near(result, c.expected));
        if (c.box.width() >= 1) {
            // The angle read back is itself rounded to three places, so it gets a wider tolerance
            // than the ends.
            EXPECT_TRUE(within(angle(result, c.box), c.degrees, 1e-3));
        }
    }
}

TEST(GradientMove, FreeOrAlongTheNearest45DegreeLine) {
    struct Case {
        const char *name;
        GradientOrientation orientation;
        GradientEnd end;
        GradientPoint to;
        QSizeF box;
        bool constrained;
        GradientOrientation expected;
    };
    const GradientOrientation standard = GradientOrientation::standard();
    // The end that is not moved stays fixed. When constrained, the target is dropped at a right
    // angle onto the nearest 45-degree line through that fixed end. In the second row the target
    // lies 10 points across and 100 down from (0.5, 0), nearest to straight down, so x returns to
    // 0.5 and y stays 1. In the tiny box 0.9 of 0.5 points is 0.45 points down; divided by one
    // instead of 0.5, it stays 0.45.
    const Case cases[] = {
        {"freeStop", standard, GradientEnd::stop, {0.6, 1}, {100, 100}, false, orientation(0.5, 0, 0.6, 1)},
        {"constrainedStopSnapsStraightDown",
         standard,
         GradientEnd::stop,
         {0.6, 1},
         {100, 100},
         true,
         orientation(0.5, 0, 0.5, 1)},
        {"freeStart", standard, GradientEnd::start, {0.2, 0.1}, {100, 100}, false, orientation(0.2, 0.1, 0.5, 1)},
        // From the stop (0.5, 1) towards (0, 0.4): about 50 points left and 60 up, nearest the up-left
        // diagonal; the foot of the perpendicular is 55 points along each axis.
        {"constrainedStartOnTheDiagonal",
         standard,
         GradientEnd::start,
         {0, 0.4},
         {100, 100},
         true,
         orientation(-0.05, 0.45, 0.5, 1)},
        // In a 200 × 100 box the 45-degree line is one in points: from 50 across and 35 down the foot lies
        // 42.5 points along each axis.
        {"constrainedInAWideBox",
         orientation(0, 0, 1, 1),
         GradientEnd::stop,
         {0.25, 0.35},
         {200, 100},
         true,
         orientation(0, 0, 0.2125, 0.425)},
        {"constrainedTinyBoxDividesByOne",
         orientation(0, 0, 0, 0),
         GradientEnd::stop,
         {0.2, 0.9},
         {0.5, 0.5},
         true,
         orientation(0, 0, 0, 0.45)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Results are not clamped to the box: the start on the diagonal goes 55 points left from x
        // = 50 and ends at -0.05.
        EXPECT_TRUE(near(moving(c.orientation, c.end, c.to, c.box, c.constrained), c.expected));
    }
}

TEST(GradientOffset, MovesBothEnds) {
    // The shift is in box fractions like the ends themselves, and it may carry them outside: the
    // start goes to y = -0.5.
    EXPECT_EQ(offset(orientation(0.5, 0, 0.5, 1), {0.25, -0.5}), orientation(0.75, -0.5, 0.75, 0.5));
}

TEST(SwappingStops, ReversesLinearGradientsOnly) {
    const GradientOrientation turned = orientation(0, 0, 1, 1);
    // Only the order of the colours turns round. Reversing the orientation as well would cancel
    // the swap on screen.
    EXPECT_EQ(swappingStops(Fill::linearGradient({red, green, blue}, turned)),
              Fill::linearGradient({blue, green, red}, turned));
    // A gradient stored without an orientation must not gain one by the swap.
    EXPECT_EQ(swappingStops(Fill::linearGradient({red, blue})), Fill::linearGradient({blue, red}));
    // The other kinds come back equal, so a caller may pass them without testing the kind first.
    for (const Fill &unchanged : {Fill::solid(red), Fill::automaticGradient(red, turned), Fill::noFill()})
        EXPECT_EQ(swappingStops(unchanged), unchanged);
}

TEST(FillTaking, CarriesTheChangedPartsOver) {
    const IconColor a = srgbColor(0.1, 0.1, 0.1), b = srgbColor(0.2, 0.2, 0.2), c = srgbColor(0.3, 0.3, 0.3),
                    d = srgbColor(0.4, 0.4, 0.4), e = srgbColor(0.5, 0.5, 0.5);
    // The fill being changed has own, the fill before the edit mostly has shown, and turned is an
    // edited direction. As the three differ, an expected value tells which fill its orientation
    // came from.
    const GradientOrientation own = orientation(0, 0, 1, 1);
    const GradientOrientation shown = orientation(0, 0.5, 1, 0.5);
    const GradientOrientation turned = orientation(0, 1, 1, 0);
    struct Case {
        const char *name;
        Fill fill;
        Fill edited;
        Fill before;
        Fill expected;
    };
    // The edit is the difference between before and edited, and only that difference is written
    // into fill. In the first row c d became c e, so the second colour alone is carried over and a
    // b becomes a e; the orientation was shown both times, so own survives. A missing orientation
    // in before counts as different from one in edited, as the third row shows.
    const Case cases[] = {
        {"secondColourChanged", Fill::linearGradient({a, b}, own), Fill::linearGradient({c, e}, shown),
         Fill::linearGradient({c, d}, shown), Fill::linearGradient({a, e}, own)},
        {"orientationChanged", Fill::linearGradient({a, b}, own), Fill::linearGradient({c, d}, turned),
         Fill::linearGradient({c, d}, shown), Fill::linearGradient({a, b}, turned)},
        {"orientationAddedWhereNoneWas", Fill::linearGradient({a, b}, own), Fill::linearGradient({c, d}, shown),
         Fill::linearGradient({c, d}), Fill::linearGradient({a, b}, shown)},
        {"bothWithoutOrientationKeepsOwn", Fill::linearGradient({a, b}), Fill::linearGradient({c, e}),
         Fill::linearGradient({c, d}), Fill::linearGradient({a, e})},
        {"threeOwnColoursTakeTheEditWhole", Fill::linearGradient({a, b, c}, own), Fill::linearGradient({c, e}, shown),
         Fill::linearGradient({c, d}, shown), Fill::linearGradient({c, e}, shown)},
        {"automaticColourKeptWhenOnlyOrientationChanged", Fill::automaticGradient(a, own),
         Fill::automaticGradient(c, turned), Fill::automaticGradient(c, shown), Fill::automaticGradient(a, turned)},
        {"automaticColourChanged", Fill::automaticGradient(a, own), Fill::automaticGradient(e, shown),
         Fill::automaticGradient(c, shown), Fill::automaticGradient(e, own)},
        {"solidTakesTheEdit", Fill::solid(a), Fill::linearGradient({c, e}), Fill::linearGradient({c, d}),
         Fill::linearGradient({c, e})},
        {"kindChange", Fill::linearGradient({a, b}), Fill::solid(e), Fill::linearGradient({a, b}), Fill::solid(e)},
        {"noFill", Fill::noFill(), Fill::solid(e), Fill::solid(d), Fill::solid(e)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Parts can be matched only between fills of the same build. Three own colours against
        // two, a solid against a gradient, or a change of kind in the edit leave nothing to pair
        // up, and edited is then taken whole.
        EXPECT_EQ(taking(k.fill, k.edited, k.before), k.expected);
    }
}

TEST(AutomaticGradientAsLinear, LighterColourOnTopThenTheColour) {
    const IconColor colour = srgbColor(0.5, 0.2, 0.1);
    const Fill result = automaticGradientAsLinear(colour);
    ASSERT_EQ(result.kind(), Fill::Kind::linearGradient);
    EXPECT_EQ(result.orientation(), std::optional(GradientOrientation::standard()));
    ASSERT_EQ(result.colors().size(), 2);
    EXPECT_EQ(result.colors()[1], colour);
    const std::optional<PlatformColor> lighter = result.colors()[0].platformColor();
    // A colour that cannot be converted gives no platform colour, so the test stops here before
    // reading through the optional.
    ASSERT_TRUE(lighter);
    const QList<double> components = lighter->converted(PlatformColor::Space::extendedSRGB).components();
    // Each colour component is lifted by 0.04, so 0.5, 0.2 and 0.1 become 0.54, 0.24 and 0.14,
    // while alpha stays 1.
    const double expected[] = {0.54, 0.24, 0.14, 1};
    for (int index = 0; index < 4; ++index)
        EXPECT_TRUE(within(components[index], expected[index], 1e-9)) << "component " << index;
}

TEST(AutomaticGradientAsLinear, LiftIsNotClamped) {
    const Fill result = automaticGradientAsLinear(IconColor::white());
    ASSERT_EQ(result.colors().size(), 2);
    const QList<double> components =
        result.colors()[0].platformColor()->converted(PlatformColor::Space::extendedSRGB).components();
    // White lifted by 0.04 gives 1.04, which lies outside the 0 to 1 range of plain sRGB; the stop
    // therefore has to be stored in the extended space to keep it.
    EXPECT_TRUE(within(components[0], 1.04, 1e-9));
    EXPECT_EQ(result.colors()[0].space(), ColorSpace(ColorSpace::Kind::extendedSRGB));
}

TEST(AutomaticGradientAsLinear, UnconvertibleColourGivesASolidFill) {
    // An unknown space with three components cannot be drawn.
    const IconColor odd = IconColor::fromSpace(ColorSpace(QStringLiteral("cmyk")), {0.1, 0.2, 0.3});
    // Without a conversion there is no lighter colour to work out, so the given colour is kept as
    // it is in a solid fill.
    EXPECT_EQ(automaticGradientAsLinear(odd), Fill::solid(odd));
}

} // namespace
} // namespace vorla
