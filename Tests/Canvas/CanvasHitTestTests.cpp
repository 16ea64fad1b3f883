/*
 * Checks the geometry behind pointing at the canvas: which layer lies under a point, which corner
 * or edge of a selection the pointer grabs, and what the label beside the pointer says and where
 * it sits. The hit tests lay out a document with fixed artwork sizes, paint alpha grids from
 * paths, and give CanvasHitTest a lookup from layer to grid together with a zoom scale. That
 * lookup returns raw pointers to grids on the test's stack, so the grids have to outlive the hit
 * test.
 */
#include "App/Canvas/CanvasHitTest.h"
#include "App/Canvas/PointerLabel.h"
#include "App/Canvas/SelectionHandles.h"

#include "Editor/EditorDocument.h"
#include "Support/Appearances.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <clocale>
#include <random>

namespace vorla {
namespace {

using vorla::test::light;

// Two layers of 200-point artwork centred on the canvas, at (412, 412): "front" over "back".
EditorDocument twoLayers() {
    // The layer listed first is the upper one, so layerIDs()[0][0] is "front" and [0][1] is
    // "back".
    return EditorDocument(IconBundle(IconDocument::fromJsonData(R"({"groups": [{"layers": [
        {"name": "front", "image-name": "front.svg"}, {"name": "back", "image-name": "back.svg"}]}]})"),
                                     {{"front.svg", "f"}, {"back.svg", "b"}}, {}));
}

CanvasLayout layoutOf(const EditorDocument &document) {
    // Sizes are given by hand. Centred on 512, 200 points reach from 412 to 612 on both axes.
    return CanvasLayout(document,
                        ArtworkSizes{{AssetName("front.svg"), QSizeF(200, 200)}, {AssetName("back.svg"), QSizeF(200, 200)}},
                        light);
}

// An alpha grid of one cell per point, covered where the path (in the item's own points) covers a cell's
// centre.
ArtworkRaster rasterOf(const QPainterPath &path, int side = 200) {
    QImage image(side, side, QImage::Format_Alpha8);
    image.fill(0);
    QPainter painter(&image);
    // Without antialiasing a cell is either fully covered or empty, so no partial alpha blurs the
    // edge.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(path, Qt::black);
    painter.end();
    ArtworkRaster raster;
    raster.alphaWidth = side;
    raster.alphaHeight = side;
    // Copied row by row because QImage pads each row to a multiple of 4 bytes: a side of 50 would
    // have rows of 52, while the grid must hold exactly side * side bytes.
    for (int y = 0; y < side; ++y)
        raster.alpha.append(reinterpret_cast<const char *>(image.constScanLine(y)), side);
    return raster;
}

QPainterPath ring() {
    QPainterPath path;
    // Makes the inner circle a hole: covered between radius 40 and 90, empty at the centre.
    // Winding fill would cover the hole too.
    path.setFillRule(Qt::OddEvenFill);
    path.addEllipse(QPointF(100, 100), 90, 90);
    path.addEllipse(QPointF(100, 100), 40, 40);
    return path;
}

TEST(CanvasHitTest, ExactHitsFollowTheArtworkWhereItIsClearlyInOrOut) {
    const EditorDocument document = twoLayers();
    const CanvasLayout layout = layoutOf(document);
    const LayerID front = document.layerIDs()[0][0];
    const ArtworkRaster raster = rasterOf(ring());
    // The back layer is empty: only the front one's artwork can be hit.
    const ArtworkRaster empty = rasterOf(QPainterPath());
    // Five view points at scale 10 are 0.5 canvas points, less than the 2 points of clearance
    // demanded below.
    const double scale = 10;
    const CanvasHitTest test(layout, [&](const LayerID &id) { return id == front ? &raster : &empty; }, scale);

    const QPainterPath shape = ring().translated(412, 412);
    // A fixed seed repeats the same points on every run, so a failure can be reproduced.
    std::mt19937 random(20261214);
    // Reaches 32 points past the frame 412...612 on each side, so that misses outside the frame
    // are tested as well as those in the hole.
    std::uniform_real_distribution<double> coordinate(380, 644);
    int checked = 0;
    for (int i = 0; i < 4000; ++i) {
        const QPointF p(coordinate(random), coordinate(random));
        const bool inside = shape.contains(p);
        // Points within 2 points of an edge depend on the grid's cells and the tolerance: left out.
        bool clear = true;
        for (const QPointF d : {QPointF(2, 0), QPointF(-2, 0), QPointF(0, 2), QPointF(0, -2), QPointF(1.5, 1.5),
                                QPointF(-1.5, -1.5), QPointF(1.5, -1.5), QPointF(-1.5, 1.5)})
            clear = clear && shape.contains(p + d) == inside;
        if (!clear)
            continue;
        ++checked;
        SCOPED_TRACE(testing::Message() << "at (" << p.x() << ", " << p.y() << ")");
        // Inside the hole the front layer's frame is under the point, yet nothing may be hit.
        EXPECT_EQ(test.element(p), inside ? std::optional(ElementID(front)) : std::nullopt);
    }
    // Keeps the test from passing with hardly a point compared, should the filter above leave out
    // too many.
    EXPECT_GT(checked, 2000);
}

