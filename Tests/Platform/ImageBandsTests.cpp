/*
 * Holds the banded image operations to the results of Qt's own calls: conversion to a new image
 * and in place, and drawing scaled through a painter. Halving is checked against averages worked
 * out here channel by channel. The inputs come from one generator whose pixels change along both
 * axes, so rows or columns that are swapped, skipped or repeated change the outcome. The large
 * pictures are processed while Qt's thread pool is held, to show that the work does not wait for
 * it.
 */
#include "Platform/ImageBands.h"
#include "Support/AddressSpaceLimit.h"
#include "Support/HeldQtPool.h"

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QPainter>

#include <functional>

namespace vorla::test {
namespace {

// Pixels that differ from row to row and column to column, alpha included, so that a band out of place shows.
QImage varied(QSize size, QImage::Format format) {
    // Filled as ARGB32, where a pixel is one QRgb, and converted last, so the loop need not know
    // the layout asked for. The pixel at x 1, y 2 gets red 9, green 6, blue 3 and alpha 11; values
    // past 255 wrap.
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = qRgba((x * 7 + y) & 0xff, (y * 3) & 0xff, (x ^ y) & 0xff, (x + y * 5) & 0xff);
    }
    return image.convertToFormat(format);
}

TEST(ImageBands, GivesThePixelsAndTheDetailsQtsOwnConversionGives) {
    // Wide enough that a band holds a few rows, and a height that no band fits exactly.
    const QSize size(701, 433);
    const struct {
        const char *name;
        QImage::Format from;
        QImage::Format to;
        // Set where the result must stay at the same address. False means only that the address is
        // not checked; going from RGB888, for one, 24 bits a pixel become 32 and cannot fit.
        bool inPlace = false;
    } cases[] = {
        {"ARGB32 to premultiplied", QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, true},
        {"RGB32 to premultiplied", QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, true},
        {"RGBA8888 to premultiplied", QImage::Format_RGBA8888, QImage::Format_ARGB32_Premultiplied, true},
        {"RGB888 to premultiplied", QImage::Format_RGB888, QImage::Format_ARGB32_Premultiplied},
        {"RGBA64 to premultiplied", QImage::Format_RGBA64, QImage::Format_ARGB32_Premultiplied, true},
        {"floating point to premultiplied", QImage::Format_RGBA32FPx4, QImage::Format_ARGB32_Premultiplied, true},
        {"grey to premultiplied", QImage::Format_Grayscale8, QImage::Format_ARGB32_Premultiplied},
        {"a palette to premultiplied", QImage::Format_Indexed8, QImage::Format_ARGB32_Premultiplied},
        {"one bit to premultiplied", QImage::Format_Mono, QImage::Format_ARGB32_Premultiplied},
        {"premultiplied to alpha", QImage::Format_ARGB32_Premultiplied, QImage::Format_Alpha8, true},
        {"premultiplied to RGB888, rows not of whole words", QImage::Format_ARGB32_Premultiplied,
         QImage::Format_RGB888},
        {"to a palette, which Qt picks for the whole", QImage::Format_ARGB32, QImage::Format_Indexed8},
    };
    for (const auto &c : cases) {
        QImage source = varied(size, c.from);
        // Equal pixels say nothing of resolution or text, so these are set to values that would be
        // missed if a conversion into a new image failed to carry them over.
        source.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
        source.setDotsPerMeterX(5000);
        source.setDotsPerMeterY(4000);
        source.setText(QStringLiteral("Comment"), QStringLiteral("kept"));
        const QImage expected = source.convertToFormat(c.to);
        const QImage banded = ImageBands::converted(source, c.to);
        EXPECT_EQ(banded.format(), c.to) << c.name;
        EXPECT_TRUE(banded == expected) << c.name;
        EXPECT_EQ(banded.colorSpace(), expected.colorSpace()) << c.name;
        EXPECT_EQ(banded.dotsPerMeterX(), 5000) << c.name;
        EXPECT_EQ(banded.dotsPerMeterY(), 4000) << c.name;
        EXPECT_EQ(banded.text(QStringLiteral("Comment")), QStringLiteral("kept")) << c.name;
        // In its own pixels where the format takes no more bits a pixel.
        QImage inPlace = source.copy();
        // The copy is deep, so no other image shares these pixels and the conversion has no need
        // to detach. constBits() does not detach either, which keeps the address comparable
        // afterwards.
        const uchar *const pixels = inPlace.constBits();
        ImageBands::convert(inPlace, c.to);
        EXPECT_EQ(inPlace.format(), c.to) << c.name;
        EXPECT_TRUE(inPlace == expected) << c.name;
        EXPECT_EQ(inPlace.colorSpace(), expected.colorSpace()) << c.name;
        EXPECT_EQ(inPlace.text(QStringLiteral("Comment")), QStringLiteral("kept")) << c.name;
        // Qt gives back what a narrower format leaves over with realloc, which AddressSanitizer's allocator always
        // moves.
        if (c.inPlace && !addressSpaceIsSanitized()) {
            EXPECT_EQ(inPlace.constBits(), pixels) << c.name;
        }
    }
    EXPECT_TRUE(ImageBands::converted(QImage(), QImage::Format_ARGB32_Premultiplied).isNull());
    // One row wider than a band.
    const QImage wide = varied({int(ImageBands::conversionPixels) + 9, 3}, QImage::Format_ARGB32);
    // One row holds 9 pixels more than conversionPixels, so dividing the one by the other to get
    // rows per band would give 0. All three rows must come out regardless.
    EXPECT_TRUE(ImageBands::converted(wide, QImage::Format_ARGB32_Premultiplied) ==
                wide.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST(ImageBands, ALargePictureIsConvertedWithoutQtsPool) {
    const QImage picture = varied({3000, 3000}, QImage::Format_ARGB32);
    QImage converted;
    {
        // The block ends the hold before Qt's own conversion runs below, since that one may use
        // the pool.
        const HeldQtPool held;
        converted = ImageBands::converted(picture, QImage::Format_ARGB32_Premultiplied);
        EXPECT_FALSE(held.released()) << "the conversion waited for Qt's pool";
    }
    // The last pixel of the last row, so a conversion that stopped short of the end would show.
    EXPECT_EQ(converted.pixel(2999, 2999),
              picture.convertToFormat(QImage::Format_ARGB32_Premultiplied).pixel(2999, 2999));
    QImage inPlace = picture.copy();
    {
        const HeldQtPool held;
        ImageBands::convert(inPlace, QImage::Format_ARGB32_Premultiplied);
        EXPECT_FALSE(held.released()) << "the conversion in place waited for Qt's pool";
    }
    EXPECT_TRUE(inPlace == converted);
}

TEST(ImageBands, DrawsThePixelsOneDrawingCallDraws) {
    const QImage picture = varied({413, 297}, QImage::Format_ARGB32_Premultiplied);
    const struct {
        const char *name;
        QRectF frame;
        double density;
        bool antialiased;
        // Part of the picture to draw, in its pixels; a null rectangle stands for the whole.
        QRectF part;
    } cases[] = {
        {"scaled down", QRectF(0, 0, 200, 150), 1, false, {}},
        {"scaled up past the image's edges", QRectF(-40.5, -30.25, 900, 700), 1, false, {}},
        {"at a fraction of a pixel, antialiased", QRectF(3.3, 7.6, 250.4, 181.7), 1, true, {}},
        {"at two pixels a point", QRectF(1.5, 2.25, 180, 130), 2, true, {}},
        {"outside the image", QRectF(500, 500, 40, 40), 1, false, {}},
        {"a part of the picture", QRectF(0, 0, 320, 240), 1, false, QRectF(100.5, 60, 120, 90)},
    };
    for (const auto &c : cases) {
        // Both ways of drawing go through this same setup, so a difference in the result can only
        // come from the drawing call.
        const auto drawn = [&](const std::function<void(QPainter &)> &draw) {
            // Sized in device pixels: a density of 2 gives 640 by 480, still 320 by 240 in the
            // painter's coordinates.
            QImage image(QSize(320, 240) * c.density, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.density);
            // A half transparent ground under a partly transparent picture: a pixel painted twice
            // where bands meet would blend twice and differ from one painted once.
            image.fill(QColor(20, 40, 60, 128));
            QPainter painter(&image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setRenderHint(QPainter::Antialiasing, c.antialiased);
            // Shifts everything drawn, so bands placed without regard to the painter's transform
            // would land elsewhere.
            painter.translate(2, 1);
            draw(painter);
            return image;
        };
        // Qt is given the full rectangle here, while ImageBands::draw gets the null one and has to
        // take it as the whole picture.
        const QRectF source = c.part.isNull() ? QRectF(picture.rect()) : c.part;
        const QImage expected = drawn([&](QPainter &p) { p.drawImage(c.frame, picture, source); });
        EXPECT_TRUE(drawn([&](QPainter &p) { ImageBands::draw(p, c.frame, picture, c.part); }) == expected) << c.name;
    }
}

// Each pixel of a halved picture is the rounded average of the premultiplied pixels it covers, an odd last row or
// column with itself; only premultiplied ARGB32 is halved.
TEST(ImageBands, HalvingAveragesThePixelsEachCovers) {
    // Odd on both sides, so halving has to round up: 7 by 5 becomes 4 by 3.
    const QImage picture = varied({7, 5}, QImage::Format_ARGB32_Premultiplied);
    const struct {
        const char *name;
        Qt::Orientations sides;
        QSize size;
    } cases[] = {
        {"both", Qt::Horizontal | Qt::Vertical, {4, 3}},
        {"across", Qt::Horizontal, {4, 5}},
        {"down", Qt::Vertical, {7, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage halved = ImageBands::halved(picture, c.sides);
        ASSERT_EQ(halved.size(), c.size);
        ASSERT_EQ(halved.format(), QImage::Format_ARGB32_Premultiplied);
        const int xStep = c.sides & Qt::Horizontal ? 2 : 1, yStep = c.sides & Qt::Vertical ? 2 : 1;
        for (int y = 0; y < c.size.height(); ++y)
            for (int x = 0; x < c.size.width(); ++x) {
                const int left = x * xStep, top = y * yStep;
                // Clamped to the picture: for the last column, x 3, left is 6 and right would be 7
                // but becomes 6, so that column is averaged with itself.
                const int right = std::min(left + xStep - 1, picture.width() - 1);
                const int bottom = std::min(top + yStep - 1, picture.height() - 1);
                // The stored premultiplied values, which pixel() would unpremultiply.
                const auto at = [&](int column, int row) {
                    return reinterpret_cast<const QRgb *>(picture.constScanLine(row))[column];
                };
                // Four samples even when one side is halved. Across only, top equals bottom and
                // each pixel counts twice: 10 and 13 sum to 46, and (46 + 2) / 4 gives 12, the
                // same as (10 + 13 + 1) / 2.
                const QRgb covered[] = {at(left, top), at(right, top), at(left, bottom), at(right, bottom)};
                const QRgb stored = reinterpret_cast<const QRgb *>(halved.constScanLine(y))[x];
                for (const int shift : {0, 8, 16, 24}) {
                    int sum = 0;
                    for (const QRgb pixel : covered)
                        sum += int(pixel >> shift & 0xff);
                    // Adding 2 before dividing by 4 rounds halves up: a sum of 6 gives 2, a sum of
                    // 5 gives 1.
                    EXPECT_EQ(int(stored >> shift & 0xff), (sum + 2) / 4)
                        << "at " << x << ", " << y << ", bits from " << shift;
                }
            }
    }
    // A format that is not halved gives a null image, not a converted one, so a caller has to
    // check the result.
    EXPECT_TRUE(ImageBands::halved(varied({4, 4}, QImage::Format_ARGB32), Qt::Horizontal).isNull());
    EXPECT_TRUE(ImageBands::halved(QImage(), Qt::Horizontal).isNull());
}

TEST(ImageBands, ALargePictureIsDrawnScaledWithoutQtsPool) {
    const QImage picture = varied({3000, 3000}, QImage::Format_ARGB32_Premultiplied);
    QImage image(2048, 2048, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; cleared ones make the last check mean that something
    // was drawn.
    image.fill(Qt::transparent);
    {
        const HeldQtPool held;
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        ImageBands::draw(painter, QRectF(0, 0, 2048, 2048), picture);
        // Ended inside the hold, so that the painter has finished all its work before released()
        // is asked.
        painter.end();
        EXPECT_FALSE(held.released()) << "the drawing waited for Qt's pool";
    }
    // Falls near 1465, 1465 in the picture, where the generator gives an alpha of 86, so a drawn
    // pixel cannot be 0.
    EXPECT_NE(image.pixel(1000, 1000), 0u);
}

} // namespace
} // namespace vorla::test
