/*
 * Checks how a canvas layer becomes a bitmap, from the key that names it to the pixels drawn. The
 * first tests cover the key alone: its pixel size, the cases that give none, and what makes two
 * keys differ. The later ones pass keys to ArtworkRaster::make and sample the result at a few
 * pixels, for fills, gradients, blur, colour spaces and bytes that cannot be drawn. Some need
 * shared fixtures and skip without them.
 */
#include "App/Canvas/ArtworkRaster.h"
#include "App/Canvas/GradientTool.h"
#include "App/Canvas/RasterSize.h"
#include "App/Canvas/ReferenceRaster.h"
#include "ImageBytes.h"
#include "Editor/FillPainter.h"
#include "IconFormat/IconBundle.h"
#include "Platform/PictureDecoder.h"
#include "Support/PixelExpectation.h"
#include "Shapes/ParametricShape.h"
#include "Support/TestPaths.h"
#include "Support/NonFinite.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorla {
namespace {

using test::expectPixel;
using test::pngBytes;

using vorla::test::nan;
constexpr double inf = std::numeric_limits<double>::infinity();

// The ids are new on each call, so no test can lean on them; frame and asset are what the key
// tests vary.
CanvasLayout::Item item(QRectF frame, std::optional<AssetName> asset = AssetName("a.png")) {
    CanvasLayout::Item item{LayerID::fresh(), GroupID::fresh(), asset, frame, std::nullopt, 1, false};
    return item;
}

// The density goes up to the next half step and stays within 0.5 to 2: 0.51 becomes 1 and 5
// becomes 2. NaN must land on the lowest step rather than pass through into a pixel size.
TEST(RasterSize, QuantizesTheDensityToHalfPixelSteps) {
    const struct {
        double ppp;
        double density;
    } cases[] = {{0.1, 0.5}, {0.5, 0.5}, {0.51, 1}, {1, 1}, {1.01, 1.5}, {1.6, 2}, {5, 2}, {nan, 0.5}, {-3, 0.5},
                 {inf, 2}, {-inf, 0.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ppp);
        EXPECT_EQ(RasterSize::quantizedDensity(c.ppp), c.density);
    }
}

// The frame is multiplied by the quantized density, then shrunk in proportion when its longest
// side would exceed 2048. 1600 × 400 at 2 would be 3200 × 800 and becomes 2048 × 512. A side that
// would round to nothing stays at one pixel, as in 100000 × 3.
TEST(ArtworkRaster, KeySizeFollowsDensityAndTheLongestSide) {
    const struct {
        QSizeF frame;
        double ppp;
        QSize pixels;
    } cases[] = {
        {{1024, 1024}, 3.1, {2048, 2048}}, {{1024, 1024}, 1.2, {1536, 1536}}, {{1600, 400}, 2, {2048, 512}},
        {{4096, 1024}, 2, {2048, 512}},    {{1, 0.2}, 2, {2, 1}},             {{1, 0.2}, 0.1, {1, 1}},
        {{100000, 3}, 2, {2048, 1}},       {{300, 200}, 0.75, {300, 200}},
    };
    // These bytes are no picture, yet a key is expected: making a key does not depend on whether
    // the artwork can be drawn.
    const std::map<AssetName, QByteArray> assets{{AssetName("a.png"), QByteArray("x")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width() << "x" << c.frame.height() << " at " << c.ppp);
        const auto key = ArtworkRaster::key(item(QRectF(QPointF(10, 20), c.frame)), assets, false, c.ppp);
        ASSERT_TRUE(key);
        EXPECT_EQ(QSize(key->pixelWidth, key->pixelHeight), c.pixels);
    }
}

// The asset has to be present in the map, and both sides of the frame have to be finite and not
// zero. Each row breaks one of these conditions and leaves the others intact.
TEST(ArtworkRaster, NoKeyWithoutArtworkOrAFrameWithArea) {
    const std::map<AssetName, QByteArray> assets{{AssetName("a.png"), QByteArray("x")}};
    const struct {
        const char *name;
        CanvasLayout::Item item;
    } cases[] = {
        {"no asset", item({0, 0, 10, 10}, std::nullopt)},
        {"asset without bytes", item({0, 0, 10, 10}, AssetName("b.png"))},
        {"zero width", item({0, 0, 0, 10})},
        {"zero height", item({0, 0, 10, 0})},
        {"NaN width", item({0, 0, nan, 10})},
        {"infinite height", item({0, 0, 10, inf})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ArtworkRaster::key(c.item, assets, false, 2));
    }
}

// A layer flipped by a negative scale has a frame running backwards; it still shows, by its extent.
TEST(ArtworkRaster, FrameRunningBackwardsKeysByItsExtent) {
    const std::map<AssetName, QByteArray> assets{{AssetName("a.png"), QByteArray("x")}};
    // The frame spans x from 50 to 100, so at density 1 its width counts as 50.
    const auto key = ArtworkRaster::key(item({100, 100, -50, 20}), assets, false, 1);
    ASSERT_TRUE(key);
    EXPECT_EQ(QSize(key->pixelWidth, key->pixelHeight), QSize(50, 20));
}

TEST(ArtworkRaster, KeysCompareEverythingTheBitmapDependsOn) {
    const QByteArray bytes("<svg/>");
    const ArtworkRaster::Key base{AssetName("a.svg"), bytes, std::nullopt, false, 10, 20};
    // The bytes are built anew here, so equality has to come from their content and not from a
    // shared buffer.
    EXPECT_EQ(base, (ArtworkRaster::Key{AssetName("a.svg"), QByteArray("<svg/>"), std::nullopt, false, 10, 20}));
    EXPECT_EQ(qHash(base), qHash(ArtworkRaster::Key{AssetName("a.svg"), QByteArray("<svg/>"), std::nullopt, false, 10, 20}));
    // Each key differs from the base in exactly one field, so a field dropped from the comparison
    // fails its own row. A field added to the key needs a row here.
    const ArtworkRaster::Key changed[] = {
        {AssetName("b.svg"), bytes, std::nullopt, false, 10, 20},
        {AssetName("a.svg"), QByteArray("<svg />"), std::nullopt, false, 10, 20},
        {AssetName("a.svg"), bytes, Fill::noFill(), false, 10, 20},
        {AssetName("a.svg"), bytes, std::nullopt, true, 10, 20},
        {AssetName("a.svg"), bytes, std::nullopt, false, 11, 20},
        {AssetName("a.svg"), bytes, std::nullopt, false, 10, 21},
    };
    for (const auto &key : changed)
        EXPECT_FALSE(key == base);
}

// The unit position is scaled to the alpha grid and cut to a whole cell. On this 2 × 2 grid
// -0.0001 becomes -0.0002 and still falls in cell 0, while -0.5 becomes -1 and lies outside. 1
// becomes 2, also outside. The huge values must be refused although they fit no integer.
TEST(ArtworkRaster, CoversTruncatesTowardZero) {
    ArtworkRaster raster;
    raster.alphaWidth = 2;
    raster.alphaHeight = 2;
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // string. Rows run from the top, so the opaque cells are top right and bottom left.
    raster.alpha = QByteArray("\x00\xff\xff\x00", 4);
    const struct {
        QPointF unit;
        bool covers;
    } cases[] = {
        {{0.25, 0.25}, false}, {{0.75, 0.25}, true}, {{0.25, 0.75}, true}, {{0.75, 0.75}, false},
        {{0.5, 0}, true},      {{1, 0.25}, false},   {{0.75, 1}, false},   {{-0.0001, 0.75}, true},
        {{-0.5, 0.75}, false}, {{0.75, -0.6}, false}, {{1e300, 0.5}, false}, {{-1e300, 0.5}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.unit.x() << ", " << c.unit.y());
        EXPECT_EQ(raster.covers(c.unit), c.covers);
    }
}

// The name stays "a.png" whatever the bytes are; one test below passes SVG bytes through it and
// still expects a raster.
ArtworkRaster::Key pngKey(const QByteArray &bytes, std::optional<Fill> fill, QSize pixels) {
    return {AssetName("a.png"), bytes, fill, false, pixels.width(), pixels.height()};
}

// The previews' copies decode through the same decoder: a picture that both need at once is decoded once.
TEST(ArtworkRaster, PicturesOfLayersAndReferencesComeFromTheEditorsOneDecoder) {
    const QByteArray square = pngBytes({400, 400}, QColor(0, 0, 255), 100);
    PictureDecoder &decoder = PictureDecoder::application();
    // The decoder is shared by the whole application, so its count is compared with this starting
    // value and not with zero.
    const qint64 before = decoder.decodeCount();
    const auto layer = ArtworkRaster::make(pngKey(square, std::nullopt, {40, 40}), {40, 40});
    ASSERT_TRUE(layer);
    expectPixel(layer->image, {20, 20}, QColor(0, 0, 255));
    // The picture is scaled down ten to one, so this pixel lies near 20 in the source, well inside
    // the clear margin of 100.
    expectPixel(layer->image, {2, 2}, QColor(0, 0, 0, 0));
    const QImage reference = ReferenceRaster::make({QStringLiteral("r.png"), 30, 30}, square);
    ASSERT_EQ(reference.size(), QSize(30, 30));
    expectPixel(reference, {15, 15}, QColor(0, 0, 255));
    // The layer at 40 pixels and the reference at 30 together add two decodes.
    EXPECT_EQ(decoder.decodeCount(), before + 2);
    const QByteArray svg = test::svgBytes(10, 10, "<rect width='10' height='10'/>");
    ASSERT_TRUE(ArtworkRaster::make(pngKey(svg, std::nullopt, {40, 40}), {40, 40}));
    // The count has not moved: SVG artwork is drawn without the picture decoder.
    EXPECT_EQ(decoder.decodeCount(), before + 2);
}

TEST(ArtworkRaster, FillTakesTheArtworksCoverage) {
    const QByteArray square = pngBytes({40, 40}, QColor(0, 0, 255), 10);
    // The bitmap has 40 pixels a side but the frame is 20 points, so that the size of the image
    // and that of the alpha grid can be told apart.
    const auto red = ArtworkRaster::make(pngKey(square, Fill::solid(IconColor::fromParsing("srgb:1,0,0,1")), {40, 40}),
                                         {20, 20});
    ASSERT_TRUE(red);
    expectPixel(red->image, {20, 20}, QColor(255, 0, 0));
    expectPixel(red->image, {2, 2}, QColor(0, 0, 0, 0));
    // The alpha grid has one cell per canvas point: 20 × 20 for this frame.
    EXPECT_EQ(red->alphaWidth, 20);
    EXPECT_EQ(red->alpha.size(), 400);
    EXPECT_TRUE(red->covers({0.5, 0.5}));
    // 0.1 of 20 cells is cell 2, which lies in the clear margin: 10 of 40 pixels, or 5 cells.
    EXPECT_FALSE(red->covers({0.1, 0.1}));

    // A fill that yields no colour, whether it is none at all or in an unknown colour space,
    // leaves the artwork its own colours.
    for (const auto &noColour : {Fill::noFill(), Fill::solid(IconColor::fromParsing("madeup:1,0,0"))}) {
        const auto own = ArtworkRaster::make(pngKey(square, noColour, {40, 40}), {40, 40});
        ASSERT_TRUE(own);
        expectPixel(own->image, {20, 20}, QColor(0, 0, 255));
    }
}

TEST(ArtworkRaster, GradientsRunTopToBottomUnlessOrientedOtherwise) {
    const QByteArray full = pngBytes({64, 64}, Qt::white);
    const QList<IconColor> blackToWhite{IconColor::fromParsing("srgb:0,0,0,1"), IconColor::fromParsing("srgb:1,1,1,1")};
    const auto vertical = ArtworkRaster::make(pngKey(full, Fill::linearGradient(blackToWhite), {64, 64}), {64, 64});
    ASSERT_TRUE(vertical);
    // The limits leave room because the sampled rows lie just inside the ends: the middle of row 1
    // is at 1.5 / 64 of the way, about 6 of 255, and that of row 62 about 249.
    EXPECT_LT(vertical->image.pixelColor(32, 1).red(), 20);
    EXPECT_GT(vertical->image.pixelColor(32, 62).red(), 235);

    const GradientOrientation leftToRight{{0, 0.5}, {1, 0.5}};
    const auto horizontal =
        ArtworkRaster::make(pngKey(full, Fill::linearGradient(blackToWhite, leftToRight), {64, 64}), {64, 64});
    ASSERT_TRUE(horizontal);
    EXPECT_LT(horizontal->image.pixelColor(1, 32).red(), 20);
    EXPECT_GT(horizontal->image.pixelColor(62, 32).red(), 235);

    // An automatic gradient ignores its own orientation: lighter at the top, its colour at the bottom.
    const auto automatic = ArtworkRaster::make(
        pngKey(full, Fill::automaticGradient(IconColor::fromParsing("srgb:0.5,0.5,0.5,1"), leftToRight), {64, 64}),
        {64, 64});
    ASSERT_TRUE(automatic);
    EXPECT_GT(automatic->image.pixelColor(32, 0).red(), automatic->image.pixelColor(32, 63).red());
    // Equal ends of one row show that the left to right orientation passed in had no effect.
    EXPECT_EQ(automatic->image.pixelColor(0, 32), automatic->image.pixelColor(63, 32));
}

// healthtrends' back layers are a bar down the middle (x 487 to 537 of 1024) filled with a gradient of two "gray:"
// colours from the top to 0.7 of the frame: 0.94856 to 0.84956 (sRGB 242 to 218) in the light group, 0.24750 to
// 0.14704 (61 to 32) in the dark one. The artwork's own colours are #E5E5EA and #2C2C2E. The drag preview of the
// gradient shows the same greys.
TEST(ArtworkRaster, GreyGradientFillsOfARealIconDrawTheirGreys) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const IconBundle bundle = IconBundle::fromContentsOf(test::realIconsPath(QStringLiteral("healthtrends")));
    // Top and bottom grey by group index: the dark group comes first in the document and the light
    // one second.
    const int expected[][2] = {{61, 32}, {242, 218}};
    ASSERT_EQ(bundle.document.groups.size(), 2);
    for (qsizetype index = 0; index < 2; ++index) {
        const IconLayer &layer = bundle.document.groups[index].layers.last();
        SCOPED_TRACE(layer.name.value_or(QString()).toStdString());
        // Stops here if a value is missing, since the lines below dereference them without asking.
        ASSERT_TRUE(layer.imageName && layer.imageName->plainValue() && layer.fill && layer.fill->plainValue());
        const AssetName asset = *layer.imageName->plainValue();
        const Fill fill = *layer.fill->plainValue();
        const auto raster = ArtworkRaster::make({asset, bundle.assets.at(asset), fill, false, 256, 256}, {1024, 1024});
        ASSERT_TRUE(raster);
        // The preview is made from the raster just drawn, so both images have its size and can be
        // sampled at the same points.
        const QImage preview = GradientTool::preview(fill.colors(), *fill.orientation(), raster->image);
        for (const QImage &image : {raster->image, preview}) {
            const auto [top, bottom] = expected[index];
            // At 256 pixels the bar runs from about x 122 to 134, so 128 is inside it. Row 240
            // lies beyond the gradient's end at 0.7, row 179, where the last colour holds.
            expectPixel(image, {128, 4}, QColor(top, top, top));
            expectPixel(image, {128, 240}, QColor(bottom, bottom, bottom));
        }
    }
}

