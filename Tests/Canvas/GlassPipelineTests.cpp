/*
 * Drives the glass pipeline with a renderer whose renders finish on demand, and checks which sizes
 * it starts, which it cancels and what it reports. A request leads to renders, their images are
 * offered to the canvas callback, and the request settles when no more are needed. Live requests
 * follow the newest content and do not settle. The last test uses the real icon glass renderer
 * with a fake tool runner and measures mapped memory instead.
 */
#include "App/Canvas/GlassPipeline.h"
#include "App/Canvas/IconGlassRenderer.h"
#include "FakeGlassRenderer.h"
#include "Rendering/IconRenderer.h"
#include "Support/FakeToolSearch.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <malloc.h>

namespace vorla {
namespace {

// The name serves as both asset name and data, so contents with different names compare unequal
// and the callbacks can tell from the first asset which one they were given.
GlassContent content(const char *name) {
    return GlassContent{IconBundle(IconDocument(), {{AssetName(name), QByteArray(name)}}, {}), Rendition::default_,
                        Tint::standard()};
}

class GlassPipelineTest : public testing::Test {
protected:
    GlassPipelineTest() : renderer(std::make_shared<test::FakeGlassRenderer>()) {
        pipeline = std::make_unique<GlassPipeline>(renderer, [this](const QImage &image, const GlassContent &c) {
            // Recorded before the answer is given, so a refused image would appear in the list as
            // well.
            delivered.append({c.bundle.assets.begin()->first.rawValue, image.width()});
            return accepts;
        });
        pipeline->onBusy = [this] { ++busy; };
        pipeline->onSettled = [this](const GlassContent &c) { settled.append(c.bundle.assets.begin()->first.rawValue); };
    }

    // Shows content C at `pixels` with nothing in flight afterwards.
    void showAt(const GlassContent &c, int pixels) {
        pipeline->request(c, pixels, false);
        // Goes by index and reads the size each round, because finishing a quick pass can append
        // the sharp render to the list.
        for (qsizetype i = 0; i < renderer->renders.size(); ++i)
            if (!renderer->renders[i].finished && !renderer->cancelled(i))
                renderer->finish(i);
        // Cleared so that each test counts its own renders from index 0, while the pipeline still
        // remembers the image it shows.
        renderer->renders.clear();
        delivered.clear();
        settled.clear();
        busy = 0;
    }

