/*
 * Checks when a finished raster reaches its layer and when an outline is made from it. A fake host
 * supplies a one-layer document, its layout and a density, and records the layers it is told to
 * show. Work runs on a pool of one thread and its result returns as a posted event, so a test
 * steers both halves: waiting for the pool finishes the work, sending posted events applies it.
 */
#include "App/Canvas/ArtworkSizeCache.h"
#include "App/Canvas/CanvasRasters.h"
#include "ImageBytes.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>

namespace vorla {
namespace {

// One visible 200-point square layer, "front".
EditorDocument oneLayer() {
    const QByteArray json = R"({"groups": [{"layers": [{"name": "front", "image-name": "front.png"}]}]})";
    return EditorDocument(IconBundle(IconDocument::fromJsonData(json),
                                     {{AssetName("front.png"), test::pngBytes({200, 200}, Qt::red)}}, {}));
}

// The canvas as the rasters see it: a document laid out at a density, and what it was told to show.
class FakeRasterHost : public CanvasRasters::Host {
public:
    FakeRasterHost() : m_document(oneLayer()) {
        // Laid out once: the density is no part of the layout, so a test can change it and pass
        // the same item to updateRaster again.
        m_layout.emplace(*m_document, m_sizes.sizes(m_document->bundle()), Appearance(Appearance::Kind::light));
    }
    const std::optional<EditorDocument> &document() const override { return m_document; }
    const std::optional<CanvasLayout> &canvasLayout() const override { return m_layout; }
    double pixelsPerPoint() const override { return density; }
    void showArtwork(const LayerID &layer) override { shown.append(layer); }
    void showReference(const ReferenceID &, const QImage &) override {}

    const CanvasLayout::Item &item() const { return m_layout->items().first(); }

    // At 1 the 200-point layer gets 200 pixels a side, at 2 it gets 400.
    double density = 1;
    QList<LayerID> shown;

private:
    ArtworkSizeCache m_sizes;
    std::optional<EditorDocument> m_document;
    std::optional<CanvasLayout> m_layout;
};

class CanvasRastersTest : public testing::Test {
protected:
    CanvasRastersTest() {
        // With a second thread, hold() would no longer keep queued work from running.
        pool.setMaxThreadCount(1);
        timeline.firstLayout = std::chrono::steady_clock::now();
    }
    ~CanvasRastersTest() override {
        // Frees the thread if a test ended while holding it; otherwise waitForDone would never
        // return. A surplus release does no harm.
        held.release();
        settle();
    }
    // The pool's one thread waits until released: work queued meanwhile has not run.
    void hold() {
        pool.start([this] { held.acquire(); });
    }
    void release() { held.release(); }
    void settle() {
        // The wait comes first: events sent before the work is done would miss its result.
        pool.waitForDone();
        QCoreApplication::sendPostedEvents();
    }

    FakeRasterHost host;
    CanvasTimeline timeline;
    QThreadPool pool;
    QSemaphore held;
};

TEST_F(CanvasRastersTest, AResultAppliesOnlyWhileItsTaskIsStillTheWantedOne) {
    const struct {
        const char *meanwhile;
        std::function<void(FakeRasterHost &, CanvasRasters &)> happen;
        bool applies;
    } cases[] = {
        {"nothing", [](FakeRasterHost &, CanvasRasters &) {}, true},
        {"another density is wanted",
         [](FakeRasterHost &host, CanvasRasters &rasters) {
             host.density = 2;
             rasters.updateRaster(host.item());
         },
         false},
        {"the layer is dropped",
         [](FakeRasterHost &host, CanvasRasters &rasters) { rasters.dropLayer(host.item().id); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.meanwhile);
        host.density = 1;
        host.shown.clear();
        // Made anew for each case, so no raster of an earlier case is found.
        CanvasRasters rasters(host, timeline, &pool);
        const LayerID id = host.item().id;
        const std::optional<ArtworkRaster::Key> first = rasters.rasterKey(host.item());
        ASSERT_TRUE(first);
        rasters.updateRaster(host.item());
        // The first raster is made and its result posted, but not applied yet.
        pool.waitForDone();
        // Keeps a raster asked for by the case from being made, so the only result that can arrive
        // below is the first one.
        hold();
        c.happen(host, rasters);
        QCoreApplication::sendPostedEvents();
        const CanvasRasters::RasterEntry *entry = rasters.raster(id);
        // A dropped layer may have no entry at all, hence the null check before the keys are
        // compared.
        EXPECT_EQ(entry && entry->key == *first, c.applies);
        EXPECT_EQ(host.shown.contains(id), c.applies);
        EXPECT_EQ(bool(timeline.artworkDrawn), c.applies);
        release();
        settle();
        // The timeline outlives the case, and the next one must start with nothing drawn.
        timeline.artworkDrawn.reset();
    }
}

TEST_F(CanvasRastersTest, AnOutlineIsMadeOnceForEachRasterNeverForAHiddenLayerAndTheOldOneStandsInMeanwhile) {
    CanvasRasters rasters(host, timeline, &pool);
    const LayerID id = host.item().id;
    rasters.updateRaster(host.item());
    settle();
    host.shown.clear();

    // For a hidden layer the call returns nothing and starts nothing, so the host hears of no
    // outline after settling.
    EXPECT_TRUE(rasters.outlineMask(id, true).isNull());
    settle();
    EXPECT_TRUE(host.shown.isEmpty());

    // The first call for a visible layer also returns a null image, but starts the work;
    // showArtwork then tells the host to ask again.
    EXPECT_TRUE(rasters.outlineMask(id, false).isNull());
    settle();
    EXPECT_EQ(host.shown, QList<LayerID>{id});
    const QImage outline = rasters.outlineMask(id, false);
    EXPECT_EQ(outline.size(), QSize(200, 200));
    // Had the second call started another outline, the host would now have been told twice.
    settle();
    EXPECT_EQ(host.shown, QList<LayerID>{id});

    host.density = 2;
    rasters.updateRaster(host.item());
    settle();
    // The new raster announced itself too; cleared so that only the outline's notice is counted
    // below.
    host.shown.clear();
    // Returns the outline of the 200-pixel raster while the one of 400 pixels is being made.
    EXPECT_EQ(rasters.outlineMask(id, false).size(), QSize(200, 200));
    settle();
    EXPECT_EQ(host.shown, QList<LayerID>{id});
    EXPECT_EQ(rasters.outlineMask(id, false).size(), QSize(400, 400));
}

} // namespace
} // namespace vorla
