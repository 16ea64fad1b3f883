/*
 * Checks that syncCanvas puts a set of inputs on a canvas and connects that canvas to its
 * controller. After one sync the values are read back from the canvas, then a zoom, finished
 * renders and a hover are sent the other way. Handlers are set on the controller only after the
 * sync, so the connection has to look them up when a notice arrives, not copy them beforehand.
 */
#include "App/Canvas/CanvasController.h"
#include "App/Canvas/CanvasInputs.h"
#include "App/Canvas/CanvasWidget.h"
#include "FakeGlassRenderer.h"
#include "FakeTimers.h"

#include <QThreadPool>

#include <gtest/gtest.h>

namespace vorla {
namespace {

EditorDocument oneGroup() {
    return EditorDocument(IconBundle(IconDocument::fromJsonData(R"({"groups": [{"layers": [{"name": "a"}]}]})"), {}, {}));
}

TEST(SyncCanvas, WiresTheControllerAndShowsTheInputs) {
    test::FakeTimers timers;
    QThreadPool pool;
    // Declared after the pool it points to, so it is destroyed first.
    CanvasWidget canvas(nullptr, timers.factory(), &pool);
    canvas.resize(400, 300);
    canvas.show();
    CanvasController controller;
    auto renderer = std::make_shared<test::FakeGlassRenderer>();

    CanvasInputs inputs(oneGroup());
    inputs.controller = &controller;
    inputs.renderer = renderer;
    inputs.rendition = Rendition::dark;
    inputs.outlined = true;
    inputs.showsGrid = true;
    inputs.snaps = false;
    inputs.drawingGridSpacing = 16;
    inputs.showsWallpaper = true;
    inputs.isPreviewing = true;
    syncCanvas(canvas, inputs);

    EXPECT_EQ(controller.canvas, &canvas);
    EXPECT_TRUE(canvas.document() && *canvas.document() == inputs.document);
    EXPECT_EQ(canvas.rendition(), Rendition::dark);
    EXPECT_TRUE(canvas.isOutlined());
    EXPECT_TRUE(canvas.showsGrid());
    EXPECT_FALSE(canvas.snaps);
    EXPECT_EQ(canvas.drawingGridSpacing(), 16);
    EXPECT_TRUE(canvas.showsWallpaper());
    EXPECT_TRUE(canvas.isPreviewing());

    // The viewport reaches the controller's percent.
    canvas.zoomToScale(2);
    EXPECT_EQ(controller.percent(), 200);

    // Notices set on the controller after the sync still arrive.
    int settled = 0;
    controller.onGlassSettled = [&](const IconBundle &) { ++settled; };
    // Without a render asked for by the sync, the loop below would finish nothing.
    ASSERT_FALSE(renderer->renders.isEmpty());
    // The size is read again on each pass, so a render added while another finishes is finished
    // too.
    for (qsizetype i = 0; i < renderer->renders.size(); ++i)
        renderer->finish(i);
    EXPECT_GT(settled, 0);

    // So does the hover, which the sidebar sets on the controller.
    QList<std::optional<ElementID>> hovers;
    controller.onHover = [&](const std::optional<ElementID> &element) { hovers.append(element); };
    ASSERT_TRUE(canvas.onHover);
    canvas.onHover(std::nullopt);
    EXPECT_EQ(hovers.size(), 1);
}

} // namespace
} // namespace vorla
