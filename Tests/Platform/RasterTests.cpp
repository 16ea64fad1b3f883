#include "Platform/Raster.h"

#include "Platform/HeifStructure.h"
#include "Platform/PictureCost.h"

#include "Support/CostlyPictures.h"
#include "Support/HeifFiles.h"
#include "Support/LargePicture.h"
#include "Support/OnePagePdf.h"
#include "Support/PixelExpectation.h"
#include "Support/TestPaths.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QtEndian>

#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <vector>

namespace vorla {
namespace {

QByteArray encoded(const QImage &image, const char *format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return bytes;
}

// Left half red, right half blue: shows both where a picture lands and that its colours survive.
QImage twoColourPicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

// A PNG that is only a signature and a header chunk claiming the given size: a decoder that trusts it
// allocates that many pixels.
QByteArray pngHeaderClaiming(quint32 width, quint32 height) {
    QByteArray chunk("IHDR");
    quint32 size[2] = {qToBigEndian(width), qToBigEndian(height)};
    chunk.append(reinterpret_cast<const char *>(size), 8);
    chunk.append("\x08\x06\x00\x00\x00", 5);
    const quint32 crc = qToBigEndian(test::pngCrc(chunk));
    QByteArray bytes("\x89PNG\r\n\x1A\n", 8);
    const quint32 length = qToBigEndian(quint32(13));
    bytes.append(reinterpret_cast<const char *>(&length), 4);
    bytes.append(chunk);
    bytes.append(reinterpret_cast<const char *>(&crc), 4);
    return bytes;
}

const QByteArray leftHalfRedSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 100 50">
<rect x="0" y="0" width="50" height="50" fill="#ff0000"/></svg>)";

TEST(RasterFormat, IsJudgedFromTheFirstBytes) {
    const struct {
        const char *name;
        QByteArray bytes;
        Raster::Format format;
    } cases[] = {
        {"png", QByteArray("\x89PNG\r\n\x1A\n rest", 13), Raster::Format::png},
        {"jpeg", QByteArray("\xFF\xD8\xFF\xE0", 4), Raster::Format::jpeg},
        {"little-endian tiff", QByteArray("II*\0rest", 8), Raster::Format::tiff},
        {"big-endian tiff", QByteArray("MM\0*rest", 8), Raster::Format::tiff},
        {"heic",
         QByteArray("\0\0\0\x18"
                    "ftypheic\0\0\0\0",
                    16),
         Raster::Format::heic},
        {"heif container",
         QByteArray("\0\0\0\x18"
                    "ftypmif1\0\0\0\0",
                    16),
         Raster::Format::heic},
        {"mp4 is not heic",
         QByteArray("\0\0\0\x18"
                    "ftypisom\0\0\0\0",
                    16),
         Raster::Format::unknown},
        {"svg", "<svg/>", Raster::Format::svg},
        {"svg after a byte-order mark and blanks", "\xEF\xBB\xBF \n\t<?xml version=\"1.0\"?><svg/>",
         Raster::Format::svg},
        {"plain text", "hello <svg/>", Raster::Format::unknown},
        {"empty", "", Raster::Format::unknown},
        {"gzip", QByteArray("\x1F\x8B\x08\x00", 4), Raster::Format::unknown},
        {"pdf", "%PDF-1.7\n%binary", Raster::Format::pdf},
        {"pdf only later", " %PDF-1.7", Raster::Format::unknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Raster::format(c.bytes), c.format);
    }
}

TEST(RasterSvg, NaturalSizeIsTheOwnSizeElseTheViewBox) {
    const struct {
        const char *svg;
        std::optional<QSizeF> size;
    } cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="32" viewBox="0 0 24 24"/>)", QSizeF(48, 32)},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="120px" height="80px"/>)", QSizeF(120, 80)},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="100%" height="100%" viewBox="0 0 24 12"/>)", QSizeF(24, 12)},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="10 10 1024 512"/>)", QSizeF(1024, 512)},
        {R"(<svg xmlns="http://www.w3.org/2000/svg"/>)", std::nullopt},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 0 10"/>)", std::nullopt},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="10")", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.svg);
        const auto size = Raster::naturalSize(c.svg);
        ASSERT_EQ(size.has_value(), c.size.has_value());
        if (size) {
            EXPECT_EQ(*size, *c.size);
        }
    }
}

TEST(RasterSvg, DrawsAtNaturalSizeInPremultipliedSRGB) {
    const QImage image = Raster::image(leftHalfRedSvg);
    ASSERT_EQ(image.size(), QSize(100, 50));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(image.colorSpace(), QColorSpace(QColorSpace::SRgb));
    test::expectPixel(image, {25, 25}, QColor(255, 0, 0));
    test::expectPixel(image, {75, 25}, QColor(0, 0, 0, 0));
}

TEST(RasterSvg, StretchesOverTheRequestedSizeAndFrame) {
    const QImage stretched = Raster::image(leftHalfRedSvg, QSize(40, 40));
    ASSERT_EQ(stretched.size(), QSize(40, 40));
    test::expectPixel(stretched, {5, 20}, QColor(255, 0, 0));
    test::expectPixel(stretched, {35, 20}, QColor(0, 0, 0, 0));

    // The frame's left half is red; the frame starts 60 pixels in and hangs over the right edge.
    const QImage framed = Raster::image(leftHalfRedSvg, QSize(100, 100), QRectF(60, 20, 80, 40));
    ASSERT_EQ(framed.size(), QSize(100, 100));
    test::expectPixel(framed, {70, 40}, QColor(255, 0, 0));
    test::expectPixel(framed, {50, 40}, QColor(0, 0, 0, 0));
    test::expectPixel(framed, {70, 10}, QColor(0, 0, 0, 0));
    test::expectPixel(framed, {70, 70}, QColor(0, 0, 0, 0));
    test::expectPixel(framed, {95, 40}, QColor(255, 0, 0));
}

