/*
 * Measures and draws a small PDF built in memory, then looks at single pixels of the result. The
 * tests go from the page at its own size, through a page stretched over a size or placed by a
 * frame, to bytes that give no image.
 */
#include "Platform/PdfPage.h"

#include "Support/OnePagePdf.h"
#include "Support/PixelExpectation.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

TEST(PdfPage, TheFirstPageMeasuresInPoints) {
    EXPECT_EQ(PdfPage::naturalSize(test::halfRedPdf()), QSizeF(200, 100));
    const QImage natural = PdfPage::image(test::halfRedPdf());
    ASSERT_EQ(natural.size(), QSize(200, 100));
    EXPECT_EQ(natural.format(), QImage::Format_ARGB32_Premultiplied);
    test::expectPixel(natural, QPoint(50, 50), Qt::red);
    // Nothing is painted on the page's right half, so it must stay transparent rather than show
    // white paper.
    test::expectPixel(natural, QPoint(150, 50), Qt::transparent);
}

TEST(PdfPage, StretchesOverTheSizeAndDrawsOnlyWhatShowsOfAFrame) {
    const QImage stretched = PdfPage::image(test::halfRedPdf(), QSize(100, 50));
    ASSERT_EQ(stretched.size(), QSize(100, 50));
    test::expectPixel(stretched, QPoint(25, 25), Qt::red);
    test::expectPixel(stretched, QPoint(75, 25), Qt::transparent);
    // The page at its own size, its left edge at x = 50: only its red half lands inside.
    const QImage framed = PdfPage::image(test::halfRedPdf(), QSize(100, 50), QRectF(50, 0, 200, 100));
    ASSERT_EQ(framed.size(), QSize(100, 50));
    test::expectPixel(framed, QPoint(25, 25), Qt::transparent);
    test::expectPixel(framed, QPoint(75, 25), Qt::red);
    // The red half reaches from x = -1000 to 49000 here, so it covers the whole 100 × 50 image.
    const QImage far = PdfPage::image(test::halfRedPdf(), QSize(100, 50), QRectF(-1000, -1000, 100000, 100000));
    ASSERT_EQ(far.size(), QSize(100, 50)) << "a frame far larger than the image renders only the image's part";
    test::expectPixel(far, QPoint(50, 25), Qt::red);
}

TEST(PdfPage, BrokenOrOversizedFilesGiveNoImage) {
    const QByteArray pdf = test::halfRedPdf();
    const struct {
        const char *name;
        QByteArray bytes;
        bool measures;
    } cases[] = {
        {"not a PDF", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>", false},
        {"header only", "%PDF-1.4\n", false},
        {"truncated", pdf.left(60), false},
        {"garbage after the header", "%PDF-1.4\n" + QByteArray(4096, '\xFF'), false},
        {"a page a million points wide", test::onePagePdf(1000000, 10, ""), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Size and image are checked apart because the million-point page can still be measured,
        // yet is refused as an image.
        EXPECT_EQ(PdfPage::naturalSize(c.bytes).has_value(), c.measures);
        EXPECT_TRUE(PdfPage::image(c.bytes).isNull());
    }
}

} // namespace
} // namespace vorla