// The cut PNG keeps its signature but ends inside its header chunk, which takes 33 bytes with the
// signature, so bytes that merely start like a picture are covered as well.
TEST(ArtworkRaster, UndrawableBytesGiveNoRaster) {
    for (const QByteArray &bytes : {QByteArray("not an image"), pngBytes({8, 8}, Qt::red).left(30), QByteArray()}) {
        EXPECT_FALSE(ArtworkRaster::make(pngKey(bytes, std::nullopt, {8, 8}), {8, 8}));
    }
}

// Artwork that aborts or crashes the SVG library costs at most its own raster, never the application, and the
// next artwork still draws.
TEST(ArtworkRaster, HostileArtworkCostsOnlyItsOwnRaster) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const ArtworkRaster::Key ordinary{AssetName("ok.svg"), test::svgBytes(10, 10, "<rect width='10' height='10'/>"),
                                      std::nullopt, false, 10, 10};
    for (const char *name : {"librsvg-text-panic.svg", "cairo-segv-circle.svg"}) {
        SCOPED_TRACE(name);
        QFile file(test::realIconsPath(QStringLiteral("../hostile/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray svg = file.readAll();
        // One long, narrow bitmap and one square one, so the artwork is drawn under two different
        // scales.
        for (const QSize pixels : {QSize(3, 700), QSize(128, 128)}) {
            const auto raster = ArtworkRaster::make({AssetName(name), svg, std::nullopt, false, pixels.width(),
                                                     pixels.height()}, QSizeF(pixels));
            // Either outcome is accepted. What counts is that a raster, if there is one, has the
            // size asked for.
            if (raster) {
                EXPECT_EQ(raster->image.size(), pixels);
            }
        }
        // Drawn after each attempt, so a failure that left the drawing unusable would show at
        // once, under the name of the artwork that caused it.
        const auto next = ArtworkRaster::make(ordinary, {10, 10});
        ASSERT_TRUE(next);
        EXPECT_EQ(next->image.pixelColor(5, 5).alpha(), 255);
    }
}

ParametricShape blurredSquare(double blur) {
    ParametricShape shape = ParametricShape::Preset(ParametricShape::Preset::rectangle).shape();
    shape.setLayerBlur(blur);
    return shape;
}

TEST(ArtworkRaster, LayerBlurSoftensTheEdgesAndABlurOfZeroDrawsSharp) {
    const auto raster = [](const ParametricShape &shape) {
        return ArtworkRaster::make({AssetName("s.svg"), shape.svg(), std::nullopt, false, 48, 48}, shape.drawnSize());
    };
    const auto blurred = raster(blurredSquare(40));
    ASSERT_TRUE(blurred);
    const QImage &image = blurred->image;
    // The blur lowers the alpha near the top edge but must not clear it: the centre is more opaque
    // than row 6, and row 6 is still above 0.
    EXPECT_GT(image.pixelColor(24, 24).alpha(), image.pixelColor(24, 6).alpha());
    EXPECT_GT(image.pixelColor(24, 6).alpha(), 0);

    ParametricShape zero = ParametricShape::Preset(ParametricShape::Preset::rectangle).shape();
    // The shape does carry effects here, with a blur of 0. Its image must equal that of the
    // untouched preset pixel for pixel, so a zero blur may not even soften the edges slightly.
    zero.effects = ParametricShape::Effects{0, std::nullopt, std::nullopt};
    const auto sharp = raster(zero);
    const auto plain = raster(ParametricShape::Preset(ParametricShape::Preset::rectangle).shape());
    ASSERT_TRUE(sharp && plain);
    EXPECT_EQ(sharp->image, plain->image);
}

// A document whose untagged SVG colours are Display P3 shows "#33994d" as the P3 colour of those components,
// converted to sRGB; otherwise as the sRGB colour itself.
TEST(ArtworkRaster, PlainSvgColoursAreReadAsDisplayP3WhenTheDocumentSaysSo) {
    const QByteArray svg = test::svgBytes(8, 8, QStringLiteral("<rect width=\"8\" height=\"8\" fill=\"#33994d\"/>"));
    const auto raster = [&](bool plainColorsAreDisplayP3) {
        return ArtworkRaster::make({AssetName("a.svg"), svg, std::nullopt, plainColorsAreDisplayP3, 8, 8}, {8, 8});
    };
    const auto asSrgb = raster(false);
    const auto asP3 = raster(true);
    ASSERT_TRUE(asSrgb && asP3);
    expectPixel(asSrgb->image, {4, 4}, QColor(0x33, 0x99, 0x4d));
    // The same components as "#33994d": 0x33 / 255 is 0.2, 0x99 / 255 is 0.6 and 0x4d / 255 is
    // 0.30196.
    const std::optional<QColor> p3 =
        FillPainter::srgbColor(IconColor::fromParsing(QStringLiteral("display-p3:0.20000,0.60000,0.30196,1.00000")));
    ASSERT_TRUE(p3);
    // Makes sure the two readings differ by more than a rounding error; otherwise the last check
    // could pass with the flag ignored.
    ASSERT_GT(std::abs(p3->green() - 0x99) + std::abs(p3->red() - 0x33), 8);
    expectPixel(asP3->image, {4, 4}, *p3);
}

} // namespace
} // namespace vorla
