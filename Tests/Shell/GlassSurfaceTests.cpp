/*
 * Compares the glass that GlassSurface::paint produces with the same look drawn directly by
 * QPainter, pixel by pixel over a patterned backdrop. The cases vary shape, density and transform,
 * and each is painted twice so that a repeated paint is held to the same result. A second test
 * holds Qt's thread pool during a repeated paint and requires that the paint neither waits for it
 * nor changes its outcome.
 */
#include "App/Shell/GlassSurface.h"
#include "Support/HeldQtPool.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPalette>

#include <cstdlib>
#include <functional>

namespace vorla::test {
namespace {

// Fixed colours keep the comparison independent of the desktop's own palette.
QPalette glassPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(236, 236, 240));
    palette.setColor(QPalette::WindowText, QColor(20, 20, 24));
    return palette;
}

// The glass drawn straight onto the picture: a fill of the window colour at 0.85 and a 1-pixel edge of the text
// colour at 0.12 inside the shape.
void drawnStraight(QPainter &painter, const QPainterPath &shape, const QPalette &palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette.color(QPalette::Window);
    fill.setAlphaF(0.85f);
    QColor edge = palette.color(QPalette::WindowText);
    edge.setAlphaF(0.12f);
    painter.fillPath(shape, fill);
    // The pen is 2 wide and centred on the outline, so clipping to the shape cuts away its outer
    // half and leaves the 1-pixel edge inside.
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.strokePath(shape, QPen(edge, 2));
    painter.restore();
}

// A backdrop with detail under the glass, at a density, painted through `paint` with the painter moved by `move`.
QImage painted(double density, const QTransform &move, const std::function<void(QPainter &)> &paint) {
    // The size is in device pixels, 720 by 280 at density 2. With the ratio set, the painter still
    // works in 360 by 140 points.
    QImage image(QSize(360, 140) * density, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(density);
    // The channels change at different rates, so a shift shows up in the colours: one pixel to the
    // right changes red by 7 and blue by 3, apart from the wrap at 256.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
    QPainter painter(&image);
    // The move is in points, applied on top of the density: a translation by (3, 5) at density 2
    // shifts the drawing by 6 by 10 pixels.
    painter.setTransform(move);
    paint(painter);
    return image;
}

// Gives the largest gap in a single channel at one pixel, not an average, so one misplaced edge
// pixel is enough to fail. Both images must have the same size, since b is read at a's positions.
int largestDifference(const QImage &a, const QImage &b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

TEST(GlassSurface, LooksAsDrawnStraightWhereverAndHoweverOftenItIsPainted) {
    QPainterPath banner;
    // The ellipse lies wholly inside the rounded rectangle. Under QPainterPath's default odd-even
    // rule it is a hole, which the glass has to leave open too.
    banner.addRoundedRect(QRectF(10.25, 12, 300, 90), 18, 18);
    banner.addEllipse(QRectF(250, 20, 40, 40));
    const struct {
        const char *name;
        QPainterPath shape;
        double density;
        QTransform move;
    } cases[] = {
        {"a capsule", GlassSurface::capsule(QRectF(0, 0, 320, 44)), 1, {}},
        {"a capsule inset by half a pixel", GlassSurface::capsule(QRectF(0.5, 0.5, 219, 43)), 1, {}},
        {"a capsule moved by whole pixels", GlassSurface::capsule(QRectF(4, 6, 300, 60)), 1,
         QTransform::fromTranslate(13, 29)},
        {"a capsule at two pixels a point", GlassSurface::capsule(QRectF(0.5, 0.5, 219, 43)), 2,
         QTransform::fromTranslate(3, 5)},
        {"a capsule moved by part of a pixel", GlassSurface::capsule(QRectF(4, 6, 300, 60)), 1,
         QTransform::fromTranslate(0.4, 0.7)},
        {"a scaled capsule", GlassSurface::capsule(QRectF(4, 6, 200, 50)), 1, QTransform::fromScale(1.5, 1.25)},
        {"a banner of two shapes", banner, 1, QTransform::fromTranslate(7, 3)},
    };
    const QPalette palette = glassPalette();
    for (const auto &c : cases) {
        const QImage expected = painted(c.density, c.move, [&](QPainter &p) { drawnStraight(p, c.shape, palette); });
        // Both rounds start from a fresh backdrop and are measured against the same expected
        // image.
        for (int time = 1; time <= 2; ++time) {
            const QImage glass =
                painted(c.density, c.move, [&](QPainter &p) { GlassSurface::paint(p, c.shape, palette); });
            // Composed apart from the backdrop, the fill and the edge round twice more: a glass out of place by a
            // pixel differs by tens.
            EXPECT_LE(largestDifference(glass, expected), 2) << c.name << ", painted " << time << " times";
        }
    }
}

TEST(GlassSurface, APaintAfterTheFirstWaitsForNothingOfQtsPool) {
    const QPalette palette = glassPalette();
    const QPainterPath bar = GlassSurface::capsule(QRectF(0, 0, 340, 120));
    const auto paint = [&] {
        return painted(1, {}, [&](QPainter &p) { GlassSurface::paint(p, bar, palette); });
    };
    // This paint runs before the pool is held, so it may still use the pool.
    const QImage first = paint();
    QImage again;
    {
        const HeldQtPool held;
        again = paint();
        EXPECT_FALSE(held.released()) << "the glass waited for Qt's pool";
    }
    // Two paints of the same glass must match exactly; the tolerance of 2 is for the comparison
    // with direct drawing.
    EXPECT_EQ(again, first);
}

} // namespace
} // namespace vorla::test
