#include "App/Canvas/ArtworkRaster.h"
#include "App/Canvas/PaintRegion.h"
#include "App/Canvas/PointPreview.h"
#include "IconFormat/IconCanvas.h"
#include "Shapes/StrokeCoverage.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace vorla {
namespace {

// Every drawing of a stroke on the canvas covers the stroke's area, however far the stroke reaches past the shape.
void expectCoverage(const test::StrokeCoverageCase &c, const QImage &image, const QTransform &toImage) {
    SCOPED_TRACE(c.name);
    const QStringList faults = test::strokeCoverageFaults(c.shape, image, toImage);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults, first " << faults.mid(0, 4).join(u"; ").toStdString();
}

// Shape units to the pixels of a drawing of the whole shape with its overhang, at most half a pixel per unit and
// at most 512 pixels on the longer side.
QTransform wholeDrawing(const ParametricShape &shape, QSize &pixels) {
    const QSizeF drawn = shape.drawnSize();
    const double scale = std::min(0.5, 512 / std::max(drawn.width(), drawn.height()));
    pixels = (drawn * scale).toSize();
    const double margin = shape.overhang();
    return QTransform::fromTranslate(margin, margin) * QTransform::fromScale(scale, scale);
}

TEST(WideStrokeCanvas, TheLayerRasterCoversTheStrokeArea) {
    for (const test::StrokeCoverageCase &c : test::strokeCoverageCases()) {
        QSize pixels;
        const QTransform toImage = wholeDrawing(c.shape, pixels);
        const ArtworkRaster::Key key{AssetName("shape.svg"), c.shape.svg(),  std::nullopt, false,
                                     pixels.width(),         pixels.height()};
        const std::optional<ArtworkRaster> raster = ArtworkRaster::make(key, c.shape.drawnSize());
        expectCoverage(c, raster ? raster->image : QImage(), toImage);
    }
}

TEST(WideStrokeCanvas, TheLivePreviewCoversTheStrokeArea) {
    // The shape in the middle of the canvas square, a quarter of a pixel per canvas point.
    constexpr double scale = 0.25;
    for (const test::StrokeCoverageCase &c : test::strokeCoverageCases()) {
        const QPointF origin(IconCanvas::side / 2 - c.shape.size.width() / 2,
                             IconCanvas::side / 2 - c.shape.size.height() / 2);
        PointPreview preview(c.shape, std::nullopt, QRectF(origin, c.shape.size), std::nullopt, LayerID::fresh(),
                             std::nullopt);
        preview.follow(c.shape.path().transformed(QTransform::fromTranslate(origin.x(), origin.y())), 1, 1);
        QImage image(int(IconCanvas::side * scale), int(IconCanvas::side * scale), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(scale, scale);
            preview.paint(painter);
        }
        expectCoverage(c, image,
                       QTransform::fromTranslate(origin.x(), origin.y()) * QTransform::fromScale(scale, scale));
    }
}

TEST(WideStrokeCanvas, TheStrokeRegionCoversTheStrokeArea) {
    for (const test::StrokeCoverageCase &c : test::strokeCoverageCases()) {
        QSize pixels;
        const QTransform toImage = wholeDrawing(c.shape, pixels);
        expectCoverage(c, PaintRegion::of(c.shape, true, std::max(pixels.width(), pixels.height())), toImage);
    }
}

} // namespace
} // namespace vorla