TEST(RasterSvg, AFrameFarLargerThanTheImageDrawsOnlyWhatShows) {
    // A 10^5-pixel frame whose red left half covers the whole 64-pixel image.
    const QImage image = Raster::image(leftHalfRedSvg, QSize(64, 64), QRectF(-1000, -1000, 100000, 50000));
    ASSERT_EQ(image.size(), QSize(64, 64));
    test::expectPixel(image, {32, 32}, QColor(255, 0, 0));
}

TEST(RasterSvg, DisplayP3ColourFunctionsAreDrawn) {
    const QByteArray svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10">
<rect width="10" height="10" style="fill: color(display-p3 0.1 0.2 0.3)"/>
<rect x="10" width="10" height="10" fill="color(display-p3 1 0.5 0)"/></svg>)svg";
    const QImage image = Raster::image(svg);
    ASSERT_EQ(image.size(), QSize(20, 10));
    test::expectPixel(image, {5, 5}, QColor(0x0f, 0x34, 0x4f), 1);
    test::expectPixel(image, {15, 5}, QColor(0xff, 0x76, 0x00), 1);
}

TEST(RasterSvg, DisplayP3ColoursBecomeClippedSRGBHex) {
    const struct {
        const char *name;
        QByteArray input;
        QByteArray output;
    } cases[] = {
        {"in gamut", "<a fill=\"color(display-p3 0.1 0.2 0.3)\"/>", "<a fill=\"#0f344f\"/>"},
        {"beyond sRGB is clipped", "<a fill='color(display-p3 1 0.5 0)'/>", "<a fill='#ff7600'/>"},
        {"pure red", "<a style=\"stop-color:color(display-p3 1 0 0);\"/>", "<a style=\"stop-color:#ff0000;\"/>"},
        {"percentages", "<a fill=\"color(display-p3 80% 30% 20%)\"/>", "<a fill=\"#dd4025\"/>"},
        {"alpha", "<a fill=\"color(display-p3 0.8 0.3 0.2 / 0.5)\"/>", "<a fill=\"#dd402580\"/>"},
        {"alpha percentage", "<a fill=\"color(display-p3 0.8 0.3 0.2/25%)\"/>", "<a fill=\"#dd402540\"/>"},
        {"letter case and blanks", "<a fill=\"COLOR( Display-P3  +0.8 .3 0.2e0 )\"/>", "<a fill=\"#dd4025\"/>"},
        {"two in a row", "<a fill=\"color(display-p3 1 0 0)\" stroke=\"color(display-p3 0.1 0.2 0.3)\"/>",
         "<a fill=\"#ff0000\" stroke=\"#0f344f\"/>"},
        {"unreadable number stays", "<a fill=\"color(display-p3 a 0 0)\"/>", "<a fill=\"color(display-p3 a 0 0)\"/>"},
        {"two components stay", "<a fill=\"color(display-p3 1 0)\"/>", "<a fill=\"color(display-p3 1 0)\"/>"},
        {"other spaces stay", "<a fill=\"color(srgb 1 0 0)\"/>", "<a fill=\"color(srgb 1 0 0)\"/>"},
        {"bytes that are not UTF-8 pass through", "<a x=\"\xFF\xFE\" fill=\"color(display-p3 1 0 0)\"/>\xC3",
         "<a x=\"\xFF\xFE\" fill=\"#ff0000\"/>\xC3"},
        {"not SVG", "color(display-p3 1 0 0)", "color(display-p3 1 0 0)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Raster::svgWithDisplayP3ColorsAsSRGB(c.input), c.output);
    }
}

TEST(RasterSvg, LoadsNothingFromOutsideTheBytes) {
    // A picture on disk that an SVG names by absolute path and by file URL: neither may be read.
    const QString picturePath = QDir::temp().filePath(QStringLiteral("vorla-raster-outside.png"));
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picturePath, "png"));
    const QByteArray svg =
        QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"
width="16" height="8"><image width="8" height="8" xlink:href="%1"/><image x="8" width="8" height="8" href="file://%1"/>
</svg>)")
            .arg(picturePath)
            .toUtf8();
    const QImage image = Raster::image(svg);
    QFile::remove(picturePath);
    ASSERT_EQ(image.size(), QSize(16, 8));
    test::expectPixel(image, {4, 4}, QColor(0, 0, 0, 0));
    test::expectPixel(image, {12, 4}, QColor(0, 0, 0, 0));
}

struct EncodedPicture {
    const char *name;
    QByteArray bytes;
    // How far a decoded pixel may stray from the picture's.
    int tolerance;
};

std::vector<EncodedPicture> inEachFormat(const QImage &picture) {
    return {
        {"png", encoded(picture, "png"), 0},
        {"jpeg", encoded(picture, "jpeg", 95), 8},
        {"tiff", encoded(picture, "tiff"), 0},
        {"heic", test::heicBytes(picture), 12},
    };
}

