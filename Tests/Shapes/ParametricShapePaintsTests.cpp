/*
 * Checks how paints and blur effects are brought into the range that can be drawn, and how the
 * accessors behave around missing or stray values. sanitizing() depends on whether the shape is
 * closed and reduces each fill to a form that can be painted, while Effects::sanitized() limits
 * stored numbers or drops the whole group. drawnBlur() and blurCopies() apply limits of their own,
 * because effects can be assigned directly without being sanitized. The last test fixes the stored
 * words of the enumerations.
 */
#include "Shapes/ParametricShape.h"
#include "Support/Colors.h"
#include "Support/NonFinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorla {
namespace {

using Shape = ParametricShape;
using StrokePosition = Shape::StrokePosition;

using vorla::test::infinity;
using vorla::test::nan;

using vorla::test::srgbColor;

using vorla::test::blue;
using vorla::test::green;
using vorla::test::red;

// Uses the default stroke and starts without paints or effects, so whatever a test observes comes
// from the kind or from values it sets itself.
Shape plainShape(Shape::Kind kind) {
    return Shape(std::move(kind), QSizeF(100, 100), Shape::Stroke(), std::nullopt, std::nullopt);
}

// The last two arguments mark the path as closed and not stroked. A path can be either open or
// closed, so it appears in the table below in both forms.
Shape::Kind closedPath() {
    return Shape::Kind::Path{
        {PathPoint(QPointF(0, 0)), PathPoint(QPointF(1, 0)), PathPoint(QPointF(1, 1))}, true, false};
}

TEST(ShapePaints, ClosedKindsKeepFillAndPositionOpenKindsDropThem) {
    // The position is deliberately not center, as otherwise the reset for open kinds could not be
    // told from keeping the value.
    const Shape::Paints paints{Fill::solid(red), Fill::solid(blue), StrokePosition::outside};
    struct Case {
        const char *name;
        Shape::Kind kind;
        bool closed;
    };
    const Case cases[] = {
        {"rectangle", Shape::Kind::Rectangle{10, true}, true},
        {"ellipse", Shape::Kind::Ellipse{}, true},
        {"capsule", Shape::Kind::Capsule{}, true},
        {"ring", Shape::Kind::Ring{}, true},
        {"closed path", closedPath(), true},
        {"line", Shape::Kind::Line{QPointF(0, 0), QPointF(1, 1)}, false},
        {"chart", Shape::Kind::Chart{{0, 1}}, false},
        {"arc", Shape::Kind::Arc{0, 90}, false},
        {"open path", Shape::Kind::Path{{PathPoint(QPointF(0, 0)), PathPoint(QPointF(1, 1))}, false, true}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Shape shape = plainShape(c.kind);
        EXPECT_EQ(shape.isClosed(), c.closed);
        // The paints are passed in rather than stored in the shape, so only the kind of the shape
        // can influence the result.
        const Shape::Paints result = shape.sanitizing(paints);
        if (c.closed) {
            EXPECT_EQ(result, paints);
        } else {
            // An open outline encloses no area, so its fill goes, and inside or outside have no
            // meaning, so the position returns to center. The stroke is kept.
            EXPECT_EQ(result, (Shape::Paints{std::nullopt, Fill::solid(blue), StrokePosition::center}));
        }
    }
}

TEST(ShapePaints, FillsBecomeWhatTheDrawingCanPaint) {
    // The first point exceeds the range in both directions and must be cut to 100 and -100. NaN
    // cannot be clamped and becomes 0.5, while the 0.25 beside it stays, so each coordinate is
    // treated on its own.
    const GradientOrientation far{{250, -300}, {nan, 0.25}};
    const GradientOrientation clamped{{100, -100}, {0.5, 0.25}};
    struct Case {
        const char *name;
        Fill fill;
        // No value means that nothing is painted.
        std::optional<Fill> expected;
    };
    // What remains is a solid colour, a gradient of exactly two colours, or nothing. Rows without
    // an orientation use the default on both sides, which shows that the reduction from three
    // colours to two leaves it alone.
    const Case cases[] = {
        {"solid stays", Fill::solid(red), Fill::solid(red)},
        {"automatic gradient becomes its colour", Fill::automaticGradient(red, GradientOrientation::standard()),
         Fill::solid(red)},
        {"empty gradient paints nothing", Fill::linearGradient({}), std::nullopt},
        {"one colour gradient is solid", Fill::linearGradient({green}), Fill::solid(green)},
        {"two colours stay", Fill::linearGradient({red, blue}, GradientOrientation::standard()),
         Fill::linearGradient({red, blue}, GradientOrientation::standard())},
        {"three colours keep first and last", Fill::linearGradient({red, green, blue}),
         Fill::linearGradient({red, blue})},
        {"orientation is clamped and NaN centred", Fill::linearGradient({red, blue}, far),
         Fill::linearGradient({red, blue}, clamped)},
        {"no fill paints nothing", Fill::noFill(), std::nullopt},
    };
    const Shape rectangle = plainShape(Shape::Kind::Rectangle{});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same fill goes into both places, so one row proves that fill and stroke follow the
        // same rules.
        const Shape::Paints result = rectangle.sanitizing({c.fill, c.fill, StrokePosition::inside});
        EXPECT_EQ(result.fill, c.expected);
        EXPECT_EQ(result.stroke, c.expected);
    }
}

TEST(ShapePaints, ColoursInUnknownSpacesAreReadAsSRGBOrReplacedByWhite) {
    // Names of colour spaces are case-sensitive, so "SRGB" counts as unknown. Its four numbers can
    // still be read as sRGB components with alpha.
    const IconColor otherFour = IconColor::fromParsing(QStringLiteral("SRGB:0.25,0.5,0.75,1"));
    // Three numbers are not enough for that reading, so this colour has to be replaced.
    const IconColor otherThree = IconColor::fromParsing(QStringLiteral("weird:0.25,0.5,0.75"));
    const IconColor p3 = IconColor::fromParsing(QStringLiteral("display-p3:1,0.5,0,1"));
    const Shape rectangle = plainShape(Shape::Kind::Rectangle{});

    const auto fillOf = [&](const IconColor &color) {
        return rectangle.sanitizing({Fill::solid(color), {}, StrokePosition::center}).fill;
    };
    EXPECT_EQ(fillOf(otherFour), Fill::solid(srgbColor(0.25, 0.5, 0.75, 1)));
    // The text is written anew with five decimals, unlike the known space below, whose text stays
    // as it was read.
    EXPECT_EQ(fillOf(otherFour)->colors().first().text(), QStringLiteral("srgb:0.25000,0.50000,0.75000,1.00000"));
    EXPECT_EQ(fillOf(otherThree), Fill::solid(IconColor::white()));
    // A known space keeps the colour and its text.
    EXPECT_EQ(fillOf(p3)->colors().first().text(), QStringLiteral("display-p3:1,0.5,0,1"));
}

TEST(ShapeEffects, SanitizedKeepsEachValueInItsRange) {
    using Effects = Shape::Effects;
    struct Case {
        const char *name;
        Effects input;
        std::optional<Effects> expected;
    };
    // Blur is kept within 0 to 1000 and is the one value the group cannot do without. Intensity is
    // rounded and then limited to 10: 2.5 becomes 3, while 1.4 becomes 1, the default, and is
    // stored as none. Spread is limited to 1000, and negative or infinite values are dropped. NaN
    // is handled by field: it turns blur into 0 but removes intensity.
    const Case cases[] = {
        {"no layer blur is no effects", {std::nullopt, 3.0, 4.0}, std::nullopt},
        {"everything clamped", {1500.0, 2.5, -3.0}, Effects{1000.0, 3.0, std::nullopt}},
        {"intensity 0.2 is none", {10.0, 0.2, std::nullopt}, Effects{10.0, std::nullopt, std::nullopt}},
        {"intensity 1.4 is none", {10.0, 1.4, std::nullopt}, Effects{10.0, std::nullopt, std::nullopt}},
        {"intensity 25 is 10", {10.0, 25.0, std::nullopt}, Effects{10.0, 10.0, std::nullopt}},
        {"intensity NaN is none", {10.0, nan, std::nullopt}, Effects{10.0, std::nullopt, std::nullopt}},
        {"layer blur NaN is 0", {nan, std::nullopt, std::nullopt}, Effects{0.0, std::nullopt, std::nullopt}},
        {"layer blur 0 stays", {0.0, std::nullopt, std::nullopt}, Effects{0.0, std::nullopt, std::nullopt}},
        {"spread infinite is none", {5.0, std::nullopt, infinity}, Effects{5.0, std::nullopt, std::nullopt}},
        {"spread clamped", {5.0, std::nullopt, 5000.0}, Effects{5.0, std::nullopt, 1000.0}},
        {"negative blur is 0", {-7.0, 4.0, 2.0}, Effects{0.0, 4.0, 2.0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Effects> result = c.input.sanitized();
        EXPECT_EQ(result, c.expected);
        if (result) {
            // Sanitizing twice must change nothing more, so values already stored stay stable.
            EXPECT_EQ(result->sanitized(), result);
            // Needed beside the equality check, because -0.0 == 0.0 is true and a wrong sign would
            // pass unnoticed.
            EXPECT_FALSE(std::signbit(*result->layerBlur)) << "no negative zero reaches the stored text";
        }
    }
}

TEST(ShapeEffects, AccessorsReadDefaultsAndIgnoreWritesWithoutEffects) {
    Shape shape = plainShape(Shape::Kind::Ellipse{});
    EXPECT_EQ(shape.layerBlur(), std::nullopt);
    EXPECT_EQ(shape.blurIntensity(), 1);
    EXPECT_EQ(shape.blurSpread(), 0);
    EXPECT_EQ(shape.drawnBlur(), std::nullopt);
    EXPECT_EQ(shape.blurCopies(), 1);

    // Without a blur there is nothing for these values to modify, so the setters must not create
    // effects on their own.
    shape.setBlurIntensity(4);
    shape.setBlurSpread(3);
    EXPECT_EQ(shape.effects, std::nullopt);

    // Setting the blur creates the effects, and the same two calls now take hold.
    shape.setLayerBlur(300);
    shape.setBlurIntensity(4);
    shape.setBlurSpread(3);
    EXPECT_EQ(shape.effects, (Shape::Effects{300.0, 4.0, 3.0}));
    // Drawing stops at 200, although the stored value above remains 300.
    EXPECT_EQ(shape.drawnBlur(), 200);
    EXPECT_EQ(shape.blurCopies(), 4);

    shape.setLayerBlur(12);
    EXPECT_EQ(shape.effects, (Shape::Effects{12.0, 4.0, 3.0})) << "a new blur keeps intensity and spread";

    // 1 and 0 are what the accessors report for missing values, so they are stored as none.
    shape.setBlurIntensity(1);
    shape.setBlurSpread(0);
    EXPECT_EQ(shape.effects, (Shape::Effects{12.0, std::nullopt, std::nullopt}));

    // Sets an intensity again first, so that there is something for the removal to clear.
    shape.setBlurIntensity(4);
    shape.setLayerBlur(std::nullopt);
    EXPECT_EQ(shape.effects, std::nullopt) << "removing the blur removes intensity and spread";
}

TEST(ShapeEffects, DrawnBlurAndCopiesStayBoundedForStrayValues) {
    struct Case {
        const char *name;
        Shape::Effects effects;
        std::optional<double> drawnBlur;
        int copies;
    };
    // Copies do not depend on the blur: with a blur of 0 there are still 3. Here 2.9 is cut to 2,
    // whereas sanitized() rounds. The cap of 10 has to come before the conversion to int, since
    // converting 1e300 is undefined in C++. An infinite intensity counts as stray and gives 1, but
    // an infinite blur gives the cap of 200.
    const Case cases[] = {
        {"zero blur is no blur", {0.0, 3.0, std::nullopt}, std::nullopt, 3},
        {"NaN blur is no blur", {nan, std::nullopt, std::nullopt}, std::nullopt, 1},
        {"intensity 2.9 truncates", {10.0, 2.9, std::nullopt}, 10.0, 2},
        {"intensity 1.5 is one copy", {10.0, 1.5, std::nullopt}, 10.0, 1},
        {"huge intensity is capped", {10.0, 1e300, std::nullopt}, 10.0, 10},
        {"infinite intensity is one copy", {10.0, infinity, std::nullopt}, 10.0, 1},
        {"NaN intensity is one copy", {10.0, nan, std::nullopt}, 10.0, 1},
        {"infinite blur draws at the cap", {infinity, std::nullopt, std::nullopt}, 200.0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Shape shape = plainShape(Shape::Kind::Ellipse{});
        // Assigned directly, so the values reach the accessors without passing through
        // sanitized().
        shape.effects = c.effects;
        EXPECT_EQ(shape.drawnBlur(), c.drawnBlur);
        EXPECT_EQ(shape.blurCopies(), c.copies);
    }
}

TEST(ShapeEnumerations, TextsRoundTripAndUnknownTextsGiveNone) {
    QStringList positions;
    for (StrokePosition position : StrokePosition::allCases()) {
        positions.append(position.rawValue());
        EXPECT_EQ(StrokePosition::fromRawValue(position.rawValue()), position);
    }
    // Fixes both the words and their order. The words are the ones used in JSON, so changing one
    // would make stored shapes unreadable.
    EXPECT_EQ(positions, (QStringList{"inside", "center", "outside"}));

    QStringList caps;
    for (Shape::Stroke::Cap cap : Shape::Stroke::Cap::allCases()) {
        caps.append(cap.rawValue());
        EXPECT_EQ(Shape::Stroke::Cap::fromRawValue(cap.rawValue()), cap);
    }
    EXPECT_EQ(caps, (QStringList{"butt", "round", "square"}));

    QStringList joins;
    for (Shape::Stroke::Join join : Shape::Stroke::Join::allCases()) {
        joins.append(join.rawValue());
        EXPECT_EQ(Shape::Stroke::Join::fromRawValue(join.rawValue()), join);
    }
    EXPECT_EQ(joins, (QStringList{"miter", "round", "bevel"}));

    // Matching is exact: a capital letter or a trailing space is enough to miss, and the result is
    // none rather than a default.
    for (const char *unknown : {"Center", "", "middle", "round "}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(StrokePosition::fromRawValue(QString::fromLatin1(unknown)), std::nullopt);
        EXPECT_EQ(Shape::Stroke::Join::fromRawValue(QString::fromLatin1(unknown)), std::nullopt);
    }
    // The constants are wrapped in their class to reach the conversions to Qt's pen styles.
    EXPECT_EQ(Shape::Stroke::Cap(Shape::Stroke::Cap::butt).penCapStyle(), Qt::FlatCap);
    EXPECT_EQ(Shape::Stroke::Join(Shape::Stroke::Join::miter).penJoinStyle(), Qt::MiterJoin);
}

} // namespace
} // namespace vorla
