/*
 * Runs a real canvas widget against a fake glass renderer, a fake clock and a private thread pool,
 * and checks what it shows and how much work it asks for. A typical test builds a document, hands
 * it over through update, then moves the work along by hand: settle lets the raster threads
 * deliver, finishing a render delivers glass, and advancing the clock fires the waits. Edits are
 * made on copies of a starting document, so layer IDs looked up in one hold in the next. Results
 * are read from counters, item layers, the viewport and grabbed pixels.
 */
#include "App/Canvas/CanvasWidget.h"
#include "FakeGlassRenderer.h"
#include "FakeTimers.h"
#include "ImageBytes.h"
#include "Support/PixelExpectation.h"
#include "Support/TestPaths.h"

#include "Editor/EditorCommand.h"
#include "Editor/Operations/Deletion.h"
#include "Editor/Operations/Insertion.h"
#include "Editor/Operations/ShapeEditing.h"
#include "Editor/Operations/Visibility.h"

#include <QApplication>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QSplitter>
#include <QTest>
#include <QThreadPool>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace vorla {
namespace {

using namespace std::chrono_literals;

// Front group: layers "top" (a 200-point square) and "under" (100 points); back group: "back" (300 points).
const QByteArray threeLayersJson = R"({
  "fill": {"solid": "srgb:0.00000,0.50000,0.00000,1.00000"},
  "groups": [
    {"layers": [{"name": "top", "image-name": "s200.svg"}, {"name": "under", "image-name": "s100.svg"}]},
    {"layers": [{"name": "back", "image-name": "s300.svg"}]}
  ]
})";

// One arg call fills both the width and the height, because QString::arg replaces each occurrence
// of the marker %1.
QByteArray square(int side) {
    return test::svgBytes(side, side, QStringLiteral("<rect width=\"%1\" height=\"%1\" fill=\"red\"/>").arg(side));
}

// The asset names must match the image names in the JSON. A caller may pass altered JSON, as long
// as it still refers to these three images.
EditorDocument threeLayers(const QByteArray &json = threeLayersJson) {
    return EditorDocument(IconBundle(IconDocument::fromJsonData(json),
                                     {{"s200.svg", square(200)}, {"s100.svg", square(100)}, {"s300.svg", square(300)}},
                                     {}));
}

// Searches by index because layerIDs() is laid out like the document's groups, so the same pair of
// indices finds both the name and the ID. The first match wins. A missing name marks the test as
// failed but does not stop it: the caller goes on with a default ID.
LayerID layerNamed(const EditorDocument &document, const QString &name) {
    const auto &groups = document.bundle().document.groups;
    for (qsizetype g = 0; g < groups.size(); ++g)
        for (qsizetype l = 0; l < groups[g].layers.size(); ++l)
            if (groups[g].layers[l].name == name)
                return document.layerIDs()[g][l];
    ADD_FAILURE() << "no layer " << name.toStdString();
    return {};
}

// Takes the document by value, so the caller's one stays as it was and can be shown again later as
// the undone state.
EditorDocument applied(EditorDocument document, const EditorCommand &command) {
    document.apply(command);
    return document;
}

// The command is a toggle, so the layer must be visible in the given document, or this would show
// it. The result is dereferenced unchecked, so the name must belong to a layer that can be
// toggled.
EditorDocument withLayerHidden(const EditorDocument &document, const QString &name) {
    return applied(document,
                   *toggleVisibility(document, layerNamed(document, name), Appearance(Appearance::Kind::light)));
}

// Makes a document that differs from the given one while its layers and its background fill stay
// the same.
EditorDocument withBackdrop(const EditorDocument &document) {
    return applied(document, EditorCommand::setCanvasBackdrop(CanvasBackdrop{std::nullopt, true, std::nullopt}));
}

// Holds one shown 800 by 600 canvas and the things it leans on. Tests that need clean counters or
// another parent build a widget of their own from the same timers and pool.
class CanvasWidgetTest : public testing::Test {
protected:
    CanvasWidgetTest() : renderer(std::make_shared<test::FakeGlassRenderer>()) {
        pool.setMaxThreadCount(2);
        canvas = std::make_unique<CanvasWidget>(nullptr, timers.factory(), &pool);
        canvas->resize(800, 600);
        canvas->show();
    }
    // The canvas goes first, then the pool is drained, so work it had started ends here and does
    // not run on into the next test.
    ~CanvasWidgetTest() override {
        canvas.reset();
        settle();
    }

