/*
 * Pins down the arithmetic that maps a canvas of 1024 units a side into a view through a scale and
 * an origin. Construction, fitting, centring and zooming share one scale range, 0.02 to 64, and
 * the origin has to be worked out from the scale after clamping, not from the one asked for.
 * Tolerances are used where rounding may creep in, and exact equality where a clamped or plainly
 * stored value is expected.
 */
#include "Editor/Viewport.h"

#include "Shapes/GeometryMatchers.h"

#include <gtest/gtest.h>

#include <limits>

namespace vorla {
namespace {

using test::within;

TEST(Viewport, ConstructionClampsTheScale) {
    struct Case {
        double scale;
        double expected;
    };
    // Both limits are themselves allowed. NaN compares false with every number, so a clamp has to
    // place it deliberately, and here it lands on the lower limit.
    const Case cases[] = {{1, 1},
                          {0.02, 0.02},
                          {0.01, 0.02},
                          {0, 0.02},
                          {-3, 0.02},
                          {64, 64},
                          {65, 64},
                          {std::numeric_limits<double>::infinity(), 64},
                          {std::nan(""), 0.02}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(Viewport(c.scale, {3, 4}).scale, c.expected);
        EXPECT_EQ(Viewport(c.scale, {3, 4}).origin, QPointF(3, 4));
    }
}

TEST(Viewport, FittingUsesTheShareOfTheSmallerSideBelowTheInset) {
    const Viewport fitted = Viewport::fitting({1000, 800}, 52);
    // The height left below the inset is 800 - 52 = 748, less than the width of 1000, so it
    // decides the scale. The canvas is then 748 * 0.57 = 426.36 wide, which puts the origin at
    // (1000 - 426.36) / 2 = 286.82 and 52 + (748 - 426.36) / 2 = 212.82.
    EXPECT_TRUE(within(fitted.scale, 748 * 0.57 / 1024, 1e-12));
    EXPECT_TRUE(within(fitted.scale, 0.416367, 1e-6));
    EXPECT_TRUE(within(fitted.origin, {286.82, 212.82}, 0.01));
    // Centred: equal margins left and right, and below the inset above and below.
    const QRectF canvas = fitted.viewRect({0, 0, 1024, 1024});
    EXPECT_TRUE(within(canvas.left(), 1000 - canvas.right(), 1e-9));
    EXPECT_TRUE(within(canvas.top() - 52, 800 - canvas.bottom(), 1e-9));
}

TEST(Viewport, FittingClampsTinyAndHugeViewsAndStillCentres) {
    const Viewport tiny = Viewport::fitting({10, 10}, 0);
    // The unclamped scale would be 10 * 0.57 / 1024, about 0.0056. At 0.02 the canvas measures
    // 20.48, more than the view, so centring gives a negative origin of -5.24.
    EXPECT_EQ(tiny.scale, 0.02);
    EXPECT_TRUE(within(tiny.origin, {(10 - 1024 * 0.02) / 2, (10 - 1024 * 0.02) / 2}, 1e-9));
    EXPECT_LT(tiny.origin.x(), 0);

    const Viewport huge = Viewport::fitting({1e6, 2e6}, 100);
    EXPECT_EQ(huge.scale, 64);
    EXPECT_TRUE(within(huge.origin, {(1e6 - 1024 * 64) / 2, 100 + (2e6 - 100 - 1024 * 64) / 2}, 1e-6));
}

TEST(Viewport, CenteredPlacesTheCanvasBelowTheInset) {
    const Viewport centred = Viewport::centered({800, 600}, 40, 0.5);
    EXPECT_EQ(centred.scale, 0.5);
    EXPECT_TRUE(within(centred.origin, {(800 - 512) / 2.0, 40 + (600 - 40 - 512) / 2.0}, 1e-12));
    EXPECT_EQ(Viewport::centered({800, 600}, 0, 100).scale, 64);
}

TEST(Viewport, ZoomKeepsTheCanvasPointUnderTheCursor) {
    struct Case {
        const char *name;
        double startScale;
        double factor;
        double expectedScale;
    };
    const Case cases[] = {
        {"in", 1, 2, 2}, {"out", 1, 0.25, 0.25}, {"stopsAtTheTop", 40, 2, 64}, {"stopsAtTheBottom", 0.03, 0.1, 0.02}};
    const QPointF cursor(333, 277);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Viewport byFactor(c.startScale, {-120, 45});
        const QPointF under = byFactor.canvasPoint(cursor);
        byFactor.zoomBy(c.factor, cursor);
        EXPECT_EQ(byFactor.scale, c.expectedScale);
        EXPECT_TRUE(within(byFactor.canvasPoint(cursor), under, 1e-9));

        Viewport toScale(c.startScale, {-120, 45});
        // Asking for the product directly must give exactly the same viewport, also when both
        // calls run into a limit: 40 * 2 = 80 ends at 64 either way.
        toScale.zoomTo(c.startScale * c.factor, cursor);
        EXPECT_EQ(toScale, byFactor);
    }
}

TEST(Viewport, ZoomStoppedByTheClampMovesTheOriginForTheClampedScale) {
    Viewport viewport(40, {10, 20});
    const QPointF cursor(100, 50);
    viewport.zoomBy(2, cursor);
    EXPECT_EQ(viewport.scale, 64);
    // The cursor is (90, 30) from the origin and the real growth is 64 / 40 = 1.6, so the origin
    // becomes (100 - 144, 50 - 48) = (-44, 2). Using the requested factor of 2 would let the
    // canvas slide under the cursor.
    EXPECT_TRUE(within(viewport.origin, cursor - (cursor - QPointF(10, 20)) * 64 / 40, 1e-12));
}

TEST(Viewport, PanMovesOnlyTheOrigin) {
    Viewport viewport(2, {10, 20});
    // The offset is in view units and is not multiplied by the scale: 10 - 5 = 5 and 20 + 7.5 =
    // 27.5.
    viewport.pan({-5, 7.5});
    EXPECT_EQ(viewport, Viewport(2, {5, 27.5}));
}

TEST(Viewport, CanvasPointInvertsViewRect) {
    const Viewport viewport(1.5, {-30, 12});
    EXPECT_EQ(viewport.viewRect({0, 0, 1024, 1024}), QRectF(-30, 12, 1536, 1536));
    const QRectF rect(100, 200, 50, 25);
    const QRectF view = viewport.viewRect(rect);
    EXPECT_TRUE(within(viewport.canvasPoint(view.topLeft()), rect.topLeft(), 1e-12));
    EXPECT_TRUE(within(viewport.canvasPoint(view.bottomRight()), rect.bottomRight(), 1e-12));
}

} // namespace
} // namespace vorla
