#include "App/Canvas/CanvasViewport.h"
#include "FakeTimers.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace vorla {
namespace {

using namespace std::chrono_literals;

// A view that lays its viewport out whenever asked, previewing or not as the test says.
class FakeViewportHost : public CanvasViewport::Host {
public:
    bool isPreviewing() const override { return previewing; }
    void layoutCanvas() override { viewport->layout(); }
    void viewportChanged() override {}

    CanvasViewport *viewport = nullptr;
    bool previewing = false;
};

// The fit kept aside at preview comes back 0.6 s after it ends, at the view's size then, unless the user zoomed
// meanwhile or preview started again.
TEST(CanvasViewportTest, TheFitComesBackAfterPreviewUnlessTheUserZoomedOrPreviewResumed) {
    using Step = std::function<void(CanvasViewport &, FakeViewportHost &)>;
    const auto nothing = [](CanvasViewport &, FakeViewportHost &) {};
    const struct {
        const char *name;
        Step duringPreview;
        Step afterPreview;
        bool refits;
    } cases[] = {
        {"nothing else", nothing, nothing, true},
        {"a zoom during preview", [](CanvasViewport &viewport, FakeViewportHost &) { viewport.zoomBy(2); }, nothing,
         false},
        {"preview again within the wait", nothing,
         [](CanvasViewport &viewport, FakeViewportHost &host) {
             host.previewing = true;
             viewport.previewStarts();
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget view;
        view.resize(800, 600);
        FakeViewportHost host;
        test::FakeTimers timers;
        CanvasViewport viewport(view, host, timers.factory()());
        host.viewport = &viewport;
        viewport.layout();
        ASSERT_TRUE(viewport.fitsView());

        host.previewing = true;
        viewport.previewStarts();
        view.resize(1000, 700);
        viewport.layout();
        EXPECT_FALSE(viewport.fitsView());
        c.duringPreview(viewport, host);
        host.previewing = false;
        viewport.previewEnded();
        c.afterPreview(viewport, host);
        timers.advance(600ms);
        EXPECT_EQ(viewport.fitsView(), c.refits);
        EXPECT_EQ(viewport.viewport() == Viewport::fitting(QSizeF(1000, 700), 0), c.refits);
    }
}

} // namespace
} // namespace vorla
