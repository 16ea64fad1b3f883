#include "Shapes/ShapeArtwork.h"

#include "Platform/Raster.h"
#include "Shapes/StrokeOutline.h"
#include "StrokeCoverage.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <numbers>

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

// A closed path of the most points a shape holds, smooth, around a circle and rippling with bends of a radius near 6
// units, far tighter than the stroke of 60 drawn inside it, which still leaves the middle uncovered. Its centre line
// flattens into more than 5000 points.
ParametricShape ripplingRing() {
    constexpr int count = 1000;
    constexpr double step = 2 * std::numbers::pi / count;
    QList<PathPoint> points;
    for (int i = 0; i < count; ++i) {
        const double a = i * step;
        const double r = 0.4 + 0.008 * std::sin(60 * a);
        const double dr = 0.48 * std::cos(60 * a);
        const QPointF position(0.5 + r * std::cos(a), 0.5 + r * std::sin(a));
        const QPointF handle =
            QPointF(dr * std::cos(a) - r * std::sin(a), dr * std::sin(a) + r * std::cos(a)) * (step / 3);
        points.append(PathPoint(position, position - handle, position + handle));
    }
    ParametricShape::Stroke stroke = test::roundStroke;
    stroke.width = 60;
    return {
        ParametricShape::Kind::Path{points, true, false}, QSizeF(1000, 1000), stroke,
        ParametricShape::Paints{std::nullopt, Fill::solid(IconColor::black()), ParametricShape::StrokePosition::inside},
        std::nullopt};
}

// Whether the non-zero and even-odd rules fill the same pixels of a path: none of its contours overlap or cross.
int pixelsFilledByOneRuleOnly(const Path &path, const QRectF &box) {
    const auto filled = [&](Qt::FillRule rule) {
        QImage image(box.size().toSize(), QImage::Format_Grayscale8);
        image.fill(0);
        QPainter painter(&image);
        painter.translate(-box.topLeft());
        QPainterPath filled = path.toQPainterPath();
        filled.setFillRule(rule);
        painter.fillPath(filled, Qt::white);
        return image;
    };
    const QImage winding = filled(Qt::WindingFill);
    const QImage evenOdd = filled(Qt::OddEvenFill);
    int differing = 0;
    for (int y = 0; y < winding.height(); ++y) {
        for (int x = 0; x < winding.width(); ++x)
            differing += winding.constScanLine(y)[x] != evenOdd.constScanLine(y)[x] ? 1 : 0;
    }
    return differing;
}

TEST(WideStrokeDrawing, ALongPathsInsideStrokeWiderThanItsBendsCoversItsInteriorWithoutCrossedLines) {
    const ParametricShape shape = ripplingRing().sanitized();
    ASSERT_EQ(shape.kind.as<ParametricShape::Kind::Path>()->points.size(), 1000);
    const QList<Polyline> centreLine = Polyline::flattening(shape.path(), Polyline::strokeTolerance);
    ASSERT_EQ(centreLine.size(), 1);
    ASSERT_GT(centreLine.front().points.size(), 5000);
    const WideStrokeImage drawn = drawnAtQuarterScale(shape);
    const QStringList faults = test::strokeCoverageFaults(shape, drawn.image, drawn.toImage);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults, first " << faults.mid(0, 4).join(u"; ").toStdString();
    // The outline the asset would hold with a width profile, at the doubled width of an inside stroke.
    const Path outline = strokeOutline(shape.path(), 2 * shape.stroke.width, std::nullopt, shape.stroke.cap,
                                       shape.stroke.join, Polyline::strokeTolerance);
    EXPECT_EQ(pixelsFilledByOneRuleOnly(outline, QRectF(-100, -100, 1200, 1200)), 0);
}

} // namespace
} // namespace vorla
