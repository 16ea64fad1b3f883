/*
 * Checks how an edit made on one set of paints is carried over to the paints of another shape. The
 * function taking() receives a shape's own paints and the shown paints after and before the edit,
 * and applies only the difference, so that shapes with different paints keep what the edit did not
 * touch. The two sizes passed with them, first the shape's own and then the edited one's, matter
 * when a gradient is turned by a free angle. The last test covers picking a single colour for a
 * fill.
 */
#include "Editor/PaintEditing.h"

#include "Editor/GradientEditing.h"
#include "Shapes/GeometryMatchers.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

using Paints = ParametricShape::Paints;
using StrokePosition = ParametricShape::StrokePosition;

IconColor grey(double level) {
    return IconColor::fromSpace(ColorSpace(ColorSpace::Kind::sRGB), {level, level, level, 1});
}

// Five distinct levels, so an expected colour shows whether it came from the shape's own paints
// (mostly a and b) or from the edit.
const IconColor a = grey(0.1), b = grey(0.2), c = grey(0.3), d = grey(0.4), e = grey(0.5);
const GradientOrientation ownTilt{{0.2, 0.1}, {0.6, 0.9}};

// With the defaults, a case that names only a fill has no stroke and a centered position both
// before and after, so neither counts as changed.
Paints paints(std::optional<Fill> fill, std::optional<Fill> stroke = std::nullopt,
              StrokePosition position = StrokePosition::center) {
    return Paints{std::move(fill), std::move(stroke), position};
}

// Fill, stroke and stroke position are compared separately, and a gradient's colours stop by stop:
// c, d edited to c, e changes only the second stop, so own colours a, b become a, e. Exchanging
// the two colours is taken as a swap, which reverses the shape's own stops, a, b, e to e, b, a,
// instead of copying colours. A shape with no matching gradient to change takes the edited fill
// whole.
TEST(PaintsTaking, CarriesOnlyWhatChanged) {
    const Fill shownGradient = Fill::linearGradient({c, d});
    struct Case {
        const char *name;
        Paints own;
        Paints edited;
        Paints before;
        Paints expected;
    };
    const Case cases[] = {
        {"nothingChanged", paints(Fill::solid(a), Fill::solid(b)), paints(Fill::solid(c)), paints(Fill::solid(c)),
         paints(Fill::solid(a), Fill::solid(b))},
        {"onlyStrokePosition", paints(Fill::solid(a), Fill::solid(b), StrokePosition::inside),
         paints(Fill::solid(c), Fill::solid(d), StrokePosition::outside),
         paints(Fill::solid(c), Fill::solid(d), StrokePosition::center),
         paints(Fill::solid(a), Fill::solid(b), StrokePosition::outside)},
        {"positionUnchangedKeepsOwn", paints(Fill::solid(a), std::nullopt, StrokePosition::inside),
         paints(Fill::solid(e), std::nullopt, StrokePosition::center),
         paints(Fill::solid(c), std::nullopt, StrokePosition::center),
         paints(Fill::solid(e), std::nullopt, StrokePosition::inside)},
        {"fillRemovedFromAll", paints(Fill::linearGradient({a, b}), Fill::solid(b)), paints(std::nullopt),
         paints(Fill::solid(c)), paints(std::nullopt, Fill::solid(b))},
        {"fillAddedWhereNoneWas", paints(std::nullopt, Fill::solid(b)), paints(Fill::solid(e)), paints(std::nullopt),
         paints(Fill::solid(e), Fill::solid(b))},
        {"ownWithoutFillTakesTheEditedFill", paints(std::nullopt), paints(Fill::solid(e)), paints(Fill::solid(c)),
         paints(Fill::solid(e))},
        {"swapReversesAnyLinearGradientKeepingItsOrientation", paints(Fill::linearGradient({a, b, e}, ownTilt)),
         paints(Fill::linearGradient({d, c})), paints(shownGradient), paints(Fill::linearGradient({e, b, a}, ownTilt))},
        {"swapOnSolidTakesTheEdit", paints(Fill::solid(a)), paints(Fill::linearGradient({d, c})), paints(shownGradient),
         paints(Fill::linearGradient({d, c}))},
        {"quickDirectionSetsExactlyIt", paints(Fill::linearGradient({a, b}, ownTilt)),
         paints(Fill::linearGradient({c, d}, QuickDirection(QuickDirection::right).orientation())),
         paints(shownGradient),
         paints(Fill::linearGradient({a, b}, QuickDirection(QuickDirection::right).orientation()))},
        {"standardDirectionSetsExactlyIt", paints(Fill::linearGradient({a, b}, ownTilt)),
         paints(Fill::linearGradient({c, d}, GradientOrientation::standard())),
         paints(Fill::linearGradient({c, d}, ownTilt)),
         paints(Fill::linearGradient({a, b}, GradientOrientation::standard()))},
        {"strokeColourCarriedPerStop", paints(std::nullopt, Fill::linearGradient({a, b})),
         paints(std::nullopt, Fill::linearGradient({c, e})), paints(std::nullopt, shownGradient),
         paints(std::nullopt, Fill::linearGradient({a, e}))},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Both sizes are the same square here, so the box has no influence on these results.
        EXPECT_EQ(taking(k.own, k.edited, k.before, {100, 100}, {100, 100}), k.expected);
    }
}