TEST(RasterPicture, DecodesEachFormatWithItsColours) {
    for (const EncodedPicture &c : inEachFormat(twoColourPicture(QSize(64, 48)))) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Raster::naturalSize(c.bytes), QSizeF(64, 48));
        const QImage image = Raster::image(c.bytes);
        ASSERT_EQ(image.size(), QSize(64, 48));
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
        test::expectPixel(image, {10, 24}, QColor(255, 0, 0), c.tolerance);
        test::expectPixel(image, {54, 24}, QColor(0, 0, 255), c.tolerance);
    }
}

TEST(RasterPicture, APhotoOfFortyEightMegapixelsDecodes) {
    QImage photo(8064, 6048, QImage::Format_RGB32);
    photo.fill(QColor(10, 200, 30));
    const QImage image = Raster::image(encoded(photo, "png"));
    ASSERT_EQ(image.size(), photo.size());
    test::expectPixel(image, {4000, 3000}, QColor(10, 200, 30));
}

// A design tool's 16-bit master decodes into eight bytes a pixel, twice what the same picture takes once drawn: one
// of 53 megapixels, well within the pixels a picture may have, decodes all the same.
TEST(RasterPicture, ASixteenBitMasterOfFiftyThreeMegapixelsDecodes) {
    QByteArray png;
    {
        QImage master(7300, 7300, QImage::Format_RGBX64);
        master.fill(QColor(10, 200, 30));
        png = encoded(master, "png");
    }
    const QImage image = Raster::image(png, QSize(73, 73));
    ASSERT_EQ(image.size(), QSize(73, 73));
    test::expectPixel(image, {36, 36}, QColor(10, 200, 30));
}

// A picture drawn far smaller than it is shows its fine detail as its average tone, in every format: drawn from its
// full size at once, a few of its pixels are sampled and its stripes alias into a tone of their own.
TEST(RasterPicture, DrawnFarSmallerItShowsTheAverageOfItsDetail) {
    // One column in three white: a third as bright on average.
    QImage stripes(1536, 768, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(stripes.scanLine(y));
        for (int x = 0; x < stripes.width(); ++x)
            line[x] = x % 3 == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    for (const EncodedPicture &c : inEachFormat(stripes)) {
        SCOPED_TRACE(c.name);
        for (const QSize size : {QSize(64, 32), QSize(100, 40)}) {
            SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
            const QImage image = Raster::image(c.bytes, size);
            ASSERT_EQ(image.size(), size);
            int lowest = 255, highest = 0, sum = 0;
            for (int x = 0; x < size.width(); ++x) {
                const int grey = qGreen(image.pixel(x, size.height() / 2));
                lowest = std::min(lowest, grey);
                highest = std::max(highest, grey);
                sum += grey;
            }
            EXPECT_NEAR(double(sum) / size.width(), 85, 10);
            EXPECT_LE(highest - lowest, 40);
        }
    }
}

// A picture whose file says to turn or mirror it is drawn so, at every depth: a TIFF of red over blue stored on its
// side, mirrored, or both.
TEST(RasterPicture, IsTurnedAndMirroredAsItsFileSays) {
    QImage stored(48, 32, QImage::Format_RGB32); // red on the left, blue on the right
    stored.fill(Qt::blue);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 24; ++x)
            stored.setPixel(x, y, qRgb(255, 0, 0));
    const struct {
        const char *name;
        QImageIOHandler::Transformations orientation;
        QSize size;
        QPoint red, blue;
    } cases[] = {
        {"as stored", QImageIOHandler::TransformationNone, {48, 32}, {10, 16}, {38, 16}},
        {"mirrored", QImageIOHandler::TransformationMirror, {48, 32}, {38, 16}, {10, 16}},
        {"turned a quarter", QImageIOHandler::TransformationRotate90, {32, 48}, {16, 10}, {16, 38}},
        {"turned a quarter back", QImageIOHandler::TransformationRotate270, {32, 48}, {16, 38}, {16, 10}},
        {"turned half", QImageIOHandler::TransformationRotate180, {48, 32}, {38, 16}, {10, 16}},
        {"mirrored and turned a quarter", QImageIOHandler::TransformationMirrorAndRotate90, {32, 48}, {16, 38},
         {16, 10}},
    };
    for (const QImage::Format depth : {QImage::Format_RGB32, QImage::Format_RGBA64, QImage::Format_RGBA32FPx4}) {
        SCOPED_TRACE(testing::Message() << "format " << depth);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            QByteArray tiff;
            QBuffer buffer(&tiff);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "tiff");
            writer.setTransformation(c.orientation);
            ASSERT_TRUE(writer.write(stored.convertToFormat(depth)));
            EXPECT_EQ(Raster::naturalSize(tiff), QSizeF(c.size));
            const QImage image = Raster::image(tiff);
            ASSERT_EQ(image.size(), c.size);
            EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
            test::expectPixel(image, c.red, QColor(255, 0, 0));
            test::expectPixel(image, c.blue, QColor(0, 0, 255));
        }
    }
}

TEST(RasterPicture, ShrinksToTheLongestSideButNeverEnlarges) {
    for (const EncodedPicture &c : inEachFormat(twoColourPicture(QSize(400, 200)))) {
        SCOPED_TRACE(c.name);
        const QImage small = Raster::picture(c.bytes, 100);
        ASSERT_EQ(small.size(), QSize(100, 50));
        EXPECT_EQ(small.format(), QImage::Format_ARGB32_Premultiplied);
        test::expectPixel(small, {20, 25}, QColor(255, 0, 0), c.tolerance);
        test::expectPixel(small, {80, 25}, QColor(0, 0, 255), c.tolerance);
        EXPECT_EQ(Raster::picture(c.bytes, 4096).size(), QSize(400, 200));
        EXPECT_EQ(Raster::picture(c.bytes, 400).size(), QSize(400, 200));
    }
}

