/*
 * Checks the outline and blur filters on images small enough to work out by hand. Outline cases
 * are drawn as rows of text: picture turns the rows into pixels and rowsOf turns the result back,
 * so a failure prints as a drawing. The blur cases test symmetry, total coverage and behaviour at
 * the edges instead of exact pixel values.
 */
#include "App/Canvas/ArtworkOutline.h"
#include "App/Canvas/GaussianBlur.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace vorla {
namespace {

// Rows of '#' (opaque) and '.' (transparent) as an image.
QImage picture(const QStringList &rows) {
    // The first row sets the width, so there must be at least one row and none may be shorter than
    // the first.
    QImage image(int(rows.first().size()), int(rows.size()), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, rows[y][x] == QLatin1Char('#') ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 0));
    return image;
}

// Reads one byte per pixel, so the image must be Format_Alpha8. Any value above 0 counts as
// covered.
QStringList rowsOf(const QImage &alpha) {
    QStringList rows;
    for (int y = 0; y < alpha.height(); ++y) {
        QString row;
        for (int x = 0; x < alpha.width(); ++x)
            row += alpha.constScanLine(y)[x] ? QLatin1Char('#') : QLatin1Char('.');
        rows.append(row);
    }
    return rows;
}

TEST(ArtworkOutline, BandRunsAlongEveryEdgeWithTheSquareNeighbourhood) {
    // The band is two pixels wide, one on each side of the edge, which leaves a 3 by 3 hole in the
    // 5 by 5 square. The corner (0, 0) belongs to it although its only covered neighbour, (1, 1),
    // is diagonal.
    const QImage outline = ArtworkOutline::make(picture({
        ".......",
        ".#####.",
        ".#####.",
        ".#####.",
        ".#####.",
        ".#####.",
        ".......",
    }));
    ASSERT_EQ(outline.format(), QImage::Format_Alpha8);
    EXPECT_EQ(rowsOf(outline), QStringList({
                                   "#######",
                                   "#######",
                                   "##...##",
                                   "##...##",
                                   "##...##",
                                   "#######",
                                   "#######",
                               }))
        << rowsOf(outline).join(QLatin1Char('\n')).toStdString();
}

TEST(ArtworkOutline, FaintCoverageCountsFromAlphaFour) {
    QImage image(3, 1, QImage::Format_ARGB32_Premultiplied);
    image.setPixel(0, 0, qRgba(0, 0, 0, 3));
    image.setPixel(1, 0, qRgba(0, 0, 0, 0));
    image.setPixel(2, 0, qRgba(0, 0, 0, 4));
    // Only the pixel of alpha 4 is covered; the band reaches its neighbour and itself (at the image's edge).
    EXPECT_EQ(rowsOf(ArtworkOutline::make(image)), QStringList({".##"}));
    EXPECT_TRUE(ArtworkOutline::make(QImage()).isNull());
}

TEST(GaussianBlur, SpreadsSymmetricallyAndKeepsTheCoverage) {
    QImage dot(15, 15, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::transparent);
    dot.setPixel(7, 7, qRgba(255, 255, 255, 255));
    const QImage blurred = GaussianBlur::blurred(dot, 1.5);
    ASSERT_EQ(blurred.size(), dot.size());
    EXPECT_LT(qAlpha(blurred.pixel(7, 7)), 255);
    EXPECT_EQ(blurred.pixel(5, 7), blurred.pixel(9, 7));
    EXPECT_EQ(blurred.pixel(7, 4), blurred.pixel(7, 10));
    EXPECT_EQ(qAlpha(blurred.pixel(0, 0)), 0);
    int total = 0;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x) {
            const QRgb p = blurred.pixel(x, y);
            total += qAlpha(p);
            EXPECT_LE(qRed(p), qAlpha(p)) << "premultiplied at " << x << ", " << y;
        }
    // Blurring only spreads the dot, so the alphas must still add up to about its 255; the slack
    // covers rounding over 225 pixels.
    EXPECT_NEAR(total, 255, 25);
}

TEST(GaussianBlur, NoBlurForASigmaThatIsNotPositive) {
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(10, 20, 30, 40));
    // NaN fails every ordered comparison, so a check for sigma <= 0 alone would let it through.
    for (double sigma : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(GaussianBlur::blurred(image, sigma), image);
}

// Beyond the edges counts as transparent: a fully covered image loses density at its border only.
TEST(GaussianBlur, EdgesFadeIntoTransparency) {
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(255, 255, 255, 255));
    const QImage blurred = GaussianBlur::blurred(image, 2);
    EXPECT_EQ(qAlpha(blurred.pixel(10, 10)), 255);
    // At the border nearly half the weight falls outside: with sigma 2 about 0.6 of 255 remains,
    // roughly 153. The middle is 5 sigma from the edge and stays full.
    EXPECT_LT(qAlpha(blurred.pixel(0, 10)), 160);
}

} // namespace
} // namespace vorla