    std::shared_ptr<test::FakeGlassRenderer> renderer;
    std::unique_ptr<GlassPipeline> pipeline;
    QList<std::pair<QString, int>> delivered;
    QStringList settled;
    int busy = 0;
    bool accepts = true;
};

TEST_F(GlassPipelineTest, FirstRequestRendersAQuickPassBesideTheSharpOne) {
    const GlassContent c = content("c");
    pipeline->request(c, 1024, false);
    // With nothing shown yet, both passes start together, the sharp one first in the list, and the
    // quick one is 256 rather than half of 1024.
    EXPECT_EQ(renderer->sizes(), QList<int>({1024, 256}));
    EXPECT_EQ(busy, 1);
    // The sharp image lands first; the quick one, smaller and of the same content, is not offered.
    renderer->finish(0);
    renderer->finish(1);
    EXPECT_EQ(delivered, (QList<std::pair<QString, int>>{{"c", 1024}}));
    EXPECT_EQ(settled, QStringList({"c"}));
    EXPECT_FALSE(pipeline->requested());
}

TEST_F(GlassPipelineTest, SizesAfterAnEditComeHalfFirst) {
    // The quick size is half the wanted one, rounded down to a multiple of 64 and at least 256:
    // 900 gives 450, then 448, and 600 gives 300, then 256. At 256 the quick pass would be no
    // smaller, so there is just one render. 4096 is capped at 2048, with 1024 first.
    const struct {
        int pixels;
        QList<int> sizes;
    } cases[] = {{1024, {512, 1024}}, {640, {320, 640}}, {448, {256, 448}}, {256, {256}},
                 {4096, {1024, 2048}}, {900, {448, 900}}, {600, {256, 600}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pixels);
        // Puts other content back on show for each case; otherwise "edited" at 1024 from the first
        // case would already satisfy the request for 640.
        showAt(content("old"), 64);
        pipeline->request(content("edited"), c.pixels, true);
        ASSERT_EQ(renderer->sizes().mid(0, 1), c.sizes.mid(0, 1));
        // One after the other: the sharp render starts once the quick one is offered.
        renderer->finish(0);
        EXPECT_EQ(renderer->sizes(), c.sizes);
        if (c.sizes.size() == 2)
            renderer->finish(1);
        EXPECT_EQ(settled, QStringList({"edited"}));
    }
}

TEST_F(GlassPipelineTest, WithoutAnEditOnlyTheWantedSizeIsRendered) {
    showAt(content("old"), 256);
    // The old glass stays up meanwhile, so no quick pass is needed.
    pipeline->request(content("new"), 1000, false);
    EXPECT_EQ(renderer->sizes(), QList<int>({1000}));
}

TEST_F(GlassPipelineTest, ContentShownLargeEnoughSettlesAtOnce) {
    const GlassContent c = content("c");
    showAt(c, 2048);
    // 2048 is the largest size rendered, so an image of that size also answers a request for 4096.
    pipeline->request(c, 4096, false);
    EXPECT_TRUE(renderer->renders.isEmpty());
    EXPECT_EQ(settled, QStringList({"c"}));
    EXPECT_EQ(busy, 0);
    // showAt() emptied the list, so this entry is the remembered image offered again without a
    // render.
    EXPECT_EQ(delivered, (QList<std::pair<QString, int>>{{"c", 2048}}));

    // With another content in flight, that render is cancelled first.
    settled.clear();
    pipeline->request(content("other"), 1024, false);
    pipeline->request(c, 1024, false);
    EXPECT_TRUE(renderer->cancelled(0));
    EXPECT_EQ(settled, QStringList({"c"}));
    EXPECT_FALSE(pipeline->requested());
}

// An edit hides the glass and asks for the edited content; an undo brings back the content shown before the
// edit's render arrived. Without its image handed back, the canvas would keep its flat artwork for good.
TEST_F(GlassPipelineTest, UndoToTheShownContentHandsItsImageBackToTheCanvas) {
    showAt(content("before"), 1024);
    pipeline->request(content("edited"), 1024, true);
    pipeline->request(content("before"), 1024, true);
    EXPECT_TRUE(renderer->cancelled(0));
    EXPECT_EQ(delivered, (QList<std::pair<QString, int>>{{"before", 1024}}));
    EXPECT_EQ(settled, QStringList({"before"}));
}

TEST_F(GlassPipelineTest, ARenderInFlightCloseToTheWantedSizeIsKeptAndTheLargerSizeServedAfterwards) {
    const GlassContent c = content("c");
    showAt(content("old"), 64);
    pipeline->request(c, 1024, false);
    ASSERT_EQ(renderer->sizes(), QList<int>({1024}));
    // 64 pixels more is close enough to let the running render finish; its image is shown first,
    // and the request settles only after 1088 arrives.
    pipeline->request(c, 1088, false);
    EXPECT_EQ(renderer->sizes(), QList<int>({1024}));
    EXPECT_FALSE(renderer->cancelled(0));
    renderer->finish(0);
    EXPECT_EQ(renderer->sizes(), QList<int>({1024, 1088}));
    EXPECT_TRUE(settled.isEmpty());
    renderer->finish(1);
    EXPECT_EQ(settled, QStringList({"c"}));
    EXPECT_EQ(delivered, (QList<std::pair<QString, int>>{{"c", 1024}, {"c", 1088}}));
}

TEST_F(GlassPipelineTest, ARenderInFlightTooSmallIsCancelledAndStartedAnew) {
    const GlassContent c = content("c");
    showAt(content("old"), 64);
    pipeline->request(c, 1024, false);
    pipeline->request(c, 1400, false);
    EXPECT_TRUE(renderer->cancelled(0));
    EXPECT_EQ(renderer->sizes(), QList<int>({1024, 1400}));
    // Starting anew reports busy a second time.
    EXPECT_EQ(busy, 2);
    // The cancelled render's image, should it still come, is dropped.
    renderer->finish(0);
    EXPECT_TRUE(delivered.isEmpty());
    EXPECT_TRUE(settled.isEmpty());
}

TEST_F(GlassPipelineTest, AFailedRenderStillSettles) {
    pipeline->request(content("c"), 512, false);
    // Nothing was shown before, so there are two renders to fail, the sharp one and the quick one.
    renderer->finish(0, false);
    renderer->finish(1, false);
    EXPECT_TRUE(delivered.isEmpty());
    EXPECT_EQ(settled, QStringList({"c"}));
    EXPECT_FALSE(pipeline->shown());
}

TEST_F(GlassPipelineTest, AnImageTheCanvasRefusesIsNotRemembered) {
    accepts = false;
    pipeline->request(content("c"), 512, false);
    renderer->finish(0);
    renderer->finish(1);
    EXPECT_EQ(settled, QStringList({"c"}));
    EXPECT_FALSE(pipeline->shown());
    // So the same request renders again.
    pipeline->request(content("c"), 512, false);
    // Two renders for each request: with nothing remembered, the second starts with a quick pass
    // as the first did.
    EXPECT_EQ(renderer->renders.size(), 4);
}

TEST_F(GlassPipelineTest, LivePixels) {
    // Half the size, rounded down to a multiple of 64 and kept within 256 to 512: 700 gives 350,
    // then 320, while 100 is raised to 256 and 3000 lowered to 512.
    const struct {
        int pixels;
        int live;
    } cases[] = {{100, 256}, {511, 256}, {512, 256}, {700, 320}, {1024, 512}, {3000, 512}, {4096, 512}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pixels);
        EXPECT_EQ(GlassPipeline::livePixels(c.pixels), c.live);
    }
}

TEST_F(GlassPipelineTest, LiveLoopRendersOnlyTheNewestContent) {
    showAt(content("old"), 64);
    pipeline->request(content("settled"), 1024, false);
    pipeline->requestLive(content("step0"), 3000);
    EXPECT_TRUE(renderer->cancelled(0));
    EXPECT_EQ(renderer->sizes(), QList<int>({1024, 512}));
    EXPECT_EQ(busy, 2);
    // While step0 renders, each of these replaces the one waiting, so steps 1 to 19 are never
    // rendered.
    for (int i = 1; i <= 20; ++i)
        pipeline->requestLive(content(qPrintable(QStringLiteral("step%1").arg(i))), 3000);
    EXPECT_EQ(renderer->renders.size(), 2);
    renderer->finish(1);
    ASSERT_EQ(renderer->renders.size(), 3);
    EXPECT_EQ(renderer->renders[2].content, content("step20"));
    renderer->finish(2);
    EXPECT_EQ(renderer->renders.size(), 3);
    EXPECT_EQ(delivered, (QList<std::pair<QString, int>>{{"step0", 512}, {"step20", 512}}));
    EXPECT_TRUE(settled.isEmpty());
    // One report for the settled request and one for the start of live following; step20 adds
    // none.
    EXPECT_EQ(busy, 2);
}

TEST_F(GlassPipelineTest, SettledRequestEndsLiveFollowing) {
    showAt(content("old"), 64);
    pipeline->requestLive(content("live"), 1024);
    pipeline->requestLive(content("pending"), 1024);
    pipeline->request(content("final"), 1024, true);
    EXPECT_TRUE(renderer->cancelled(0));
    renderer->finish(0);
    EXPECT_TRUE(delivered.isEmpty());
    // Both sizes are 512, the live one and the quick pass for 1024, so the content is compared to
    // show that "pending" was skipped.
    EXPECT_EQ(renderer->sizes(), QList<int>({512, 512}));
    EXPECT_EQ(renderer->renders[1].content, content("final"));
}

TEST_F(GlassPipelineTest, QuickPassAfterAnEditEndsWhenCancelled) {
    showAt(content("old"), 64);
    pipeline->request(content("a"), 1024, true);
    pipeline->cancel();
    // Finishing this quick pass would normally start the 1024 render; after the cancel it starts
    // nothing.
    renderer->finish(0);
    EXPECT_EQ(renderer->sizes(), QList<int>({512}));
    EXPECT_TRUE(delivered.isEmpty());
    EXPECT_TRUE(settled.isEmpty());
}

TEST_F(GlassPipelineTest, ResultsArrivingAfterThePipelineIsGoneAreDropped) {
    pipeline->request(content("c"), 512, false);
    // The fixture also holds the renderer, so the render and its callback outlive the pipeline and
    // can still be finished.
    pipeline.reset();
    EXPECT_TRUE(renderer->cancelled(0));
    renderer->finish(0);
    EXPECT_TRUE(delivered.isEmpty());
}

// A glass render that outlives its window keeps none of the closed document's pictures: before it tells its image, it
// lets go of its bundle, and the renderer of what it remembered of it.
TEST(IconGlassRenderer, LetsGoOfItsPicturesBeforeItTells) {
    // As large as a real picture, so that the allocator maps it on its own and unmaps it when it is freed.
    constexpr qsizetype pictureSize = 48 << 20;
    // hblkhd counts the bytes in blocks the allocator mapped separately, which is where a picture
    // of this size lands.
    const auto mapped = [] { return mallinfo2().hblkhd; };
    QTemporaryDir folder;
    IconGlassRenderer glass(std::make_shared<IconRenderer>(
        QStringLiteral("/fake/ictool"), std::make_shared<test::FakeRunner>(), folder.path(), 8, 1 << 20));
    const std::size_t before = mapped();
    std::optional<std::size_t> mappedWhenTold;
    // The content is passed as a temporary: a named copy here would share the picture's bytes and
    // keep them mapped.
    glass.render(GlassContent{IconBundle(IconDocument::blank(), {{"large.svg", QByteArray(pictureSize, ' ')}}, {})}, 64,
                 {}, [&](const std::optional<QImage> &) { mappedWhenTold = mapped(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return mappedWhenTold.has_value(); }, 60000));
    // Less than a whole picture above the starting value means it was unmapped before the callback
    // ran, with room left for smaller mappings.
    EXPECT_LT(*mappedWhenTold, before + pictureSize) << "the closed document's picture is still in memory";
}

} // namespace
} // namespace vorla