    // Hands the canvas a document together with the fixture's renderer. The widget itself was
    // already made visible by the constructor.
    void show(const EditorDocument &document, Rendition rendition = Rendition::default_, Tint tint = Tint::standard(),
              const Selection &selection = {}) {
        canvas->update(document, selection, renderer, rendition, tint);
    }
    // Lets every rasterization finish and its result arrive.
    void settle() {
        // Waiting comes before the event calls: what the workers post is then already in the queue
        // when it is emptied. The other way round, a late result could be left lying there.
        pool.waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // The canvas is given the timers' factory and a pointer to the pool, so both are declared
    // before it and thus destroyed after it.
    test::FakeTimers timers;
    std::shared_ptr<test::FakeGlassRenderer> renderer;
    QThreadPool pool;
    std::unique_ptr<CanvasWidget> canvas;
};

// Measures the cost of a second update by counter differences. A new appearance or a changed layer
// costs one layout, and both together still cost one, though glass is then asked for twice. Clear
// light to tinted dark keeps the layout and asks for glass alone.
TEST_F(CanvasWidgetTest, UpdateRelayoutsAndAsksForGlassOnlyWhenItMust) {
    const EditorDocument document = threeLayers();
    const struct {
        const char *name;
        EditorDocument next;
        Rendition from;
        Rendition to;
        // By how much the second update should raise each counter. What the first update cost is
        // taken off through the earlier reading.
        int layouts;
        int glassRequests;
    } cases[] = {
        {"same document and appearance", document, Rendition::default_, Rendition::default_, 0, 0},
        {"same document, dark", document, Rendition::default_, Rendition::dark, 1, 1},
        {"backdrop only", withBackdrop(document), Rendition::default_, Rendition::default_, 0, 0},
        {"backdrop only, dark", withBackdrop(document), Rendition::default_, Rendition::dark, 1, 1},
        {"a layer hidden", withLayerHidden(document, "under"), Rendition::default_, Rendition::default_, 1, 1},
        {"a layer hidden, dark", withLayerHidden(document, "under"), Rendition::default_, Rendition::dark, 1, 2},
        {"clear light to tinted dark: same appearance", document, Rendition::clearLight, Rendition::tintedDark, 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A widget of its own for each case, so no glass or layout left by the case before can
        // change the counts.
        CanvasWidget fresh(nullptr, timers.factory(), &pool);
        fresh.resize(400, 300);
        fresh.show();
        fresh.update(document, {}, renderer, c.from, Tint::standard());
        // A copy and not a reference, so these numbers stand still while the widget counts on.
        const CanvasWidget::Timeline before = fresh.timeline();
        fresh.update(c.next, {}, renderer, c.to, Tint::standard());
        EXPECT_EQ(fresh.timeline().layouts - before.layouts, c.layouts);
        EXPECT_EQ(fresh.timeline().glassRequests - before.glassRequests, c.glassRequests);
        // Holds for the cases with no layout and no glass too: a backdrop change costs nothing
        // here, but the canvas must still take over the new document.
        EXPECT_TRUE(*fresh.document() == c.next);
        // The clock is shared by the cases. A second lets this widget's waits run out before the
        // next case begins.
        timers.advance(1s);
    }
}

// A choice of another appearance (a click on its thumbnail): its glass takes the renderer a while, and until it comes
// the canvas shows that appearance's flat artwork, never the glass of the one before, on which an edit made meanwhile
// would not be seen. The glass shows once it comes.
TEST_F(CanvasWidgetTest, AnotherRenditionShowsItsFlatArtworkUntilItsOwnGlassComes) {
    // Gives the background a green for light and a blue for dark, so one flat pixel tells which
    // appearance is shown. The replaced text must match the shared JSON letter for letter, or the
    // document would keep its single fill.
    QByteArray json = threeLayersJson;
    json.replace(R"("fill": {"solid": "srgb:0.00000,0.50000,0.00000,1.00000"})",
                 R"("fill-specializations": [{"value": {"solid": "srgb:0.00000,0.50000,0.00000,1.00000"}},
                    {"appearance": "dark", "value": {"solid": "srgb:0.00000,0.00000,0.50000,1.00000"}}])");
    const EditorDocument document = threeLayers(json);
    // The flat colours come from the fill, where 0.5 of 255 rounds to 128. White and black are
    // used for glass alone, so a pixel also tells flat artwork from glass.
    const QColor light(0, 128, 0), dark(0, 0, 128), white(255, 255, 255), black(0, 0, 0);
    // Finishes every glass render asked for with an image of one colour.
    const auto glassComes = [&](QColor colour) {
        // The size is read again on each turn, so renders that are asked for while one is being
        // finished get finished as well.
        for (qsizetype i = 0; i < renderer->renders.size(); ++i) {
            test::FakeGlassRenderer::Render &render = renderer->renders[i];
            if (render.finished)
                continue;
            render.finished = true;
            QImage image(render.pixels, render.pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(colour);
            render.done(image);
        }
    };
    // Left of the layers, inside the rounded square: the background, flat or in the glass.
    const auto expectShown = [&](QColor colour) {
        // An empty rectangle serves to map a single canvas point to the view. The widest layer is
        // 300 points and centred on the 1024-point canvas, so it starts at 362, well to the right
        // of 60.
        const QPointF at = canvas->viewport().viewRect(QRectF(60, 512, 0, 0)).topLeft();
        test::expectPixel(canvas->grab().toImage(), at.toPoint(), colour);
    };
    canvas->resize(600, 600);
    show(document, Rendition::default_);
    settle();
    glassComes(white);
    // A second of quiet is longer than the 0.1 and 0.15 second waits tested below, so the next
    // update counts as a lone change and its glass is asked for at once.
    timers.advance(1s);
    ASSERT_TRUE(canvas->isGlassVisible());
    expectShown(white);

    // Taken before the switch, so that the later comparison proves a new request and not one left
    // from the light rendition.
    const qsizetype asked = renderer->renders.size();
    show(document, Rendition::dark);
    settle();
    EXPECT_EQ(canvas->shownRendition(), Rendition::dark);
    EXPECT_FALSE(canvas->isGlassVisible());
    test::expectPixel(canvas->grab().toImage(), canvas->viewport().viewRect(QRectF(60, 512, 0, 0)).topLeft().toPoint(),
                      dark);
    ASSERT_GT(renderer->renders.size(), asked) << "the dark glass is asked for";

    glassComes(black);
    EXPECT_TRUE(canvas->isGlassVisible());
    EXPECT_EQ(canvas->shownRendition(), Rendition::dark);
    expectShown(black);

    timers.advance(1s);
    // White glass was made for this very document and rendition earlier, yet the canvas is
    // expected to show the flat green here, since no new glass has been finished.
    show(document, Rendition::default_);
    settle();
    EXPECT_EQ(canvas->shownRendition(), Rendition::default_);
    test::expectPixel(canvas->grab().toImage(), canvas->viewport().viewRect(QRectF(60, 512, 0, 0)).topLeft().toPoint(),
                      light);
}

// Without the renderer the canvas shows flat artwork only; a renderer given later with the same document asks
// for glass at once, and one given after it is ignored.
TEST_F(CanvasWidgetTest, ARendererThatComesLaterMakesThePipelineOnce) {
    // Uses the same document throughout, so the glass request after the second update can come
    // from nothing but the renderer's arrival.
    const EditorDocument document = threeLayers();
    canvas->update(document, {}, nullptr, Rendition::default_, Tint::standard());
    EXPECT_FALSE(canvas->timeline().rendererReady);
    EXPECT_EQ(canvas->timeline().glassRequests, 0);
    show(document);
    EXPECT_TRUE(canvas->timeline().rendererReady);
    EXPECT_EQ(canvas->timeline().glassRequests, 1);
    EXPECT_FALSE(renderer->renders.isEmpty());

    auto later = std::make_shared<test::FakeGlassRenderer>();
    canvas->update(document, {}, later, Rendition::default_, Tint::standard());
    // The unchanged document alone would ask for no glass, and an empty list would then prove
    // little. The zoom forces a request 150 ms later, which must not reach the second renderer.
    canvas->zoomBy(2);
    timers.advance(150ms);
    EXPECT_TRUE(later->renders.isEmpty());
}

// The same change of tint is tried under a rendition that ignores it and under one that uses it.
TEST_F(CanvasWidgetTest, TintCountsOnlyForTintedRenditions) {
    const EditorDocument document = threeLayers();
    show(document, Rendition::default_);
    const int requests = canvas->timeline().glassRequests;
    show(document, Rendition::default_, Tint(0.1, 0.9));
    EXPECT_EQ(canvas->timeline().glassRequests, requests);
    EXPECT_FALSE(canvas->timeline().appearanceChanged);

    show(document, Rendition::tintedLight);
    // Emptied so that the next update's renders can be counted from zero and the first of them
    // looked at by index.
    renderer->renders.clear();
    show(document, Rendition::tintedLight, Tint(0.2, 0.9));
    // Live following: one render at the live size.
    ASSERT_EQ(renderer->renders.size(), 1);
    EXPECT_EQ(renderer->renders[0].content.tint, Tint(0.2, 0.9));
    EXPECT_EQ(renderer->renders[0].pixels, GlassPipeline::livePixels(canvas->glassPixels()));
}

TEST_F(CanvasWidgetTest, ModelPaintsTheFrontLayerLastAndDropsLayersThatLeft) {
    const EditorDocument document = threeLayers();
    show(document);
    const LayerID top = layerNamed(document, "top");
    const LayerID under = layerNamed(document, "under");
    const LayerID back = layerNamed(document, "back");
    // The order runs from back to front, the reverse of the document's, where the front group and
    // its front layer come first. The last item is thus painted over the others.
    EXPECT_EQ(canvas->itemOrder(), QList<LayerID>({back, under, top}));
    // A 200-point square centred on the 1024-point canvas: (1024 - 200) / 2 = 412.
    EXPECT_EQ(canvas->itemLayer(top)->frame, QRectF(412, 412, 200, 200));

    // A hidden layer keeps its place in the stack.
    show(withLayerHidden(document, "under"));
    EXPECT_EQ(canvas->itemOrder(), QList<LayerID>({back, under, top}));
    EXPECT_TRUE(canvas->itemLayer(under)->isHidden);

    // Deleting differs from hiding: the item leaves the order, and asking for its layer gives
    // null.
    show(applied(document, *deleteCommand(document, ElementID(under))));
    EXPECT_EQ(canvas->itemOrder(), QList<LayerID>({back, top}));
    EXPECT_EQ(canvas->itemLayer(under), nullptr);
}

TEST_F(CanvasWidgetTest, RastersArriveInTheBackgroundAndOutlineModeShowsMasks) {
    const EditorDocument document = threeLayers();
    show(document);
    settle();
    const LayerID top = layerNamed(document, "top");
    // The pointer is kept across both switches of outline mode below, so the test also relies on
    // the canvas changing this item in place and not replacing it.
    const CanvasWidget::ItemLayer *layer = canvas->itemLayer(top);
    ASSERT_FALSE(layer->contents.isNull());
    EXPECT_TRUE(canvas->timeline().artworkDrawn);
    EXPECT_EQ(canvas->backgroundImage().size(), QSize(256, 256));

    // Outline mode swaps the artwork for a mask, which needs a settle first because it is made in
    // the background.
    canvas->setOutlined(true);
    settle();
    EXPECT_TRUE(layer->contents.isNull());
    EXPECT_FALSE(layer->mask.isNull());
    EXPECT_EQ(layer->opacity, 1);
    // No settle follows, so the artwork must be back by the time this call returns.
    canvas->setOutlined(false);
    EXPECT_FALSE(layer->contents.isNull());
    EXPECT_TRUE(layer->mask.isNull());
}

TEST_F(CanvasWidgetTest, AnEditThatMovesALayerShowsFlatArtworkUntilItsImageArrivesAndUndoBringsTheGlassBack) {
    const EditorDocument document = threeLayers();
    show(document);
    for (qsizetype i = 0; i < renderer->renders.size(); ++i)
        renderer->finish(i);
    ASSERT_TRUE(canvas->isGlassVisible());

    timers.advance(1s);
    // None of the renders this asks for are finished. The old glass would still show the hidden
    // layer, so it has to go at once.
    show(withLayerHidden(document, "top"));
    EXPECT_FALSE(canvas->isGlassVisible());
    EXPECT_FALSE(canvas->glassIsCurrent());

    timers.advance(1s);
    // Again no render is finished. The glass can come back because the image made for this same
    // document was kept.
    show(document);
    EXPECT_TRUE(canvas->isGlassVisible());
}

TEST_F(CanvasWidgetTest, AColourEditKeepsTheGlassUp) {
    const EditorDocument document = threeLayers();
    show(document);
    for (qsizetype i = 0; i < renderer->renders.size(); ++i)
        renderer->finish(i);
    timers.advance(1s);
    // The new colour's glass is not finished here, so what stays visible is the glass from before
    // the edit. Hiding a layer in the same situation takes it down.
    show(applied(document, EditorCommand::setBackground(
                               Specializable<Fill>::plain(Fill::solid(IconColor::fromParsing("srgb:1,0,0,1"))))));
    EXPECT_TRUE(canvas->isGlassVisible());
}

TEST_F(CanvasWidgetTest, QuickEditsWaitForAPauseBeforeTheGlassRenders) {
    const EditorDocument document = threeLayers();
    show(document);
    timers.advance(1s);
    // Comes a second after the last change, so it is no part of a quick run. The count taken after
    // it includes whatever it asks for at once.
    show(withLayerHidden(document, "top"));
    const qsizetype rendersAfterFirstEdit = renderer->renders.size();
    timers.advance(50ms);
    show(withLayerHidden(document, "under"));
    EXPECT_EQ(renderer->renders.size(), rendersAfterFirstEdit);
    // With the first edit at 0 ms and the second at 50 ms, nothing may happen up to 149 ms. The
    // render comes at 150 ms, which is 100 ms after the second edit.
    timers.advance(99ms);
    EXPECT_EQ(renderer->renders.size(), rendersAfterFirstEdit);
    timers.advance(1ms);
    EXPECT_GT(renderer->renders.size(), rendersAfterFirstEdit);
}

// Edits of what only the glass shows (a group's translucency) 50 ms apart: the first renders at once, the next
// ones follow live, and the settled render comes 0.15 seconds after the last.
TEST_F(CanvasWidgetTest, QuickGlassEditsFollowLiveAndSettle0_15SecondsAfterTheLast) {
    const EditorDocument document = threeLayers();
    show(document);
    timers.advance(1s);
    // Each value is set on the untouched starting document, so the edits replace one another and
    // do not pile up.
    const auto translucent = [&](double value) {
        const GroupID front = document.groupIDs().first();
        IconGroup group = *document.group(front);
        group.translucency = Specializable<Translucency>::plain(Translucency{true, value});
        return applied(document, EditorCommand::setGroupProperties(front, group));
    };
    const int requests = canvas->timeline().glassRequests;
    show(translucent(0.2));
    EXPECT_EQ(canvas->timeline().glassRequests, requests + 1);
    timers.advance(50ms);
    show(translucent(0.4));
    timers.advance(50ms);
    show(translucent(0.6));
    // Three edits, three requests: unlike edits that change the flat artwork, these are not held
    // back until a pause.
    EXPECT_EQ(canvas->timeline().glassRequests, requests + 3);
    EXPECT_EQ(renderer->renders.last().pixels, GlassPipeline::livePixels(canvas->glassPixels()));
    // The third edit came at 100 ms, so the settled request is due at 250 ms. A wait counted from
    // the first edit would have ended at 150 ms, inside this stretch.
    timers.advance(149ms);
    EXPECT_EQ(canvas->timeline().glassRequests, requests + 3);
    timers.advance(1ms);
    EXPECT_EQ(canvas->timeline().glassRequests, requests + 4);
    // Compared by value, since the call builds a new document. It shows that the settled render
    // carries the last value and not an earlier one.
    EXPECT_EQ(renderer->renders.last().content.bundle, translucent(0.6).bundle());
}

// Finishes every glass render asked for, those that finishing asks for included.
void finishGlass(test::FakeGlassRenderer &renderer) {
    // Finished renders are passed over, so the function can be called again later in a test and
    // touches just the new ones.
    for (qsizetype i = 0; i < renderer.renders.size(); ++i)
        if (!renderer.renders[i].finished)
            renderer.finish(i);
}

// The three layers and a rectangle shape in a group of its own.
EditorDocument withRectangle(LayerID &rectangle) {
    // The new ID goes out through the parameter, because later edits address the rectangle by it.
    // With an empty selection the shape goes into a new group at the front, which moves the other
    // groups one place back.
    EditorDocument document = threeLayers();
    const NewLayer inserted = insertShapeCommand(document, ParametricShape::Preset::rectangle, Selection());
    document.apply(inserted.command);
    rectangle = inserted.layer;
    return document;
}

// A scrub of a value that the flat artwork shows, none of them moving a layer: one edit keeps the glass up until its
// own image comes, but at the next, a moment later, the flat artwork shows the value at once (the glass could not
// follow: it is made through the renderer). No glass of a value passed through shows; the glass of the last comes
// once the edits pause.
TEST_F(CanvasWidgetTest, QuickEditsOfWhatTheFlatArtworkShowsShowItFlatUntilTheLastOnesGlassComes) {
    LayerID rectangle;
    const EditorDocument start = withRectangle(rectangle);
    const LayerID top = layerNamed(start, "top");
    // The group of "top": the rectangle's group went in front of it.
    const GroupID front = start.groupIDs()[1];
    // Guards the index above: if the insertion put its group elsewhere, the group edits would hit
    // the wrong group without any sign of it.
    ASSERT_TRUE(start.layerIDs()[1].contains(top));
    // Step 1 gives 0.4 and step 2 gives 0.3. Like the builders below, it starts from the untouched
    // document, so step 2 does not build on step 1.
    const auto layerOpacity = [&](int step) {
        IconLayer layer = *start.layer(top);
        layer.opacity = Specializable<double>::plain(0.5 - 0.1 * step);
        return applied(start, EditorCommand::setLayer(top, layer));
    };
    const auto groupOpacity = [&](int step) {
        IconGroup group = *start.group(front);
        group.opacity = Specializable<double>::plain(0.5 - 0.1 * step);
        return applied(start, EditorCommand::setGroupProperties(front, group));
    };
    // Gives red parts of 0.2 and 0.4 for the two steps, different enough for each step to be a
    // real change.
    const auto red = [](int step) {
        return Fill::solid(IconColor::fromParsing(QStringLiteral("srgb:%1,0,0,1").arg(0.2 * step)));
    };
    const auto layerFill = [&](int step) {
        IconLayer layer = *start.layer(top);
        layer.fill = Specializable<Fill>::plain(red(step));
        return applied(start, EditorCommand::setLayer(top, layer));
    };
    const auto background = [&](int step) {
        return applied(start, EditorCommand::setBackground(Specializable<Fill>::plain(red(step))));
    };
    const auto cornerRadius = [&](int step) {
        // Copies the shape and changes its kind alone, from a radius of 10 to one of 20, so its
        // place and paints stay the same.
        const auto radius = [step](const ParametricShape &shape) {
            ParametricShape changed = shape;
            changed.kind = ParametricShape::Kind::Rectangle{10.0 * step, false};
            return changed;
        };
        return applied(start, *setShapesCommand(start, {rectangle}, radius));
    };
    const struct {
        const char *name;
        std::function<EditorDocument(int)> at;
        // What the item of "top" should have after step 2: 0.5 - 0.1 * 2 = 0.3. It is the same for
        // the layer's and the group's opacity, because the item's value takes in both. The other
        // edits leave it at 1.
        double topOpacity;
    } cases[] = {
        {"the layer's opacity", layerOpacity, 0.3},
        {"the group's opacity", groupOpacity, 0.3},
        {"the layer's fill", layerFill, 1},
        {"the background", background, 1},
        {"a rectangle's corner radius", cornerRadius, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A renderer for each case keeps the list of renders free of those from other cases, as
        // they are counted below.
        auto glass = std::make_shared<test::FakeGlassRenderer>();
        CanvasWidget fresh(nullptr, timers.factory(), &pool);
        fresh.resize(400, 300);
        fresh.show();
        // Hides the fixture's function of the same name, so the calls below drive this case's
        // widget and renderer.
        const auto show = [&](const EditorDocument &document) {
            fresh.update(document, {}, glass, Rendition::default_, Tint::standard());
        };
        show(start);
        finishGlass(*glass);
        ASSERT_TRUE(fresh.isGlassVisible());
        timers.advance(1s);

        show(c.at(1));
        EXPECT_TRUE(fresh.isGlassVisible());
        timers.advance(16ms);
        const EditorDocument second = c.at(2);
        show(second);
        EXPECT_FALSE(fresh.isGlassVisible());
        EXPECT_EQ(fresh.itemLayer(top)->opacity, c.topOpacity);
        // Read before finishing, so it also shows that finishing asks for nothing new: the count
        // must still be the same 99 ms on.
        const qsizetype asked = glass->renders.size();
        // This glass belongs to the first edit, which the second has already overtaken, so its
        // arrival must not bring the glass back up.
        finishGlass(*glass);
        EXPECT_FALSE(fresh.isGlassVisible());
        // What shows in place of the glass is the second value's own artwork, each layer's raster remade as needed.
        settle();
        int compared = 0;
        for (const CanvasLayout::Item &item : fresh.canvasLayout()->items()) {
            // The expected raster is made from the same inputs as the canvas's own. The density is
            // view scale times device pixel ratio, and another value would give an image of
            // another size.
            const double density = fresh.viewport().scale * fresh.devicePixelRatioF();
            const auto key = ArtworkRaster::key(item, second.bundle().assets, false, density);
            const auto raster = key ? ArtworkRaster::make(*key, item.frame.size()) : std::nullopt;
            if (raster) {
                EXPECT_EQ(fresh.itemLayer(item.id)->contents, raster->image);
                ++compared;
            }
        }
        // The three layers and the rectangle. Without this count the loop would pass even if no
        // raster could be made and nothing was compared.
        EXPECT_EQ(compared, 4);

        // The clock last moved before the second edit, so the 99 ms and the 1 ms count from that
        // edit.
        timers.advance(99ms);
        EXPECT_EQ(glass->renders.size(), asked);
        timers.advance(1ms);
        ASSERT_GT(glass->renders.size(), asked);
        EXPECT_EQ(glass->renders.last().content.bundle, second.bundle());
        finishGlass(*glass);
        EXPECT_TRUE(fresh.isGlassVisible());
        timers.advance(1s);
    }
}

// Slow edits of what the flat artwork shows: each keeps the glass up while the glass of the one before has come, but
// one that comes while that glass is still on its way shows flat.
TEST_F(CanvasWidgetTest, AnEditWhileTheGlassOfTheOneBeforeIsOnItsWayShowsFlat) {
    const EditorDocument document = threeLayers();
    const LayerID top = layerNamed(document, "top");
    const auto opacity = [&](double value) {
        IconLayer layer = *document.layer(top);
        layer.opacity = Specializable<double>::plain(value);
        return applied(document, EditorCommand::setLayer(top, layer));
    };
    show(document);
    finishGlass(*renderer);
    timers.advance(1s);

    show(opacity(0.8));
    finishGlass(*renderer);
    timers.advance(300ms);
    // Both this edit and the next come 300 ms after the one before. The difference is that the
    // glass for 0.8 has arrived, while the glass for 0.6 is never finished, so it is not the
    // spacing that decides.
    show(opacity(0.6));
    EXPECT_TRUE(canvas->isGlassVisible());
    timers.advance(300ms);
    show(opacity(0.4));
    EXPECT_FALSE(canvas->isGlassVisible());
    EXPECT_EQ(canvas->itemLayer(top)->opacity, 0.4);
}

TEST_F(CanvasWidgetTest, GlassPixelsFollowTheZoomWithBackingTwoWithoutAWindow) {
    CanvasWidget unshown(nullptr, timers.factory(), &pool);
    unshown.resize(1000, 1000);
    const struct {
        double scale;
        int pixels;
    } cases[] = {{0.5, 1024}, {0.3, 640}, {1, 2048}, {2, 4096}, {0.02, 64}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scale);
        unshown.zoomToScale(c.scale);
        EXPECT_EQ(unshown.glassPixels(), c.pixels);
    }
}

TEST_F(CanvasWidgetTest, FitsUntilTheFirstZoomAndKeepsTheIconInPlaceAsTheLeftEdgeMoves) {
    QSplitter splitter;
    // The splitter takes ownership of both widgets when they are added, so they go with it at the
    // end of the test.
    auto *side = new QWidget;
    auto *hosted = new CanvasWidget(nullptr, timers.factory(), &pool);
    splitter.addWidget(side);
    splitter.addWidget(hosted);
    splitter.resize(1200, 800);
    splitter.setSizes({200, 1000});
    splitter.show();
    hosted->update(threeLayers(), {}, renderer, Rendition::default_, Tint::standard());
    EXPECT_TRUE(hosted->fitsView());
    EXPECT_EQ(hosted->viewport(), Viewport::fitting(QSizeF(hosted->size()), 0));

    // No zoom has happened yet, so the canvas must fit itself anew to whatever size the splitter
    // gives it.
    splitter.resize(1000, 600);
    EXPECT_EQ(hosted->viewport(), Viewport::fitting(QSizeF(hosted->size()), 0));

    hosted->zoomBy(2);
    EXPECT_FALSE(hosted->fitsView());
    // The icon's place in the splitter's coordinates: the widget's offset plus the viewport's
    // origin within the widget.
    const QPointF iconInWindow = QPointF(hosted->mapTo(&splitter, QPoint(0, 0))) + hosted->viewport().origin;
    // Moves the canvas's left edge to the right. For the sum to stay the same, the viewport's
    // origin must move left by just as much.
    splitter.setSizes({350, 650});
    ASSERT_NE(hosted->x(), 200);
    EXPECT_EQ(QPointF(hosted->mapTo(&splitter, QPoint(0, 0))) + hosted->viewport().origin, iconInWindow);

    hosted->zoomToFit();
    EXPECT_TRUE(hosted->fitsView());
}

TEST_F(CanvasWidgetTest, WheelPansAndControlWheelZoomsAboutThePointer) {
    canvas->zoomToScale(1);
    const Viewport start = canvas->viewport();
    // Sends a wheel event at a fixed pointer position. Pixel deltas stand for a touchpad's fine
    // steps, angle deltas for the notches of a wheel, 120 to a notch.
    const auto wheel = [&](QPoint pixels, QPoint angle, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(300, 200), canvas->mapToGlobal(QPointF(300, 200)), pixels, angle, Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas.get(), &event);
    };
    wheel({}, {0, 120}, Qt::NoModifier);
    EXPECT_EQ(canvas->viewport().origin, start.origin + QPointF(0, 10));
    // The origin is measured from the start, so both pans add up: 10 - 6 = 4 downwards and 4
    // sideways.
    wheel({4, -6}, {}, Qt::NoModifier);
    EXPECT_EQ(canvas->viewport().origin, start.origin + QPointF(4, 4));
    EXPECT_FALSE(canvas->fitsView());

    const Viewport before = canvas->viewport();
    const QPointF underPointer = before.canvasPoint({300, 200});
    wheel({0, 10}, {}, Qt::ControlModifier);
    // Ten pixels with Control held multiply the scale by e^(10/100), starting from 1.
    EXPECT_NEAR(canvas->viewport().scale, std::exp(0.1), 1e-12);
    EXPECT_NEAR(canvas->viewport().canvasPoint({300, 200}).x(), underPointer.x(), 1e-9);
    // A wheel notch is one line, ten points: e^0.1 as well.
    wheel({}, {0, 120}, Qt::ControlModifier);
    EXPECT_NEAR(canvas->viewport().scale, std::exp(0.2), 1e-9);

    for (int i = 0; i < 1000; ++i)
        wheel({}, {0, 1200}, Qt::ControlModifier);
    // Each event is ten notches. At e^0.1 a notch, a thousand of them would come to e^1000, more
    // than a double can hold, so the limit has to apply along the way. The result must be exactly
    // the limit.
    EXPECT_EQ(canvas->viewport().scale, Viewport::maximumScale);
    for (int i = 0; i < 1000; ++i)
        wheel({}, {0, -1200}, Qt::ControlModifier);
    EXPECT_EQ(canvas->viewport().scale, Viewport::minimumScale);
}

TEST_F(CanvasWidgetTest, PreviewHidesTheOverlaysAndRefitsAfterLeaving) {
    show(threeLayers(), Rendition::default_, Tint::standard(), Selection::icon());
    const QRgb accent = canvas->palette().color(QPalette::Highlight).rgb();
    // Counts the pixels that have exactly the highlight colour, which stands for the selection's
    // overlays.
    const auto accentPixels = [&] {
        const QImage shot = canvas->grab().toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                count += shot.pixel(x, y) == accent;
        return count;
    };
    // Shows that the overlays do appear before preview. Otherwise the count of zero below would
    // mean nothing.
    EXPECT_GT(accentPixels(), 100);
    const Viewport fitted = canvas->viewport();
    canvas->setPreviewing(true);
    EXPECT_TRUE(canvas->overlaysHidden());
    EXPECT_EQ(accentPixels(), 0);
    EXPECT_FALSE(canvas->fitsView());
    canvas->resize(900, 700);
    // The view has grown, but the scale stays: in preview the canvas does not follow its size.
    EXPECT_EQ(canvas->viewport().scale, fitted.scale);
    canvas->setPreviewing(false);
    // Back at the size of before: exactly the viewport of before.
    canvas->resize(800, 600);
    // The clock has not moved since preview ended, so returning to the old size restores the fit
    // without the wait.
    EXPECT_TRUE(canvas->fitsView());
    EXPECT_EQ(canvas->viewport(), fitted);

    canvas->setPreviewing(true);
    canvas->resize(1000, 700);
    canvas->setPreviewing(false);
    // Here the size differs from the one before preview, so the fit comes back through the 0.6
    // second wait, made for the new size.
    timers.advance(600ms);
    EXPECT_TRUE(canvas->fitsView());
    EXPECT_EQ(canvas->viewport(), Viewport::fitting(QSizeF(1000, 700), 0));
}

TEST_F(CanvasWidgetTest, EmptyViewAsksForNothing) {
    CanvasWidget empty(nullptr, timers.factory(), &pool);
    empty.resize(0, 0);
    empty.show();
    empty.update(threeLayers(), {}, renderer, Rendition::default_, Tint::standard());
    settle();
    EXPECT_FALSE(empty.timeline().firstLayout);
    EXPECT_TRUE(renderer->renders.isEmpty());
    // The item exists, since it is dereferenced here, but has no raster: the document is taken in
    // even when there is no room to draw it.
    EXPECT_TRUE(empty.itemLayer(layerNamed(*empty.document(), "top"))->contents.isNull());
}

TEST_F(CanvasWidgetTest, RealBundleDrawsItsBackgroundInsideTheRoundedCornerOnly) {
    // Comes first because the bundle read on the next line is one of the shared fixtures.
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const EditorDocument document(IconBundle::fromContentsOf(test::realIconsPath(QStringLiteral("bookplayer"))));
    canvas->resize(600, 600);
    canvas->update(document, {}, nullptr, Rendition::default_, Tint::standard());
    settle();
    const QImage shot = canvas->grab().toImage();
    const QRectF icon = canvas->viewport().viewRect(QRectF(0, 0, 1024, 1024));
    const QColor underPage = QColor::fromRgbF(0.15f, 0.15f, 0.15f);
    // Just inside the corner's curve along the diagonal is outside the rounded square.
    const QPoint corner = (icon.topLeft() + QPointF(4, 4)).toPoint();
    EXPECT_EQ(shot.pixel(corner), underPage.rgb());
    // Halfway down the left side the edge is straight, so three pixels outside it must show the
    // page and three pixels inside must not.
    EXPECT_EQ(shot.pixel((icon.topLeft() + QPointF(-3, icon.height() / 2)).toPoint()), underPage.rgb());
    EXPECT_NE(shot.pixel((icon.topLeft() + QPointF(3, icon.height() / 2)).toPoint()), underPage.rgb());
}

TEST_F(CanvasWidgetTest, TheGridIsClippedToTheRoundedSquareAtEveryCorner) {
    canvas->resize(600, 600);
    show(threeLayers());
    settle();
    const QImage without = canvas->grab().toImage();
    canvas->setShowsGrid(true);
    const QImage with = canvas->grab().toImage();
    // Compares the two shots at the same canvas point, so the check needs no knowledge of the
    // colours there.
    const auto pixel = [&](const QImage &shot, QPointF canvasPoint) {
        return shot.pixel(canvas->viewport().viewRect(QRectF(canvasPoint, QSizeF())).topLeft().toPoint());
    };
    // On a diagonal and on the edge lines, just inside each corner of the canvas: outside the rounded square.
    const struct {
        const char *name;
        // The corners mirror one another: 1018 is 1024 - 6, and 984 is 1024 - 40. The side points
        // lie half a point inside the edge, where a grid line along the border would run if it
        // were not clipped.
        QPointF diagonal, vertical, horizontal;
    } corners[] = {
        {"top left", {6, 6}, {0.5, 40}, {40, 0.5}},
        {"top right", {1018, 6}, {1023.5, 40}, {984, 0.5}},
        {"bottom left", {6, 1018}, {0.5, 984}, {40, 1023.5}},
        {"bottom right", {1018, 1018}, {1023.5, 984}, {984, 1023.5}},
    };
    for (const auto &corner : corners) {
        SCOPED_TRACE(corner.name);
        for (QPointF point : {corner.diagonal, corner.vertical, corner.horizontal})
            EXPECT_EQ(pixel(with, point), pixel(without, point)) << point.x() << ", " << point.y();
    }
    // Inside the square the grid shows.
    EXPECT_NE(pixel(with, {512, 300}), pixel(without, {512, 300}));
}

TEST_F(CanvasWidgetTest, TheBackgroundIsPaintedOnlyWhenItsFillChanges) {
    const EditorDocument document = threeLayers();
    show(document);
    const QImage &background = canvas->backgroundImage();
    ASSERT_EQ(background.size(), QSize(256, 256));
    // QImage gives a new key when an image is replaced or altered, so an equal key means the
    // bitmap was not painted again, which equal pixels alone could not show.
    const qint64 painted = background.cacheKey();
    EXPECT_GT(background.pixelColor(128, 128).green(), 100);

    // A relayout that keeps the fill keeps the bitmap.
    show(withLayerHidden(document, "under"));
    EXPECT_EQ(canvas->backgroundImage().cacheKey(), painted);

    show(applied(document, EditorCommand::setBackground(
                               Specializable<Fill>::plain(Fill::solid(IconColor::fromParsing("srgb:1,0,0,1"))))));
    EXPECT_NE(canvas->backgroundImage().cacheKey(), painted);
    // The bitmap is filled right into its corner. The rounding is therefore no part of this image.
    EXPECT_EQ(canvas->backgroundImage().pixelColor(0, 255), QColor(Qt::red));
}

TEST_F(CanvasWidgetTest, AHeldFitKeepsTheIconStillUntilReleasedUnlessTheUserZooms) {
    show(threeLayers());
    const Viewport fitted = canvas->viewport();
    // Holding the fit stops the canvas from following its size, and releasing it starts that
    // again, at once and without any wait.
    canvas->holdFit();
    canvas->resize(900, 700);
    EXPECT_EQ(canvas->viewport().scale, fitted.scale);
    canvas->releaseFit();
    EXPECT_TRUE(canvas->fitsView());
    canvas->resize(1000, 700);
    EXPECT_EQ(canvas->viewport(), Viewport::fitting(QSizeF(1000, 700), 0));

    canvas->holdFit();
    // A zoom while the fit is held counts as the user's choice, so the release must not bring the
    // fit back, and later resizes leave the scale alone.
    canvas->zoomBy(2);
    canvas->releaseFit();
    EXPECT_FALSE(canvas->fitsView());
    const Viewport zoomed = canvas->viewport();
    canvas->resize(800, 600);
    EXPECT_EQ(canvas->viewport().scale, zoomed.scale);
}

TEST_F(CanvasWidgetTest, PinchZoomsAboutThePointerWithinTheScaleRange) {
    canvas->zoomToScale(1);
    const auto pinch = [&](double value) {
        QNativeGestureEvent event(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, QPointF(300, 200),
                                  QPointF(300, 200), canvas->mapToGlobal(QPointF(300, 200)), value, QPointF());
        QApplication::sendEvent(canvas.get(), &event);
    };
    const QPointF underPointer = canvas->viewport().canvasPoint({300, 200});
    // The gesture's value is added to one to give the factor: 1 * (1 + 0.5) = 1.5.
    pinch(0.5);
    EXPECT_DOUBLE_EQ(canvas->viewport().scale, 1.5);
    EXPECT_NEAR(canvas->viewport().canvasPoint({300, 200}).x(), underPointer.x(), 1e-9);
    EXPECT_NEAR(canvas->viewport().canvasPoint({300, 200}).y(), underPointer.y(), 1e-9);
    EXPECT_FALSE(canvas->fitsView());
    // The factor would be 1 - 3 = -2. The scale must end at the minimum and not turn negative.
    pinch(-3);
    EXPECT_EQ(canvas->viewport().scale, Viewport::minimumScale);
    for (int i = 0; i < 100; ++i)
        pinch(1);
    // Each of the hundred pinches would double the scale, but it stops exactly at the maximum.
    EXPECT_EQ(canvas->viewport().scale, Viewport::maximumScale);
}

TEST_F(CanvasWidgetTest, SharpGlassAndRastersFollowOnce0_15SecondsAfterTheLastZoom) {
    show(threeLayers());
    settle();
    timers.advance(1s);
    const int requests = canvas->timeline().glassRequests;
    const int rasterizations = canvas->timeline().rasterizations;
    // From about 0.33 to 0.54: the rasters' density goes from 0.5 to 1.
    for (int step = 0; step < 5; ++step) {
        // The zooms come at 0, 100, 200, 300 and 400 ms, each before the 150 ms after the last one
        // are over, so each puts the wait off again.
        canvas->zoomBy(1.1);
        timers.advance(100ms);
    }
    // The loop ends at 500 ms, which is 100 ms after the last zoom. These 49 ms make it 149, and
    // the next one completes the 150.
    timers.advance(49ms);
    EXPECT_EQ(canvas->timeline().glassRequests, requests);
    EXPECT_EQ(canvas->timeline().rasterizations, rasterizations);
    timers.advance(1ms);
    EXPECT_EQ(canvas->timeline().glassRequests, requests + 1);
    // One new raster for each of the three layers, although five zooms were made.
    EXPECT_EQ(canvas->timeline().rasterizations, rasterizations + 3);
    EXPECT_EQ(renderer->renders.first().content.bundle, canvas->document()->bundle());
    // Looks through the whole list, as the order of sizes does not matter here. One of the renders
    // must have the size that the new zoom calls for.
    EXPECT_TRUE(std::ranges::any_of(renderer->renders, [&](const test::FakeGlassRenderer::Render &render) {
        return render.pixels == canvas->glassPixels();
    }));
}

// Frames of 100000 points, frames out of range and two thousand layers: every raster stays within 2048 pixels
// and the canvas draws.
TEST_F(CanvasWidgetTest, HugeFramesAndThousandsOfLayersStayWithinBounds) {
    QStringList layers;
    // Lays the dots out in 50 columns and 40 rows, 20 points apart. Both divisions are
    // whole-number steps: i = 1999 gives 49 * 20 - 500 = 480 and 39 * 20 - 400 = 380.
    for (int i = 0; i < 2000; ++i)
        layers.append(QStringLiteral(R"({"image-name": "dot.png", "position": {"scale": 1,
            "translation-in-points": [%1, %2]}})")
                          .arg(i % 50 * 20 - 500)
                          .arg(i / 50 * 20 - 400));
    // Ten pixels scaled by 10000 give the frame of 100000 points.
    layers.append(QStringLiteral(R"({"image-name": "dot.png", "position": {"scale": 10000,
        "translation-in-points": [0, 0]}})"));
    layers.append(QStringLiteral(R"({"image-name": "dot.png", "position": {"scale": 1,
        "translation-in-points": [1e9, -1e9]}})"));
    const QByteArray json = QStringLiteral(R"({"groups": [{"layers": [%1]}]})").arg(layers.join(u',')).toUtf8();
    const EditorDocument document(
        IconBundle(IconDocument::fromJsonData(json), {{AssetName("dot.png"), test::pngBytes({10, 10}, Qt::red)}}, {}));
    show(document);
    settle();
    // The 2000 dots, the huge one and the far one: a layer outside the canvas still has its item.
    ASSERT_EQ(canvas->itemOrder().size(), 2002);
    EXPECT_TRUE(canvas->timeline().artworkDrawn);
    int drawn = 0;
    for (const LayerID &id : canvas->itemOrder()) {
        const QImage &contents = canvas->itemLayer(id)->contents;
        // A null image has size 0 and passes this, so the count of drawn layers is checked
        // separately.
        EXPECT_LE(std::max(contents.width(), contents.height()), 2048);
        drawn += !contents.isNull();
    }
    // One fewer than there are items: the layer a billion points away gets no raster.
    EXPECT_EQ(drawn, 2001);
    EXPECT_FALSE(canvas->grab().isNull());
}

} // namespace
} // namespace vorla