TEST(CanvasHitTest, ThinArtworkIsHitWithinFiveViewPoints) {
    const EditorDocument document = twoLayers();
    const CanvasLayout layout = layoutOf(document);
    const LayerID front = document.layerIDs()[0][0];
    const LayerID back = document.layerIDs()[0][1];
    QPainterPath line;
    line.addRect(100, 0, 1, 200);
    const ArtworkRaster thin = rasterOf(line);
    QPainterPath block;
    block.addRect(0, 0, 98, 200);
    const ArtworkRaster backBlock = rasterOf(block);
    // At scale 1 the tolerance is 5 canvas points. At 509.5 the line is 2.5 points away, within
    // tolerance, but the back layer covers the point itself.
    const CanvasHitTest test(layout, [&](const LayerID &id) { return id == front ? &thin : &backBlock; }, 1);

    // The line covers x 512...513 on the canvas; the back layer covers up to 510.
    const struct {
        const char *name;
        double x;
        std::optional<LayerID> expected;
    } cases[] = {
        {"on the line", 512.5, front},
        {"2 points right of it: the inner ring", 515, front},
        {"4 points right of it: the outer ring", 517, front},
        {"7 points right of it: nothing", 520, std::nullopt},
        {"the back layer exactly under, the front one near: exact wins", 509.5, back},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // At y 500 both artworks are covered from top to bottom, so x alone decides.
        const auto hit = test.element(QPointF(c.x, 500));
        EXPECT_EQ(hit, c.expected ? std::optional(ElementID(*c.expected)) : std::nullopt);
    }
    // Zoomed in 4 times the tolerance is 1.25 canvas points: 4 points away is too far.
    const CanvasHitTest zoomed(layout, [&](const LayerID &id) { return id == front ? &thin : &backBlock; }, 4);
    EXPECT_FALSE(zoomed.element(QPointF(517, 500)));
}

TEST(CanvasHitTest, LayersUnderThePointAndTheWalkBehindTheSelection) {
    const EditorDocument document = twoLayers();
    const CanvasLayout layout = layoutOf(document);
    const ElementID front = document.layerIDs()[0][0];
    const ElementID back = document.layerIDs()[0][1];
    // No rasters yet: every frame is hit anywhere.
    const CanvasHitTest test(layout, [](const LayerID &) { return nullptr; }, 1);
    const QPointF p(500, 500);
    EXPECT_EQ(test.layers(p), (QList<LayerID>{*front.layerID(), *back.layerID()}));
    EXPECT_EQ(test.layerBehind(Selection(front), p), back);
    // The walk wraps around: behind the lowest layer comes the top one again. With an empty
    // selection it starts at the top.
    EXPECT_EQ(test.layerBehind(Selection(back), p), front);
    EXPECT_EQ(test.layerBehind(Selection(), p), front);
    EXPECT_FALSE(test.layerBehind(Selection(front), QPointF(10, 10)));
    // A frame holds its minimum edges and not its maximum ones.
    EXPECT_TRUE(CanvasHitTest::contains(QRectF(412, 412, 200, 200), QPointF(412, 412)));
    // The right edge is 412 + 200 = 612 and belongs to the outside. QRectF::contains would accept
    // this point, so it can't replace this function.
    EXPECT_FALSE(CanvasHitTest::contains(QRectF(412, 412, 200, 200), QPointF(612, 500)));
}

