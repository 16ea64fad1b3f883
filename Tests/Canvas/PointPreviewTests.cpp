/*
 * Checks the preview that stands in for a layer's artwork while its points are edited, mostly by
 * painting it and reading single pixels. A preview gets the shape, the layer's fill and the frame
 * when it is made, then the outline through follow, and paint draws that outline with the shape's
 * stroke and colours. Two static helpers are tested without painting: the image of a gradient fill
 * and the factor from the drawing's size to the frame's.
 */
#include "App/Canvas/PointPreview.h"

#include "Platform/Path.h"
#include "Support/Colors.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace vorla {
namespace {

using Paints = ParametricShape::Paints;
using Position = ParametricShape::StrokePosition;

using vorla::test::blue;
using vorla::test::red;

// A 200-point square at (400, 400) on the canvas, its stroke 20 wide, drawn at one canvas point per unit.
ParametricShape square(std::optional<Paints> paints, std::optional<WidthProfile> profile = std::nullopt) {
    ParametricShape::Stroke stroke;
    stroke.width = 20;
    stroke.cap = ParametricShape::Stroke::Cap::butt;
    stroke.profile = std::move(profile);
    return ParametricShape(ParametricShape::Kind::Rectangle{}, {200, 200}, stroke, std::move(paints), std::nullopt);
}

Path outline() {
    Path path;
    path.addRect(QRectF(400, 400, 200, 200));
    return path;
}

QImage painted(const PointPreview &preview) {
    QImage image(1024, 1024, QImage::Format_ARGB32_Premultiplied);
    // Starts fully transparent, so a pixel value of 0 means the preview drew nothing there.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    preview.paint(painter);
    return image;
}

// Probes at least 3 points from every edge a mask has, so antialiasing never decides them; the reference is
// the band a pen of the stroke's width draws along the outline, rasterized by QPainterPath.
TEST(PointPreview, StrokeMasksDoubleAndCutInsideAndOutsideStrokes) {
    const struct {
        const char *name;
        Position position;
        std::optional<WidthProfile> profile;
        double x; // at y = 500
        QRgb expected;
    } cases[] = {
        {"centre: the stroke's outer half", Position::center, {}, 393, qRgb(0, 0, 255)},
        {"centre: beyond the stroke", Position::center, {}, 387, 0},
        {"centre: the fill inside the band", Position::center, {}, 420, qRgb(255, 0, 0)},
        {"inside: doubled, 20 inward", Position::inside, {}, 415, qRgb(0, 0, 255)},
        {"inside: nothing outside", Position::inside, {}, 395, 0},
        {"outside: doubled, 20 outward", Position::outside, {}, 385, qRgb(0, 0, 255)},
        {"outside: the fill inside", Position::outside, {}, 405, qRgb(255, 0, 0)},
        {"profile: the outline of a stroke twice as wide", Position::center, WidthProfile({{0, 2}, {1, 2}}), 387,
         qRgb(0, 0, 255)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ParametricShape shape = square(Paints{Fill::solid(red), Fill::solid(blue), c.position}, c.profile);
        PointPreview preview(shape, std::nullopt, QRectF(400, 400, 200, 200), std::nullopt, LayerID::fresh(),
                             std::nullopt);
        preview.follow(outline(), 1, 1);
        const QRgb pixel = painted(preview).pixel(int(c.x), 500);
        // Only the colour is compared: any pixel that was drawn is made opaque, while an untouched
        // one stays 0.
        EXPECT_EQ(pixel == 0 ? QRgb(0) : (pixel | 0xff000000), c.expected) << std::hex << pixel;
    }
}

TEST(PointPreview, ALayerFillStandsInForTheShapesColoursButTheNoFillCaseDoesNot) {
    const struct {
        const char *name;
        std::optional<Paints> own;
        std::optional<Fill> layerFill;
        QRgb expected;
    } cases[] = {
        {"a red layer fill over a white shape", Paints{Fill::solid(IconColor::white()), {}, Position::center},
         Fill::solid(red), qRgb(255, 0, 0)},
        {"no fill on the layer keeps the shape's colour", Paints{Fill::solid(blue), {}, Position::center},
         Fill::noFill(), qRgb(0, 0, 255)},
        {"a shape without paints on a layer without fill", std::nullopt, std::nullopt, qRgb(255, 255, 255)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PointPreview preview(square(c.own), c.layerFill, QRectF(400, 400, 200, 200), std::nullopt, LayerID::fresh(),
                             std::nullopt);
        preview.follow(outline(), 1, 1);
        // The middle of the square is 100 points from each side, so only the fill decides this
        // pixel.
        EXPECT_EQ(painted(preview).pixel(500, 500), c.expected);
    }
}

TEST(PointPreview, AGradientRunsAcrossTheLayersFrameAndExtendsBeyondIt) {
    const QImage image = PointPreview::previewFill(Fill::linearGradient({red, blue}), QRectF(400, 400, 200, 200));
    // The 256-pixel image stands for the 1024-point canvas at a quarter of its size, so the frame
    // from 400 to 600 covers pixels 100 to 150. Pixel rows 10 and 250 lie outside it and take the
    // end colours.
    ASSERT_EQ(image.size(), QSize(256, 256));
    // Red above the frame's top, blue below its bottom, a mix in between.
    EXPECT_EQ(image.pixel(125, 10), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(125, 250), qRgb(0, 0, 255));
    const QColor middle(image.pixel(125, 125));
    // The limits are loose on purpose: row 125 is halfway down the gradient, and the exact mix
    // depends on how the colours are interpolated.
    EXPECT_GT(middle.red(), 60);
    EXPECT_GT(middle.blue(), 60);
}

TEST(PointPreview, StrokeScaleIsTheFramesWidthOverTheDrawing) {
    const ParametricShape shape = square(Paints{{}, Fill::solid(blue), Position::center});
    // The drawing is 200 + 2 × 10 wide.
    EXPECT_DOUBLE_EQ(PointPreview::strokeScale(shape, QRectF(0, 0, 440, 440)), 2);
    ParametricShape empty = shape;
    empty.size = QSizeF(0, 0);
    empty.stroke.width = 0;
    // Without size or stroke the drawing is 0 wide and there is nothing to divide by, so the scale
    // is 1.
    EXPECT_DOUBLE_EQ(PointPreview::strokeScale(empty, QRectF(0, 0, 440, 440)), 1);
}

} // namespace
} // namespace vorla