TEST(RasterPicture, ShrinkingRefusesArtworkAndBrokenPictures) {
    const QByteArray png = encoded(twoColourPicture(QSize(64, 64)), "png");
    EXPECT_TRUE(Raster::picture(leftHalfRedSvg, 100).isNull());
    EXPECT_TRUE(Raster::picture(png.left(png.size() / 2), 100).isNull());
    EXPECT_TRUE(Raster::picture(pngHeaderClaiming(20000, 20000), 100).isNull());
    EXPECT_TRUE(Raster::picture(QByteArray("not a picture"), 100).isNull());
    EXPECT_TRUE(Raster::picture(png, 0).isNull());
}

TEST(RasterPicture, IsStretchedIntoTheFrame) {
    const QByteArray png = encoded(twoColourPicture(QSize(20, 10)), "png");
    const QImage image = Raster::image(png, QSize(100, 100), QRectF(0, 50, 100, 50));
    ASSERT_EQ(image.size(), QSize(100, 100));
    test::expectPixel(image, {25, 75}, QColor(255, 0, 0));
    test::expectPixel(image, {75, 75}, QColor(0, 0, 255));
    test::expectPixel(image, {50, 25}, QColor(0, 0, 0, 0));
}

TEST(RasterPicture, DrawnFarSmallerAnOddSideKeepsItsPlaces) {
    // 1025 pixels halve to 513, 257, 129 and 65, each last pixel holding half a pixel's worth: drawn as whole pixels,
    // the picture's content would be squeezed 1.5% towards its start, most of a pixel of a 40-pixel frame.
    QImage picture(1025, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const int redFrom = 769; // three quarters in
    for (int y = 0; y < picture.height(); ++y)
        for (int x = redFrom; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    const QImage image = Raster::image(encoded(picture, "png"), QSize(40, 8), QRectF(0, 0, 40, 8));
    ASSERT_EQ(image.size(), QSize(40, 8));
    double red = 0;
    for (int x = 0; x < image.width(); ++x)
        red += qRed(image.pixel(x, 4)) / 255.0;
    EXPECT_NEAR(red, 40.0 * (picture.width() - redFrom) / picture.width(), 0.15);
}

TEST(RasterPicture, IsConvertedToSRGB) {
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 0));
    picture.setColorSpace(QColorSpace::DisplayP3);
    const QImage image = Raster::image(encoded(picture, "png"));
    ASSERT_EQ(image.size(), QSize(4, 4));
    EXPECT_EQ(image.colorSpace(), QColorSpace(QColorSpace::SRgb));
    // Display P3 red lies beyond sRGB: it shows as the strongest sRGB red.
    test::expectPixel(image, {2, 2}, QColor(255, 0, 0), 2);
}

// What a file asks of its decoder beyond its pixels: each case decodes, or is refused as an unreadable picture is
// (no size, no image, however it is asked for), before any of that work is done.
struct CostlyCase {
    const char *name;
    QByteArray bytes;
    bool decodes;
};

void expectDecodedOrRefused(const CostlyCase &c) {
    SCOPED_TRACE(c.name);
    if (c.decodes) {
        const auto size = Raster::naturalSize(c.bytes);
        ASSERT_TRUE(size);
        EXPECT_EQ(Raster::image(c.bytes).size(), size->toSize());
        EXPECT_FALSE(Raster::image(c.bytes, QSize(16, 16)).isNull());
        return;
    }
    EXPECT_FALSE(Raster::naturalSize(c.bytes));
    EXPECT_TRUE(Raster::image(c.bytes).isNull());
    EXPECT_TRUE(Raster::image(c.bytes, QSize(16, 16)).isNull());
    EXPECT_TRUE(Raster::image(c.bytes, QSize(16, 16), QRectF(-100, -100, 400, 400)).isNull());
    EXPECT_TRUE(Raster::picture(c.bytes, 16).isNull());
}

TEST(RasterCostlyPicture, AJpegOfMoreScansThanEncodersWriteIsRefused) {
    const QByteArray progressive = test::progressiveJpeg(QSize(64, 64), 0);
    const int written = test::jpegScans(progressive);
    ASSERT_GT(written, 5) << "libjpeg wrote no progressive JPEG";
    const int allowed = PictureCost::maximumJpegScans - written;
    ASSERT_EQ(test::jpegScans(test::progressiveJpeg(QSize(64, 64), allowed)), PictureCost::maximumJpegScans);
    const CostlyCase cases[] = {
        {"as libjpeg writes it", progressive, true},
        {"a scan repeated up to the limit", test::progressiveJpeg(QSize(64, 64), allowed), true},
        {"one scan more", test::progressiveJpeg(QSize(64, 64), allowed + 1), false},
        // Each of its scans costs a pass over four million pixels.
        {"2048 x 2048 pixels and 300 scans", test::progressiveJpeg(QSize(2048, 2048), 300), false},
    };
    for (const CostlyCase &c : cases)
        expectDecodedOrRefused(c);
}