TEST(SelectionHandles, CornersWithinNineViewPointsAndBandsBetweenThem) {
    // View = canvas * 0.5 + offset: x 200 * 0.5 + 100 = 200, y 100 * 0.5 + 50 = 100.
    const Viewport viewport(0.5, QPointF(100, 50));
    // Canvas (200, 100, 400, 300) shows at view (200, 100, 200, 150).
    const QRectF frame(200, 100, 400, 300);
    // Corners count top left 0, top right 1, bottom left 2, bottom right 3. The pointer is in view
    // points but the opposite corner in canvas points. The reach is measured per axis: (209, 91)
    // is 9 off both ways and still hits.
    const struct {
        QPointF view;
        std::optional<int> handle;
        QPointF opposite;
    } handles[] = {
        {{200, 100}, 0, {600, 400}}, {{209, 91}, 0, {600, 400}}, {{209.5, 100}, std::nullopt, {}},
        {{400, 100}, 1, {200, 400}}, {{200, 250}, 2, {600, 100}}, {{395, 245}, 3, {200, 100}},
    };
    for (const auto &c : handles) {
        SCOPED_TRACE(testing::Message() << c.view.x() << ", " << c.view.y());
        const auto handle = SelectionHandles::handleAt(frame, viewport, c.view);
        // Stops on a mismatch, so the expected handle is never read while empty.
        ASSERT_EQ(handle.has_value(), c.handle.has_value());
        if (handle) {
            EXPECT_EQ(handle->index, *c.handle);
            EXPECT_EQ(handle->opposite, c.opposite);
        }
    }

    // Unlike handleAt, edgeAt takes the frame already in view points. A band reaches less than 5
    // points to either side of its edge and leaves out the corners' 9 points: (200, 105) is on the
    // left edge but too near the corner.
    const QRectF view(200, 100, 200, 150);
    const struct {
        QPointF point;
        std::optional<StretchEdge> edge;
    } bands[] = {
        {{196, 175}, StretchEdge::left},   {{204.9, 175}, StretchEdge::left}, {{205, 175}, std::nullopt},
        {{200, 105}, std::nullopt},        {{400, 200}, StretchEdge::right},  {{300, 100}, StretchEdge::top},
        {{300, 254}, StretchEdge::bottom}, {{300, 175}, std::nullopt},
    };
    for (const auto &c : bands) {
        SCOPED_TRACE(testing::Message() << c.point.x() << ", " << c.point.y());
        const auto edge = SelectionHandles::edgeAt(view, c.point);
        ASSERT_EQ(edge.has_value(), c.edge.has_value());
        if (edge) {
            EXPECT_EQ(StretchEdge::Value(*edge), StretchEdge::Value(*c.edge));
        }
    }
    // A side of at most 18 points has a band of length 0.
    EXPECT_EQ(SelectionHandles::band(QRectF(0, 0, 18, 100), StretchEdge::top).width(), 0);
}

TEST(PointerLabel, NumbersIgnoreALocaleWithADecimalComma) {
    const char *before = std::setlocale(LC_ALL, nullptr);
    // Copied because the next setlocale call may overwrite the string that the pointer refers to.
    const std::string saved = before ? before : "C";
    // A failed call leaves the locale as it was, so skipping here needs no restoring.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale here";
    // At most two decimals, without trailing zeros: 20.499 rounds to 20.50 and reads "20.5". What
    // rounds to zero loses its minus sign.
    const struct {
        double value;
        const char *text;
    } cases[] = {{128, "128"}, {33.5, "33.5"}, {33.333, "33.33"}, {-0.004, "0"}, {20.499, "20.5"}, {1024, "1024"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(PointerLabel::number(c.value), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(PointerLabel::size(QSizeF(33.333, 20.5)), QStringLiteral("W 33.33  H 20.5"));
    EXPECT_EQ(PointerLabel::position(QPointF(10, -2.25)), QStringLiteral("X 10  Y -2.25"));
    EXPECT_EQ(PointerLabel::length(200), QStringLiteral("200 pt"));
    // The locale belongs to the whole process, so tests run later would inherit the German one.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(PointerLabel, SitsBelowRightOfThePointerAndKeepsFourPointsFromTheEdges) {
    // The box is the text plus 6 points left and right and 3 above and below, 62 x 19, placed 14
    // right of and 18 below the pointer.
    EXPECT_EQ(PointerLabel::box(QSize(50, 13), QPointF(100, 100), QSize(800, 600)), QRect(114, 118, 62, 19));
    // Unclamped it would start at (804, 608); the limits are 800 - 4 - 62 = 734 and 600 - 4 - 19 =
    // 577.
    EXPECT_EQ(PointerLabel::box(QSize(50, 13), QPointF(790, 590), QSize(800, 600)), QRect(734, 577, 62, 19));
}

} // namespace
} // namespace vorla
