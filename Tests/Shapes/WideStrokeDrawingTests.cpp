#include "Shapes/ShapeArtwork.h"

#include "Platform/Raster.h"
#include "StrokeCoverage.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

// The drawing as the SVG library draws it, a quarter of a pixel per point, with a quarter of the box around it.
struct WideStrokeImage {
    QImage image;
    QTransform toImage;
};

WideStrokeImage drawnAtQuarterScale(const ParametricShape &shape) {
    constexpr double scale = 0.25;
    const QSizeF size = shape.size;
    const QPointF pad(size.width() / 4, size.height() / 4);
    const QTransform toImage = QTransform::fromTranslate(pad.x(), pad.y()) * QTransform::fromScale(scale, scale);
    const double margin = shape.overhang();
    const QRectF viewBox(-margin, -margin, size.width() + 2 * margin, size.height() + 2 * margin);
    const QSize pixels((size * 1.5 * scale).toSize());
    return {Raster::image(ShapeArtwork::drawn(shape), pixels, toImage.mapRect(viewBox)), toImage};
}

TEST(WideStrokeDrawing, CoversTheStrokeAreaAtEveryWidth) {
    for (const test::StrokeCoverageCase &c : test::strokeCoverageCases()) {
        SCOPED_TRACE(c.name);
        const WideStrokeImage drawn = drawnAtQuarterScale(c.shape);
        const QStringList faults = test::strokeCoverageFaults(c.shape, drawn.image, drawn.toImage);
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults, first "
                                      << faults.mid(0, 4).join(u"; ").toStdString();
    }
}

} // namespace
} // namespace vorla