TEST(RasterCostlyPicture, APngWhoseCompressedTextInflatesPastItsPixelsIsRefused) {
    const QByteArray small = encoded(twoColourPicture(QSize(64, 64)), "png");
    const QByteArray large = test::monochromePng(QSize(4096, 4096));
    const qsizetype megabyte = 1024 * 1024;
    QByteArray textAfterTheImage = small;
    textAfterTheImage.insert(small.size() - 12, test::compressedTextChunks(3, 8 * megabyte));
    const CostlyCase cases[] = {
        {"a few kilobytes of text", test::withPngChunks(small, test::compressedTextChunks(4, 4096)), true},
        {"two megabytes of text", test::withPngChunks(small, test::compressedTextChunks(2, megabyte)), true},
        {"text as large as the pixels",
         test::withPngChunks(large, test::compressedTextChunks(7, 8 * megabyte, true)), true},
        {"24 megabytes of zTXt", test::withPngChunks(small, test::compressedTextChunks(3, 8 * megabyte)), false},
        {"24 megabytes of iTXt", test::withPngChunks(small, test::compressedTextChunks(3, 8 * megabyte, true)), false},
        {"24 megabytes of zTXt after the image", textAfterTheImage, false},
        // libpng stops each chunk's text at 8 MB, and so does the count.
        {"a chunk of 100 megabytes of text", test::withPngChunks(small, test::compressedTextChunks(1, 100 * megabyte)),
         true},
        {"text past the large picture's pixels",
         test::withPngChunks(large, test::compressedTextChunks(9, 8 * megabyte)), false},
    };
    for (const CostlyCase &c : cases)
        expectDecodedOrRefused(c);
    // A header claiming more pixels than a picture may have earns no more text than the largest picture: the text is
    // measured no further than that.
    const QByteArray claiming = pngHeaderClaiming(0x7fffffff, 0x7fffffff);
    EXPECT_TRUE(PictureCost::isBoundedByPixels(claiming + test::compressedTextChunks(2, 8 * megabyte)));
    EXPECT_FALSE(PictureCost::isBoundedByPixels(claiming + test::compressedTextChunks(60, 8 * megabyte)));
    // Its 2^64 pixels, counted as a signed number, came to none and earned the least text.
    const QByteArray claimingMost = pngHeaderClaiming(0xFFFFFFFF, 0xFFFFFFFF);
    EXPECT_TRUE(PictureCost::isBoundedByPixels(claimingMost + test::compressedTextChunks(3, 8 * megabyte)));
    EXPECT_FALSE(PictureCost::isBoundedByPixels(claimingMost + test::compressedTextChunks(60, 8 * megabyte)));
}

QImage oneColourPicture(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Coded images to build HEIF files of: tiles of four colours, and a tile as large as phones write theirs.
struct HeifTiles {
    QList<test::HeifCodedImage> coded;
    static constexpr int red = 0, green = 1, blue = 2, white = 3, large = 4;
    static constexpr int side = 64, largeSide = 512;
};

const HeifTiles &heifTiles() {
    static const HeifTiles tiles = [] {
        HeifTiles made;
        for (const QColor colour : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue), QColor(Qt::white)})
            made.coded.append(test::heifCodedImage(
                test::heicBytes(oneColourPicture(QSize(HeifTiles::side, HeifTiles::side), colour))));
        made.coded.append(
            test::heifCodedImage(test::heicBytes(twoColourPicture(QSize(HeifTiles::largeSide, HeifTiles::largeSide)))));
        return made;
    }();
    return tiles;
}

// A 128 × 96 picture of four 64-pixel tiles: red, green above blue, white, the lower ones cropped by a half.
QByteArray heifFourTileGrid(test::HeifIds ids = test::HeifIds::narrow) {
    constexpr QSize tile(HeifTiles::side, HeifTiles::side);
    return test::heifFile(heifTiles().coded,
                          {{1, "grid", QSize(128, 96), -1, {2, 3, 4, 5}, QSize(2, 2)},
                           {2, "hvc1", tile, HeifTiles::red},
                           {3, "hvc1", tile, HeifTiles::green},
                           {4, "hvc1", tile, HeifTiles::blue},
                           {5, "hvc1", tile, HeifTiles::white}},
                          1, ids);
}

// A grid of 64 × 64 pixels naming the large tile columns × rows times: more tiles than cover it, which no valid grid
// names (libheif 1.15 decodes only those that fall within the grid, but nothing obliges a decoder to skip the rest).
QList<test::HeifItem> heifGridTrap(quint32 id, int columns, int rows) {
    const QList<quint32> tiles(qsizetype(columns) * rows, id + 1);
    return {{id, "grid", QSize(64, 64), -1, tiles, QSize(columns, rows)},
            {id + 1, "hvc1", QSize(HeifTiles::largeSide, HeifTiles::largeSide), HeifTiles::large}};
}

