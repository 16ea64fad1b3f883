#include "Editor/ArtworkSizes.h"
#include "IconFormat/JSONTesting.h"
#include "Support/CostlyPictures.h"
#include "Support/EncodedImage.h"
#include "Support/TestPaths.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

#include <gtest/gtest.h>

namespace vorla {
namespace {

QByteArray encodedImage(QSize size, const char *format) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

quint32 crc32(const QByteArray &data) {
    quint32 crc = 0xffffffff;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// A gzip member around the raw deflate stream that qCompress wraps in its own length and zlib framing.
QByteArray gzip(const QByteArray &data) {
    const QByteArray zlib = qCompress(data);
    QByteArray gz = QByteArray::fromHex("1f8b0800000000000003");
    gz += zlib.sliced(6, zlib.size() - 10);
    quint32 trailer[2] = {qToLittleEndian(crc32(data)), qToLittleEndian(quint32(data.size()))};
    gz.append(reinterpret_cast<const char *>(trailer), sizeof trailer);
    return gz;
}

QByteArray fixture(const QString &name) {
    QFile file(test::fixturePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

const QByteArray sizelessSVG = R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="10" height="10"/></svg>)";

TEST(ArtworkSizes, IntrinsicSizeOfArtwork) {
    const QByteArray png = encodedImage({300, 200}, "png");
    const struct {
        const char *name;
        QByteArray data;
        std::optional<QSizeF> expected;
    } cases[] = {
        {"SVGWithSize", R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80"/>)", QSizeF(120, 80)},
        {"SVGWithViewBox", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1024 512"/>)", QSizeF(1024, 512)},
        {"SVGWithoutSizeIsNotAskedOfTheImagePlugin", sizelessSVG, std::nullopt},
        {"CompressedSVGIsRefused", gzip(sizelessSVG), std::nullopt},
        {"PNG", png, QSizeF(300, 200)},
        {"JPEG", encodedImage({17, 33}, "jpeg"), QSizeF(17, 33)},
        // Laid out as it is shown, turned by its orientation, as the canvas and the renderer draw it.
        {"JPEGTurnedByItsOrientation", test::turnedPicture("JPEG", {40, 30}), QSizeF(30, 40)},
        {"TIFFTurnedByItsOrientation", test::turnedPicture("TIFF", {40, 30}), QSizeF(30, 40)},
        {"TIFF", encodedImage({12, 7}, "tiff"), QSizeF(12, 7)},
        // No renderer draws it, so nothing is laid out for it either.
        {"BMP", encodedImage({5, 9}, "bmp"), std::nullopt},
        {"HEIC", fixture("red-30x20.heic"), QSizeF(30, 20)},
        {"HEICHeaderOnly", fixture("red-30x20.heic").first(40), std::nullopt},
        {"PNGWithoutItsEnd", png.chopped(12), QSizeF(300, 200)},
        {"PNGHeaderOnly", png.first(33), std::nullopt},
        {"TruncatedPNGHeader", png.first(20), std::nullopt},
        {"Empty", QByteArray(), std::nullopt},
        {"Text", "hello, artwork", std::nullopt},
        {"BrokenXML", "<svg width='10' height=", std::nullopt},
        // Pictures whose files ask for far more work than their pixels have no size, as unreadable ones.
        {"PNGWhoseTextInflatesPastItsPixels", test::withPngChunks(png, test::compressedTextChunks(3, 8'000'000)),
         std::nullopt},
        {"JPEGOfMoreScansThanEncodersWrite", test::progressiveJpeg(QSize(17, 33), 300), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(artworkIntrinsicSize(c.data), c.expected);
    }
}

TEST(ArtworkSizes, CompressedSVGFixtureIsReadableByTheSVGPlugin) {
    // Guards the case above: the compressed bytes are sound, so only the refusal keeps them unmeasured.
    QByteArray data = gzip(sizelessSVG);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), "svgz");
    EXPECT_TRUE(reader.size().isValid());
}

IconBundle bundleWithAssets(const std::map<AssetName, QByteArray> &assets) {
    return IconBundle(IconDocument::fromJsonData(R"({"groups": []})"), assets, {});
}

TEST(ArtworkSizes, EveryAssetMeasured) {
    const IconBundle bundle = bundleWithAssets({
        {"a.svg", R"(<svg width="10" height="20"/>)"},
        {"b.png", encodedImage({4, 3}, "png")},
        {"c.svg", sizelessSVG},
        {"d.bin", "nothing"},
    });
    const ArtworkSizes expected{{"a.svg", QSizeF(10, 20)}, {"b.png", QSizeF(4, 3)}};
    EXPECT_EQ(artworkSizes(bundle), expected);
}

TEST(ArtworkSizes, ReusingMeasuresOnlyChangedBytes) {
    const QByteArray tall = R"(<svg width="10" height="20"/>)";
    const QByteArray wide = R"(<svg width="30" height="5"/>)";
    const IconBundle bundle = bundleWithAssets({
        {"kept.svg", tall},
        {"unsized.svg", sizelessSVG},
        {"changed.svg", wide},
        {"new.svg", wide},
    });
    // The previous sizes are deliberately not what measuring gives, to show which ones were taken over.
    const ArtworkSizeRun previous{
        {{"kept.svg", tall}, {"unsized.svg", sizelessSVG}, {"changed.svg", tall}, {"gone.svg", tall}},
        {{"kept.svg", QSizeF(1, 1)}, {"changed.svg", QSizeF(2, 2)}, {"gone.svg", QSizeF(3, 3)}},
    };
    const ArtworkSizes expected{{"kept.svg", QSizeF(1, 1)}, {"changed.svg", QSizeF(30, 5)}, {"new.svg", QSizeF(30, 5)}};
    EXPECT_EQ(artworkSizes(bundle, previous), expected);

    // Same bytes with no size before: left without a size, not measured again.
    const ArtworkSizeRun sizedNow{{{"kept.svg", tall}}, {}};
    EXPECT_FALSE(artworkSizes(bundleWithAssets({{"kept.svg", tall}}), sizedNow).contains("kept.svg"));
}

} // namespace
} // namespace vorla
