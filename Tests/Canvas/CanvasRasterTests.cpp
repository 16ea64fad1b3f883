#include "App/Canvas/CanvasWidget.h"
#include "App/Canvas/RasterSize.h"
#include "FakeTimers.h"
#include "ImageBytes.h"

#include "Editor/EditorCommand.h"
#include "Editor/Operations/Insertion.h"
#include "Editor/Operations/ShapeEditing.h"
#include "Editor/Operations/Transform.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>

namespace vorla {
namespace {

using namespace std::chrono_literals;
using test::pngBytes;

// "front", a visible 200-point square, above "back", a hidden 100-point one.
EditorDocument visibleOverHidden() {
    const QByteArray json = R"({"groups": [{"layers": [
        {"name": "front", "image-name": "front.png"},
        {"name": "back", "image-name": "back.png", "hidden": true}]}]})";
    return EditorDocument(IconBundle(IconDocument::fromJsonData(json),
                                     {{AssetName("front.png"), pngBytes({200, 200}, Qt::red)},
                                      {AssetName("back.png"), pngBytes({100, 100}, Qt::blue)}},
                                     {}));
}

// A 300-point square whose white stroke, 24 wide, lies where `position` says; the document with other widths.
struct StrokedSquare {
    explicit StrokedSquare(ParametricShape::StrokePosition position)
        : document(IconBundle(IconDocument::fromJsonData(R"({"groups": []})"), {}, {})) {
        ParametricShape shape = ParametricShape::Preset(ParametricShape::Preset::rectangle).shape();
        shape.size = QSizeF(300, 300);
        shape.stroke.width = 24;
        ParametricShape::Paints paints;
        paints.stroke = Fill::solid(IconColor::white());
        paints.strokePosition = position;
        shape.paints = paints;
        const NewLayer inserted = insertShapeCommand(document, shape, QStringLiteral("Square"), {512, 512}, {});
        document.apply(inserted.command);
        layer = inserted.layer;
    }
    EditorDocument withWidth(double width) const {
        EditorDocument changed = document;
        const auto command = setShapesCommand(document, {layer}, [width](const ParametricShape &shape) {
            ParametricShape wider = shape;
            wider.stroke.width = width;
            return wider;
        });
        if (command)
            changed.apply(*command);
        return changed;
    }

    EditorDocument document;
    LayerID layer;
};