TEST(RasterCostlyPicture, AHeicDerivedFromMorePixelsThanItsOwnIsRefused) {
    const auto &coded = heifTiles().coded;
    constexpr QSize tile(HeifTiles::side, HeifTiles::side);
    QFile fixture(test::fixturePath(QStringLiteral("red-30x20.heic")));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QList<test::HeifItem> alphaTrap = heifGridTrap(2, 64, 64);
    alphaTrap.prepend({1, "hvc1", tile, HeifTiles::red});
    alphaTrap[1].alphaOf = 1;
    QList<test::HeifItem> deepIdentities = {{1, "hvc1", tile, HeifTiles::red}};
    for (quint32 id = 2; id <= 7; ++id)
        deepIdentities.append({id, "iden", tile, -1, {id - 1}});
    // libheif recurses through each of them, and overflows its stack.
    QList<test::HeifItem> endlessIdentities = {{1, "hvc1", tile, HeifTiles::red}};
    for (quint32 id = 2; id <= 10000; ++id)
        endlessIdentities.append({id, "iden", tile, -1, {id - 1}});
    QList<test::HeifItem> endlessAlphas = {{1, "hvc1", tile, HeifTiles::red}};
    for (quint32 id = 2; id <= 10000; ++id)
        endlessAlphas.append({id, "hvc1", tile, HeifTiles::red, {}, {}, id - 1});
    // The tile's parameter sets code 512 × 512 pixels; the file says 64 × 64, and libheif decodes all 512, once for
    // each tile of a grid that has room for a thousand such tiles.
    const QList<test::HeifItem> understated = {{1, "hvc1", tile, HeifTiles::large}};
    const QList<test::HeifItem> understatedGrid = {
        {1, "grid", QSize(32 * 64, 32 * 64), -1, QList<quint32>(32 * 32, 2), QSize(32, 32)},
        {2, "hvc1", tile, HeifTiles::large}};
    // The same, with the large tile's parameter sets carried in its data, after the small tile's configuration,
    // whose parameter sets they replace; and cut into pieces, one of them inside the parameter set.
    const QByteArray smuggledData =
        test::heifParameterSetsAsData(coded[HeifTiles::large]) + coded[HeifTiles::large].data;
    QList<test::HeifCodedImage> smuggling = coded;
    smuggling.append({coded[HeifTiles::red].configuration, tile, smuggledData});
    QList<test::HeifCodedImage> smugglingInPieces = coded;
    smugglingInPieces.append({coded[HeifTiles::red].configuration, tile, smuggledData, {2, 30, 31, 200}});
    QList<test::HeifCodedImage> inPieces = coded;
    inPieces.append(coded[HeifTiles::red]);
    inPieces.last().cuts = {1, 5, 6}; // within its first length, and around its first byte
    const QList<test::HeifItem> lastTile = {{1, "hvc1", tile, int(coded.size())}};
    QList<test::HeifCodedImage> endlessUnits = coded;
    endlessUnits.append({coded[HeifTiles::red].configuration, tile,
                         QByteArray(4 * (HeifStructure::maximumReadUnits + 1), '\0') + coded[HeifTiles::red].data});
    // AV1 as well, which libheif decodes from a file of any brand.
    const QList<test::HeifCodedImage> av1 = {
        test::heifCodedImage(test::heicBytes(twoColourPicture(tile), heif_compression_AV1)),
        test::heifCodedImage(test::heicBytes(twoColourPicture(QSize(256, 256)), heif_compression_AV1))};
    const CostlyCase cases[] = {
        {"as libheif writes it", test::heicBytes(twoColourPicture(QSize(64, 48))), true},
        {"a grid of one tile larger than its picture", fixture.readAll(), true},
        {"a grid of four tiles", heifFourTileGrid(), true},
        {"a grid of four tiles, with 32-bit item ids", heifFourTileGrid(test::HeifIds::wide), true},
        {"a grid turned through two identities",
         test::heifFile(coded,
                        {{1, "hvc1", tile, HeifTiles::red},
                         {2, "grid", tile, -1, {1}, QSize(1, 1)},
                         {3, "iden", tile, -1, {2}},
                         {4, "iden", tile, -1, {3}}},
                        4),
         true},
        {"64 x 64 pixels of one 512-pixel tile 4096 times", test::heifFile(coded, heifGridTrap(1, 64, 64), 1), false},
        {"the same, with 32-bit item ids", test::heifFile(coded, heifGridTrap(1, 64, 64), 1, test::HeifIds::wide),
         false},
        {"an overlay of one 512-pixel tile 4096 times",
         test::heifFile(coded,
                        {{1, "iovl", QSize(64, 64), -1, QList<quint32>(4096, 2)},
                         {2, "hvc1", QSize(HeifTiles::largeSide, HeifTiles::largeSide), HeifTiles::large}},
                        1),
         false},
        {"the grid of 4096 tiles as the alpha of a small picture", test::heifFile(coded, alphaTrap, 1), false},
        {"a grid of itself", test::heifFile(coded, {{1, "grid", tile, -1, {1}, QSize(1, 1)}}, 1), false},
        {"two grids of each other",
         test::heifFile(coded, {{1, "grid", tile, -1, {2}, QSize(1, 1)}, {2, "grid", tile, -1, {1}, QSize(1, 1)}}, 1),
         false},
        {"six identities deep", test::heifFile(coded, deepIdentities, 7), false},
        {"10000 identities deep", test::heifFile(coded, endlessIdentities, 10000), false},
        {"an alpha of an alpha, 10000 deep", test::heifFile(coded, endlessAlphas, 1), false},
        {"a tile coding more pixels than it states", test::heifFile(coded, understated, 1), false},
        {"a grid of 1024 such tiles", test::heifFile(coded, understatedGrid, 1), false},
        {"a tile coding more pixels than it states, in its data", test::heifFile(smuggling, lastTile, 1), false},
        {"the same, its data in pieces", test::heifFile(smugglingInPieces, lastTile, 1), false},
        {"a picture whose data is in pieces", test::heifFile(inPieces, lastTile, 1), true},
        {"a tile whose data is more NAL units than any picture's", test::heifFile(endlessUnits, lastTile, 1), false},
        {"an AV1 picture", test::heifFile(av1, {{1, "av01", tile, 0}}, 1), true},
        {"an AV1 picture coding more pixels than it states", test::heifFile(av1, {{1, "av01", tile, 1}}, 1), false},
    };
    for (const CostlyCase &c : cases)
        expectDecodedOrRefused(c);
}

