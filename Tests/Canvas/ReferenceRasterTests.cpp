/*
 * Tests how pictures are measured and turned into bitmaps. ReferenceRaster reads a picture's
 * natural size from its bytes, names a bitmap by file and pixel size, and makes the bitmap for
 * that key. ArtworkSizeCache keeps the sizes of a bundle's assets and follows the bundle as assets
 * change, appear or go.
 */
#include "App/Canvas/ArtworkSizeCache.h"
#include "App/Canvas/ReferenceRaster.h"
#include "ImageBytes.h"
#include "Support/TestPaths.h"

#include <QFile>

#include <gtest/gtest.h>

namespace vorla {
namespace {

using test::pngBytes;
using test::svgBytes;

TEST(ReferenceRaster, NaturalSizeBringsTheLongerSideDownTo1024) {
    const struct {
        const char *name;
        QByteArray bytes;
        std::optional<QSizeF> size;
    } cases[] = {
        {"wide SVG", svgBytes(3000, 1500, {}), QSizeF(1024, 512)},
        {"small SVG keeps its size", svgBytes(300, 200, {}), QSizeF(300, 200)},
        {"rounded halves away from zero", svgBytes(2000, 999, {}), QSizeF(1024, 511)},
        {"PNG in pixels", pngBytes({2048, 100}, Qt::red), QSizeF(1024, 50)},
        {"SVG without area", svgBytes(0, 100, {}), std::nullopt},
        {"not a picture", QByteArray("hello"), std::nullopt},
        {"truncated PNG", pngBytes({40, 40}, Qt::red).left(20), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReferenceRaster::naturalSize(c.bytes), c.size);
    }
}

TEST(ReferenceRaster, NaturalSizeOfAHeicPicture) {
    QFile file(test::fixturePath(QStringLiteral("red-30x20.heic")));
    // Stops here when the fixture cannot be opened; otherwise empty bytes would look like a
    // decoding failure.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(ReferenceRaster::naturalSize(file.readAll()), QSizeF(30, 20));
}

TEST(ReferenceRaster, KeyNamesThePictureAndItsPixelSize) {
    Reference reference{QStringLiteral("R"), QStringLiteral("r.png"), QRectF(0, 0, 300, 150), 1, false, false};
    // The scale 2.4 counts as 2, so a 300 × 150 frame asks for 600 × 300 pixels. Small zoom
    // changes therefore keep the key and need no new bitmap.
    const auto key = ReferenceRaster::key(reference, 2.4);
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, (ReferenceRaster::Key{QStringLiteral("r.png"), 600, 300}));
    // Zooming from 100 % to 120 % on a display of backing scale 2 keeps the key.
    EXPECT_EQ(ReferenceRaster::key(reference, 2), key);
    reference.frame.setWidth(0);
    // A frame without width has no pixels to make, so there is no key.
    EXPECT_FALSE(ReferenceRaster::key(reference, 2));
}

TEST(ReferenceRaster, MakesTheBitmapAtTheKeysSizeOrNothing) {
    const ReferenceRaster::Key key{QStringLiteral("r.png"), 30, 10};
    const QImage image = ReferenceRaster::make(key, pngBytes({6, 6}, Qt::green));
    // The key's size holds exactly: a square picture is stretched to 30 × 10 instead of keeping
    // its proportions.
    EXPECT_EQ(image.size(), QSize(30, 10));
    EXPECT_TRUE(ReferenceRaster::make(key, QByteArray("garbage")).isNull());
}

IconBundle bundleWith(const std::map<AssetName, QByteArray> &assets) {
    return IconBundle(IconDocument(), assets, {});
}

TEST(ArtworkSizeCache, FollowsChangedAssetsAndKeepsTheOthers) {
    ArtworkSizeCache cache;
    const QByteArray a = svgBytes(100, 50, {});
    const IconBundle first = bundleWith({{AssetName("a.svg"), a}, {AssetName("b.png"), pngBytes({7, 9}, Qt::red)}});
    EXPECT_EQ(cache.sizes(first), (ArtworkSizes{{AssetName("a.svg"), QSizeF(100, 50)}, {AssetName("b.png"), QSizeF(7, 9)}}));
    // The sizes come back by reference to one stored object, so asking twice for the same bundle
    // gives the same address.
    EXPECT_EQ(&cache.sizes(first), &cache.sizes(first));

    // The asset b.png keeps its name but has new bytes, so the name alone must not decide whether
    // a size is reused. The broken c.svg is left out of the result instead of getting an empty
    // size.
    const IconBundle second = bundleWith({{AssetName("a.svg"), a}, {AssetName("b.png"), pngBytes({3, 4}, Qt::red)},
                                          {AssetName("c.svg"), QByteArray("broken")}});
    EXPECT_EQ(cache.sizes(second), (ArtworkSizes{{AssetName("a.svg"), QSizeF(100, 50)}, {AssetName("b.png"), QSizeF(3, 4)}}));
    EXPECT_EQ(cache.sizes(bundleWith({})), ArtworkSizes());
}

} // namespace
} // namespace vorla