// A turn to 30 degrees on a square shape reaches a wide shape as 30 degrees in its own box, about its own
// centre and with its own length; a solid shape takes the edited gradient whole.
TEST(PaintsTaking, FreeAngleIsMeasuredInEachShapesOwnBox) {
    const QSizeF editedSize(100, 100);
    const QSizeF ownSize(300, 100);
    const Fill before = Fill::linearGradient({c, d}, GradientOrientation::standard());
    // Only the orientation differs from the fill before, which is what makes this a turn. The
    // check below confirms that the edit really stands at 30 degrees before anything is derived
    // from it.
    const Fill edited = Fill::linearGradient({c, d}, rotated(GradientOrientation::standard(), 30, editedSize));
    ASSERT_TRUE(test::within(angle(*edited.orientation(), editedSize), 30, 1e-9));

    const Paints own = paints(Fill::linearGradient({a, b}, ownTilt));
    const Paints result = taking(own, paints(edited), paints(before), ownSize, editedSize);
    ASSERT_TRUE(result.fill);
    EXPECT_EQ(result.fill->colors(), (QList<IconColor>{a, b}));
    // The 30 is the angle to reach, not a step to add: ownTilt already slants in this box, 120
    // across and 80 down, and still ends at 30.
    EXPECT_EQ(*result.fill->orientation(), rotated(ownTilt, 30, ownSize));
    EXPECT_TRUE(test::within(angle(*result.fill->orientation(), ownSize), 30, 1e-3));

    // A gradient without an orientation is turned as if it had the standard one.
    const Paints noOrientation = paints(Fill::linearGradient({a, b}));
    EXPECT_EQ(taking(noOrientation, paints(edited), paints(before), ownSize, editedSize).fill,
              std::optional(Fill::linearGradient({a, b}, rotated(GradientOrientation::standard(), 30, ownSize))));

    EXPECT_EQ(taking(paints(Fill::solid(a)), paints(edited), paints(before), ownSize, editedSize).fill,
              std::optional(edited));
}

TEST(PaintsTaking, ColourChangeWithFreeOrientationIsNotATurn) {
    // The colours changed too, so the orientation is carried as an orientation, not as an angle.
    const GradientOrientation free{{0.1, 0.1}, {0.7, 0.4}};
    // The own and edited boxes differ in shape, and the centres of ownTilt and the new orientation
    // differ too. Carrying an angle would therefore give another result than the exact orientation
    // expected below. The colours still go stop by stop: d became e, so b does too, while a stays.
    const Paints result =
        taking(paints(Fill::linearGradient({a, b}, ownTilt)), paints(Fill::linearGradient({c, e}, free)),
               paints(Fill::linearGradient({c, d}, GradientOrientation::standard())), {300, 100}, {100, 100});
    EXPECT_EQ(result.fill, std::optional(Fill::linearGradient({a, e}, free)));
}

// Only an automatic gradient survives a pick: it takes the new colour and keeps its orientation,
// or the lack of one. A linear gradient, a missing fill and an explicit "no fill" all become
// solid.
TEST(Picking, KeepsAnAutomaticGradientElseSolid) {
    const GradientOrientation tilt{{0, 0}, {1, 1}};
    struct Case {
        const char *name;
        std::optional<Fill> fill;
        Fill expected;
    };
    const Case cases[] = {
        {"none", std::nullopt, Fill::solid(e)},
        {"noFill", Fill::noFill(), Fill::solid(e)},
        {"solid", Fill::solid(a), Fill::solid(e)},
        {"linear", Fill::linearGradient({a, b}, tilt), Fill::solid(e)},
        {"automaticWithOrientation", Fill::automaticGradient(a, tilt), Fill::automaticGradient(e, tilt)},
        {"automaticWithout", Fill::automaticGradient(a), Fill::automaticGradient(e)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(picking(k.fill, e), k.expected);
    }
}

} // namespace
} // namespace vorla