TEST(RasterCostlyPicture, AHeicGridDecodesToItsTiles) {
    const QImage image = Raster::image(heifFourTileGrid());
    ASSERT_EQ(image.size(), QSize(128, 96));
    test::expectPixel(image, {10, 10}, QColor(Qt::red), 12);
    test::expectPixel(image, {100, 10}, QColor(Qt::green), 12);
    test::expectPixel(image, {10, 90}, QColor(Qt::blue), 12);
    test::expectPixel(image, {100, 90}, QColor(Qt::white), 12);
}

// A phone's photo: 8160 × 6120 pixels in 512-pixel tiles, with an alpha of the same tiles and a depth map. Its
// tiles overhang the picture by less than one in each row and column, as every valid grid's do; a grid no larger
// than the tiles it is made of must still pass, where any more tiles of the same size are refused.
TEST(PictureCostHeic, AllowsWhatValidGridsDecode) {
    const auto &coded = heifTiles().coded;
    constexpr int side = HeifTiles::largeSide;
    const QList<quint32> photoTiles(16 * 12, 2);
    const QList<quint32> alphaTiles(16 * 12, 4);
    const QList<test::HeifItem> photo = {{1, "grid", QSize(8160, 6120), -1, photoTiles, QSize(16, 12)},
                                         {2, "hvc1", QSize(side, side), HeifTiles::large},
                                         {3, "grid", QSize(8160, 6120), -1, alphaTiles, QSize(16, 12), 1},
                                         {4, "hvc1", QSize(side, side), HeifTiles::large},
                                         {5, "hvc1", QSize(side, side), HeifTiles::large, {}, {}, 1}};
    // A square of 4096 pixels a side is allowed 8 times its own pixels, its own canvas among them. An overlay, whose
    // images may lie anywhere, is allowed what a grid is (a grid of more than 256 columns or rows cannot be written).
    const qint64 budget = PictureCost::heifDecodedPixelsPerPixel * 4096 * 4096;
    const int allowedTiles = int((budget - 4096 * 4096) / (side * side));
    const auto square = [&](int tiles) {
        return test::heifFile(coded,
                              {{1, "iovl", QSize(4096, 4096), -1, QList<quint32>(tiles, 2)},
                               {2, "hvc1", QSize(side, side), HeifTiles::large}},
                              1);
    };
    const struct {
        const char *name;
        QByteArray bytes;
        bool bounded;
    } cases[] = {
        {"a phone's photo with alpha and depth", test::heifFile(coded, photo, 1), true},
        {"a 4096-pixel square with as many tiles as it is allowed", square(allowedTiles), true},
        {"one tile more", square(allowedTiles + 1), false},
        {"a small picture of one large tile", test::heifFile(coded, heifGridTrap(1, 1, 1), 1), true},
        {"a small picture of 256 large tiles", test::heifFile(coded, heifGridTrap(1, 16, 16), 1), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PictureCost::isBoundedByPixels(c.bytes), c.bounded);
    }
}

// libheif reads broken structure as far as it goes, so it is judged as far as it goes too, without reading past its
// end: a trap with one of its boxes broken is still refused where its tiles can still be seen, and any other broken
// file is refused by libheif.
TEST(PictureCostHeic, JudgesBrokenStructureAsFarAsItGoes) {
    const QByteArray grid = heifFourTileGrid(test::HeifIds::wide);
    const qsizetype mediaData = grid.indexOf("mdat") - 4;
    for (qsizetype size = 0; size < mediaData + 8; ++size) {
        SCOPED_TRACE(size);
        const QByteArray truncated(grid.constData(), size); // its own copy, which the sanitizer bounds
        PictureCost::isBoundedByPixels(truncated);
        EXPECT_TRUE(Raster::image(truncated).isNull());
    }
    const QByteArray trap = test::heifFile(heifTiles().coded, heifGridTrap(1, 64, 64), 1);
    const auto overwritten = [&](const char *box, qsizetype offset, const QByteArray &with) {
        QByteArray bytes = trap;
        return bytes.replace(trap.indexOf(box) - 4 + offset, with.size(), with);
    };
    // A small picture, but more items than libheif reads: what the file asks of it is not all known.
    QList<test::HeifItem> tooManyItems = {{1, "hvc1", QSize(64, 64), HeifTiles::red}};
    for (quint32 id = 2; id <= HeifStructure::maximumChildren + 1; ++id)
        tooManyItems.append({id, "iden", QSize(64, 64), -1, {1}});
    QByteArray largeMeta = overwritten("meta", 0, test::bigEndianBytes(1, 4));
    largeMeta.insert(largeMeta.indexOf("meta") + 4, test::bigEndianBytes(0xFFFFFFFFFFFFFFFF, 8));
    const struct {
        const char *name;
        QByteArray bytes;
        bool bounded;
    } cases[] = {
        {"meta box running past the file", overwritten("meta", 0, test::bigEndianBytes(0x7FFFFFFF, 4)), false},
        {"references running past their box", overwritten("dimg", 0, test::bigEndianBytes(0xFFFFFFFF, 4)), false},
        {"a 64-bit size past the file", largeMeta, false},
        {"properties smaller than their header", overwritten("iprp", 0, test::bigEndianBytes(4, 4)), false},
        {"more references than the box holds", overwritten("dimg", 10, test::bigEndianBytes(0xFFFF, 2)), false},
        {"more associations than the box holds", overwritten("ipma", 8, test::bigEndianBytes(0xFFFFFFFF, 4)), false},
        {"more parameter set arrays than the box holds", overwritten("hvcC", 26, test::bigEndianBytes(0xFF, 1)), false},
        {"the grid's item entry cut short", overwritten("infe", 0, test::bigEndianBytes(14, 4)), true},
        {"no meta box", overwritten("meta", 4, "free"), true},
        {"more items than libheif reads", test::heifFile(heifTiles().coded, tooManyItems, 1), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PictureCost::isBoundedByPixels(c.bytes), c.bounded);
        EXPECT_TRUE(Raster::image(c.bytes).isNull());
    }
}