QString text(const QRectF &rect) {
    return QStringLiteral("(%1, %2, %3 x %4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Holds the canvas's one worker thread until opened, so that the test decides what has run: a probe queued
// at a priority runs after the work of that priority or higher queued before it, and waits there while the
// test looks at the results that came so far.
class Gate {
public:
    explicit Gate(QThreadPool &pool) : m_pool(pool) {
        m_pool.start([this] { m_opened.acquire(); });
    }
    ~Gate() {
        open();
        m_resume.release(m_probes);
        m_pool.waitForDone();
    }
    void probe(int priority) {
        ++m_probes;
        m_pool.start(
            [this] {
                m_reached.release();
                m_resume.acquire();
            },
            priority);
    }
    void open() { m_opened.release(std::exchange(m_closed, 0)); }
    // Opens the gate if needed and waits until the next probe runs: everything ahead of it has finished and
    // posted its result, which the GUI thread has not applied yet.
    void runUntilProbe() {
        open();
        m_reached.acquire();
    }
    void resume() {
        --m_probes;
        m_resume.release();
    }

private:
    QThreadPool &m_pool;
    QSemaphore m_opened;
    QSemaphore m_reached;
    QSemaphore m_resume;
    int m_closed = 1;
    int m_probes = 0;
};

class CanvasRasterTest : public testing::Test {
protected:
    CanvasRasterTest() {
        pool.setMaxThreadCount(1);
        canvas = std::make_unique<CanvasWidget>(nullptr, timers.factory(), &pool);
        canvas->resize(800, 600);
        canvas->show();
    }
    ~CanvasRasterTest() override {
        canvas.reset();
        settle();
    }

    void show(const EditorDocument &shown) { canvas->update(shown, {}, nullptr, Rendition::default_, Tint::standard()); }
    void settle() {
        pool.waitForDone();
        QCoreApplication::sendPostedEvents();
    }
    // A zoom, then the sharp pass that follows it and asks for rasters at the new density.
    void zoomTo(double scale) {
        canvas->zoomToScale(scale);
        timers.advance(150ms);
    }
    LayerID layerNamed(const QString &name) const {
        return canvas->document()->layerIDs()[0][name == QStringLiteral("front") ? 0 : 1];
    }
    QSize shownPixels(const QString &name) const {
        const CanvasWidget::ItemLayer *layer = canvas->itemLayer(layerNamed(name));
        return layer ? layer->contents.size() : QSize();
    }

    // The layer shows a raster made for `frame` (at one pixel per point), drawn into that very frame.
    void expectShowsRasterMadeFor(const LayerID &id, const QRectF &frame) const {
        const CanvasWidget::ItemLayer *layer = canvas->itemLayer(id);
        ASSERT_TRUE(layer && !layer->contents.isNull());
        EXPECT_EQ(layer->contents.size(), RasterSize::pixels(frame.size(), 1));
        const QRectF drawn = layer->contentsFrame();
        EXPECT_TRUE(std::abs(drawn.left() - frame.left()) < 1e-6 && std::abs(drawn.top() - frame.top()) < 1e-6 &&
                    std::abs(drawn.right() - frame.right()) < 1e-6 && std::abs(drawn.bottom() - frame.bottom()) < 1e-6)
            << "drawn into " << text(drawn).toStdString() << ", made for " << text(frame).toStdString();
    }
    QRectF frameOf(const LayerID &id) const { return canvas->itemLayer(id)->frame; }

    test::FakeTimers timers;
    QThreadPool pool;
    std::unique_ptr<CanvasWidget> canvas;
};

// Under the offscreen platform the backing scale is 1, so pixels per point equal the zoom.
TEST_F(CanvasRasterTest, OnlyAChangeOfTheQuantizedDensityRasterizesAgain) {
    const struct {
        double from;
        double to;
        int pixels;
        // Of both layers, the hidden one included.
        int rasterizations;
    } cases[] = {
        {1, 0.9, 200, 0}, {1, 1.2, 300, 2}, {0.5, 0.6, 200, 2}, {0.25, 0.4, 100, 0}, {2, 7, 400, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        zoomTo(c.from);
        show(visibleOverHidden());
        settle();
        const int before = canvas->timeline().rasterizations;
        zoomTo(c.to);
        settle();
        EXPECT_EQ(canvas->timeline().rasterizations - before, c.rasterizations);
        EXPECT_EQ(shownPixels("front"), QSize(c.pixels, c.pixels));
        canvas = std::make_unique<CanvasWidget>(nullptr, timers.factory(), &pool);
        canvas->resize(800, 600);
        canvas->show();
    }
}

TEST_F(CanvasRasterTest, AKeyAskedForAgainWhileItsTaskRunsStartsNoSecondTask) {
    zoomTo(1);
    Gate gate(pool);
    show(visibleOverHidden());
    EXPECT_EQ(canvas->timeline().rasterizations, 2);
    // 1.3 pixels per point quantize to 1.5 as 1.2 do.
    zoomTo(1.2);
    zoomTo(1.3);
    EXPECT_EQ(canvas->timeline().rasterizations, 4);
    gate.open();
    settle();
    EXPECT_EQ(shownPixels("front"), QSize(300, 300));
}

TEST_F(CanvasRasterTest, HiddenLayersRasterizeAfterTheVisibleOnes) {
    zoomTo(1);
    Gate gate(pool);
    // The back layer is asked for first (the layout is applied back to front) but waits, at a lower priority.
    show(visibleOverHidden());
    gate.probe(1);
    gate.runUntilProbe();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(canvas->itemLayer(layerNamed("front"))->contents.isNull());
    EXPECT_TRUE(canvas->itemLayer(layerNamed("back"))->contents.isNull());
    // The only visible artwork is drawn.
    EXPECT_TRUE(canvas->timeline().artworkDrawn);
    gate.resume();
    settle();
    EXPECT_EQ(shownPixels("back"), QSize(100, 100));
}

TEST_F(CanvasRasterTest, TheOldImageStaysUntilTheWantedOneArrivesAndStaleResultsAreDropped) {
    zoomTo(1);
    show(visibleOverHidden());
    settle();
    const std::optional<CanvasWidget::TimePoint> drawn = canvas->timeline().artworkDrawn;
    ASSERT_TRUE(drawn);

    Gate gate(pool);
    zoomTo(1.2);
    gate.probe(1);
    gate.runUntilProbe();
    // The 1.5-density raster is made, but the canvas asks for density 2 before it arrives: it is not shown.
    zoomTo(1.6);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(shownPixels("front"), QSize(200, 200));
    gate.resume();
    settle();
    EXPECT_EQ(shownPixels("front"), QSize(400, 400));
    EXPECT_EQ(canvas->timeline().artworkDrawn, drawn);
}

// A scrub of a value that grows the layer's frame asks for a raster at every step, faster than they are made: each
// raster finished for a width passed through is shown, in the frame it was made for, while the next is on its way.
TEST_F(CanvasRasterTest, AScrubShowsTheRasterOfEachWidthPassedThroughInTheFrameItWasMadeFor) {
    for (const ParametricShape::StrokePosition position :
         {ParametricShape::StrokePosition::outside, ParametricShape::StrokePosition::center}) {
        SCOPED_TRACE(position.rawValue().toStdString());
        const StrokedSquare square(position);
        zoomTo(1);
        show(square.withWidth(24));
        settle();
        const QRectF at24 = frameOf(square.layer);
        expectShowsRasterMadeFor(square.layer, at24);
        {
            Gate gate(pool);
            show(square.withWidth(50));
            const QRectF at50 = frameOf(square.layer);
            EXPECT_GT(at50.width(), at24.width());
            // The old raster stays where it was made, not stretched into the grown frame.
            expectShowsRasterMadeFor(square.layer, at24);
            gate.probe(1);
            gate.runUntilProbe();
            // The raster of 50 is made, but 80 is asked for before it arrives.
            show(square.withWidth(80));
            QCoreApplication::sendPostedEvents();
            const QRectF at80 = frameOf(square.layer);
            EXPECT_GT(at80.width(), at50.width());
            expectShowsRasterMadeFor(square.layer, at50);
            gate.resume();
            settle();
            expectShowsRasterMadeFor(square.layer, at80);
        }
        canvas = std::make_unique<CanvasWidget>(nullptr, timers.factory(), &pool);
        canvas->resize(800, 600);
        canvas->show();
    }
}

// Back at the width shown (a scrub back, an undo, the end of a live edit): a raster asked for meanwhile, whether
// still waiting for the worker or already made, never replaces the one that is wanted again.
TEST_F(CanvasRasterTest, AWidthAskedForAgainKeepsItsRasterAndNoneAskedForMeanwhileReplacesIt) {
    for (const bool made : {false, true}) {
        SCOPED_TRACE(made ? "made meanwhile" : "waiting for the worker");
        const StrokedSquare square(ParametricShape::StrokePosition::outside);
        zoomTo(1);
        show(square.withWidth(24));
        settle();
        const QRectF at24 = frameOf(square.layer);
        {
            Gate gate(pool);
            show(square.withWidth(50));
            if (made) {
                gate.probe(1);
                gate.runUntilProbe();
            }
            show(square.withWidth(24));
            if (made)
                gate.resume();
        }
        settle();
        EXPECT_EQ(frameOf(square.layer), at24);
        expectShowsRasterMadeFor(square.layer, at24);
        canvas = std::make_unique<CanvasWidget>(nullptr, timers.factory(), &pool);
        canvas->resize(800, 600);
        canvas->show();
    }
}

// Moving or scaling a layer keeps its artwork: the raster it has fills the new frame at once, while one of the new
// size is made.
TEST_F(CanvasRasterTest, ARasterOfTheSameArtworkFollowsTheLayerIntoItsNewFrame) {
    const struct {
        const char *change;
        CanvasTransform transform;
        int rasterizations;
    } cases[] = {
        {"moved", CanvasTransform::move(QPointF(100, -50)), 0},
        {"scaled", CanvasTransform{2, QPointF(512, 512), QPointF()}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        const StrokedSquare square(ParametricShape::StrokePosition::outside);
        zoomTo(1);
        show(square.document);
        settle();
        const QImage before = canvas->itemLayer(square.layer)->contents;
        const int rasterizations = canvas->timeline().rasterizations;
        EditorDocument changed = square.document;
        changed.apply(
            *transformCommand(changed, ElementID(square.layer), c.transform, Appearance(Appearance::Kind::light)));
        {
            Gate gate(pool);
            show(changed);
            const CanvasWidget::ItemLayer *layer = canvas->itemLayer(square.layer);
            EXPECT_EQ(layer->contents.cacheKey(), before.cacheKey());
            EXPECT_EQ(layer->contentsFrame(), layer->frame);
            EXPECT_EQ(canvas->timeline().rasterizations - rasterizations, c.rasterizations);
        }
        settle();
        expectShowsRasterMadeFor(square.layer, frameOf(square.layer));
    }
}

TEST_F(CanvasRasterTest, StronglyBlurredShapesRasterizeAtALowDensity) {
    const struct {
        double blur;
        double zoom;
        double density;
    } cases[] = {{64, 2, 0.5}, {16, 2, 0.5}, {8, 2, 1}, {8, 0.5, 0.5}, {0.5, 1.2, 1.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "blur " << c.blur << " at " << c.zoom);
        ParametricShape shape = ParametricShape::Preset(ParametricShape::Preset::rectangle).shape();
        shape.setLayerBlur(c.blur);
        EditorDocument document(IconBundle(IconDocument::fromJsonData(R"({"groups": []})"), {}, {}));
        const NewLayer inserted = insertShapeCommand(document, shape, QStringLiteral("Blurred"), {512, 512}, {});
        document.apply(inserted.command);
        zoomTo(c.zoom);
        show(document);
        settle();
        const CanvasWidget::ItemLayer *layer = canvas->itemLayer(inserted.layer);
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->contents.width(), int(std::ceil(layer->frame.width() * c.density)));
    }
}

TEST_F(CanvasRasterTest, ReferencesRasterizeHiddenOrNotAndKeepTheirImageWithoutAKey) {
    EditorDocument document = visibleOverHidden();
    const ReferenceID shown = ReferenceID::fresh();
    const ReferenceID hidden = ReferenceID::fresh();
    const Reference picture{QStringLiteral("R"), QStringLiteral("r.png"), QRectF(100, 100, 300, 150), 0.5, false, false};
    Reference hiddenPicture = picture;
    hiddenPicture.isHidden = true;
    hiddenPicture.image = QStringLiteral("h.png");
    document.apply(EditorCommand::insertReference(shown, picture, pngBytes({6, 6}, Qt::green), 0));
    document.apply(EditorCommand::insertReference(hidden, hiddenPicture, pngBytes({6, 6}, Qt::green), 1));
    zoomTo(1);
    show(document);
    settle();
    ASSERT_TRUE(canvas->referenceLayer(shown) && canvas->referenceLayer(hidden));
    EXPECT_EQ(canvas->referenceLayer(shown)->contents.size(), QSize(300, 150));
    EXPECT_EQ(canvas->referenceLayer(shown)->opacity, 0.5);
    EXPECT_EQ(canvas->referenceLayer(hidden)->contents.size(), QSize(300, 150));

    Reference flat = picture;
    flat.frame.setWidth(0);
    document.apply(EditorCommand::setReference(shown, flat));
    show(document);
    settle();
    ASSERT_TRUE(canvas->referenceLayer(shown));
    EXPECT_EQ(canvas->referenceLayer(shown)->contents.size(), QSize(300, 150));

    document.apply(EditorCommand::removeReference(hidden));
    show(document);
    EXPECT_EQ(canvas->referenceLayer(hidden), nullptr);
    EXPECT_EQ(canvas->referenceOrder(), QList<ReferenceID>({shown}));
}

} // namespace
} // namespace vorla
