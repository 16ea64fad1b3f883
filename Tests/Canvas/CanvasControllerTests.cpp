/*
 * Checks what the canvas controller tells its listeners and when it keeps quiet. Signal spies
 * count the changes of the zoom percentage and of the selected points, so that a value set twice
 * signals once. The last test joins a wallpaper view and a canvas through the controller and
 * destroys each in turn.
 */
#include "App/Canvas/CanvasController.h"
#include "App/Canvas/CanvasWidget.h"
#include "FakeTimers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vorla {
namespace {

TEST(CanvasController, PercentRoundsHalvesAwayFromZeroAndSignalsOnlyChanges) {
    const struct {
        double scale;
        // 0.125 is 12.5 percent and goes up to 13. 1.005 has no exact double and lies just below,
        // so it gives 100 and not 101.
        int percent;
    } cases[] = {{0.125, 13}, {0.995, 100}, {0.02, 2}, {64, 6400}, {1.005, 100}, {0.4164, 42}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(CanvasController::percentOf(c.scale), c.percent);
    }

    CanvasController controller;
    QSignalSpy spy(&controller, &CanvasController::percentChanged);
    controller.viewportChanged(Viewport(1, {}));
    // The controller starts at 100 percent, so a scale of 1 changes nothing.
    EXPECT_EQ(spy.count(), 0);
    controller.viewportChanged(Viewport(0.125, {}));
    controller.viewportChanged(Viewport(0.1251, {}));
    // 0.1251 also rounds to 13 percent, so there is no second signal, yet the exact scale below
    // has moved on.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(controller.percent(), 13);
    EXPECT_EQ(controller.scale(), 0.1251);
}

TEST(CanvasController, FocusValuesSignalOnlyWhenTheyChange) {
    CanvasController controller;
    QSignalSpy points(&controller, &CanvasController::pointSelectionChanged);
    QSignalSpy widths(&controller, &CanvasController::widthPointChanged);
    QSignalSpy ends(&controller, &CanvasController::gradientEndChanged);
    const LayerID layer = LayerID::fresh();

    controller.setPointSelection(std::nullopt);
    controller.setPointSelection(PointSelection{layer, {1, 2}});
    // The same points in another order are the same selection, so this does not signal. Neither
    // does the first call, as nothing was selected before; three changes remain.
    controller.setPointSelection(PointSelection{layer, {2, 1}});
    controller.setPointSelection(PointSelection{layer, {1, 2, 3}});
    controller.setPointSelection(std::nullopt);
    EXPECT_EQ(points.count(), 3);

    controller.setWidthPoint(WidthPointSelection{layer, 0});
    controller.setWidthPoint(WidthPointSelection{layer, 0});
    controller.setWidthPoint(WidthPointSelection{layer, 1});
    EXPECT_EQ(widths.count(), 2);

    controller.pickGradientEnd(GradientEndFocus{layer, GradientEnd::stop, GradientTarget::shapeFill});
    controller.pickGradientEnd(GradientEndFocus{layer, GradientEnd::stop, GradientTarget::shapeFill});
    // The same end on another target is a change of its own.
    controller.pickGradientEnd(GradientEndFocus{layer, GradientEnd::stop, GradientTarget::shapeStroke});
    controller.pickGradientEnd(std::nullopt);
    controller.pickGradientEnd(std::nullopt);
    EXPECT_EQ(ends.count(), 3);
    EXPECT_FALSE(controller.gradientEnd());
}

TEST(CanvasController, WallpaperFollowsTheIconOnlyWhileBothViewsExist) {
    test::FakeTimers timers;
    CanvasController controller;
    QList<QRectF> frames;
    auto wallpaper = std::make_unique<QWidget>();
    controller.setWallpaper(wallpaper.get(), [&](const QRectF &frame) { frames.append(frame); });
    controller.wallpaperFollowsIcon();
    EXPECT_TRUE(frames.isEmpty());

    auto canvas = std::make_unique<CanvasWidget>(nullptr, timers.factory());
    controller.canvas = canvas.get();
    canvas->resize(400, 400);
    canvas->zoomToScale(0.25);
    controller.wallpaperFollowsIcon();
    ASSERT_FALSE(frames.isEmpty());
    // At a scale of 0.25 the icon is 256 wide, and centred in 400 it leaves (400 - 256) / 2 = 72
    // on each side.
    EXPECT_EQ(frames.last(), QRectF(72, 72, 256, 256));

    frames.clear();
    // First the canvas is gone while the wallpaper lives, then the other way round; neither may
    // produce a frame.
    canvas.reset();
    controller.wallpaperFollowsIcon();
    canvas = std::make_unique<CanvasWidget>(nullptr, timers.factory());
    controller.canvas = canvas.get();
    wallpaper.reset();
    controller.wallpaperFollowsIcon();
    EXPECT_TRUE(frames.isEmpty());
}

} // namespace
} // namespace vorla