TEST(RasterPdf, IsRecognisedButLeftToPdfPage) {
    const QByteArray pdf = test::halfRedPdf();
    EXPECT_EQ(Raster::format(pdf), Raster::Format::pdf);
    EXPECT_EQ(Raster::naturalSize(pdf), std::nullopt);
    EXPECT_TRUE(Raster::image(pdf).isNull());
    EXPECT_TRUE(Raster::image(pdf, QSize(100, 50)).isNull());
    EXPECT_TRUE(Raster::picture(pdf, 100).isNull()) << "a PDF is no picture";
}

TEST(RasterHostileInput, GivesNoImage) {
    const QByteArray png = encoded(twoColourPicture(QSize(64, 64)), "png");
    const QByteArray entityBomb = R"(<?xml version="1.0"?>
<!DOCTYPE svg [
<!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">
<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
<!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">
<!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">
<!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;">
<!ENTITY g "&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;">
]>
<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><text>&g;</text></svg>)";
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"garbage", "\x01\x02garbage bytes"},
        {"truncated png", png.left(png.size() / 2)},
        {"png header only", png.left(40)},
        {"png claiming 100000 x 100000 pixels", pngHeaderClaiming(100000, 100000)},
        {"png claiming 2^31 x 1 pixels", pngHeaderClaiming(0x7fffffff, 1)},
        {"truncated jpeg", encoded(twoColourPicture(QSize(64, 64)), "jpeg").left(100)},
        {"tiff header only", QByteArray("II*\0\x08\0\0\0", 8)},
        {"heic header only", QByteArray("\0\0\0\x18"
                                        "ftypheic\0\0\0\0mif1heic",
                                        24)},
        {"unclosed svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"},
        {"not svg xml", "<html><body/></html>"},
        {"entity bomb", entityBomb},
        {"svg too large to draw", R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000000" height="1000000"/>)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Raster::image(c.bytes).isNull());
    }
}

TEST(RasterHostileInput, SizesAndFramesOutsideTheLimitsGiveNoImage) {
    const struct {
        const char *name;
        QSize size;
        QRectF frame;
    } cases[] = {
        {"empty size", QSize(0, 0), QRectF(0, 0, 10, 10)},
        {"negative size", QSize(-5, 10), QRectF(0, 0, 10, 10)},
        {"a million pixels wide", QSize(1000000, 1), QRectF(0, 0, 10, 10)},
        {"more pixels than the limit", QSize(20000, 20000), QRectF(0, 0, 10, 10)},
        {"frame not a number", QSize(10, 10), QRectF(qQNaN(), 0, 10, 10)},
        {"frame infinitely wide", QSize(10, 10), QRectF(0, 0, qInf(), 10)},
        {"frame beyond reach", QSize(10, 10), QRectF(0, 0, 1.0e9, 10)},
    };
    const QByteArray png = encoded(twoColourPicture(QSize(8, 8)), "png");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Raster::image(leftHalfRedSvg, c.size, c.frame).isNull());
        EXPECT_TRUE(Raster::image(png, c.size, c.frame).isNull());
    }
    EXPECT_FALSE(Raster::fits(QSize(10241, 10241)));
    EXPECT_TRUE(Raster::fits(QSize(10240, 10240)));
    EXPECT_TRUE(Raster::fits(QSize(Raster::maximumSide, 100)));
    EXPECT_FALSE(Raster::fits(QSize(Raster::maximumSide + 1, 1)));
}

TEST(RasterRealArtwork, EveryAssetOfTheRealIconsDrawsAtItsOwnSize) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QDir root(test::realIconsPath());
    int drawn = 0;
    for (const QString &bundle : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir assets(root.filePath(bundle + QStringLiteral("/Assets")));
        for (const QString &name : assets.entryList(QDir::Files)) {
            SCOPED_TRACE((bundle + QLatin1Char('/') + name).toStdString());
            QFile file(assets.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            const auto size = Raster::naturalSize(bytes);
            ASSERT_TRUE(size.has_value());
            const QImage image = Raster::image(bytes, QSize(128, 128));
            ASSERT_EQ(image.size(), QSize(128, 128));
            ++drawn;
        }
    }
    EXPECT_GT(drawn, 40);
}

} // namespace
} // namespace vorla
