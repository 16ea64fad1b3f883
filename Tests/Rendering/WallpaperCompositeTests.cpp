/*
 * Composes wallpapers from generated icons and backdrops, decodes the resulting PNG and compares
 * single pixels with computed colours. Inputs are mostly tagged Display P3, the colour space of
 * the output, so that differences come from placement and not from conversion; one test feeds sRGB
 * to check the conversion itself. Probes sit just inside or outside the expected edges, which
 * makes a shift or a wrong scale show up as a wrong colour. The last test covers input that cannot
 * be composed.
 */
#include "Rendering/RenderingError.h"
#include "Rendering/WallpaperComposite.h"

#include "FakeProcessRunner.h"
#include "Support/QtPrinters.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace vorla {
namespace {

QByteArray pngOf(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A Display P3 icon of one colour, so that drawing it changes no value.
QByteArray p3Icon(qint64 side, QColor color) {
    QImage image(QSize{int(side), int(side)}, QImage::Format_ARGB32);
    image.fill(color);
    // Only tags the pixels: setColorSpace leaves their values as they are.
    image.setColorSpace(QColorSpace::DisplayP3);
    return pngOf(image);
}

// Column and row stay distinguishable in red and green. With 4 cells the indices run from 0 to 3,
// so the highest value is 180, below the limit of 255.
QColor cellColor(int column, int row) {
    return QColor(column * 60, row * 60, 200);
}

// A Display P3 picture of cells x cells squares, cell (column, row) coloured (column * 60, row * 60, 200).
QImage cellPicture(QSize size, int cells) {
    // The pixels start uninitialised; the cells drawn below cover them all.
    QImage image(size, QImage::Format_ARGB32);
    QPainter painter(&image);
    const double width = double(size.width()) / cells;
    const double height = double(size.height()) / cells;
    for (int column = 0; column < cells; ++column) {
        for (int row = 0; row < cells; ++row)
            painter.fillRect(QRectF(column * width, row * height, width, height), cellColor(column, row));
    }
    // Ended before the image is changed and returned, as a painter must not be active on it then.
    painter.end();
    image.setColorSpace(QColorSpace::DisplayP3);
    return image;
}

QImage decoded(const QByteArray &png) {
    const QImage image = QImage::fromData(png, "PNG");
    EXPECT_FALSE(image.isNull());
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Has no picture, so the colour alone fills the frame. The optional from make is dereferenced
// unchecked, so the components must be valid for the space.
ExportBackdrop colour(PlatformColor::Space space, QList<double> components) {
    return ExportBackdrop{QImage(), *PlatformColor::make(space, components), 1};
}

struct Probe {
    int x;
    int y;
    QColor expected;
};

// Compares each channel, alpha included, on its own; the default tolerance asks for an exact
// match. A failed probe does not stop the others, so one run shows every wrong position.
void expectPixels(const QImage &image, const std::vector<Probe> &probes, int tolerance = 0) {
    for (const Probe &probe : probes) {
        const QColor actual = image.pixelColor(probe.x, probe.y);
        const bool close = std::abs(actual.red() - probe.expected.red()) <= tolerance &&
                           std::abs(actual.green() - probe.expected.green()) <= tolerance &&
                           std::abs(actual.blue() - probe.expected.blue()) <= tolerance &&
                           std::abs(actual.alpha() - probe.expected.alpha()) <= tolerance;
        EXPECT_TRUE(close) << "at (" << probe.x << ", " << probe.y << ") " << actual.name(QColor::HexArgb).toStdString()
                           << " instead of " << probe.expected.name(QColor::HexArgb).toStdString();
    }
}

TEST(WallpaperCompositeTest, PlacesTheIconAtHalfTheHeightInTheCentreOnBlack) {
    const QColor icon(10, 200, 30);
    struct Case {
        const char *name;
        ExportFrame frame;
        QPoint corner;
    };
    // Half the height gives the icon's side, and half of what remains gives the corner. Square:
    // side 1024, (2048 - 1024) / 2 = 512. Wide: side 1080, (3840 - 1080) / 2 = 1380 and (2160 -
    // 1080) / 2 = 540.
    const Case cases[] = {{"square", {2048, 2048}, {512, 512}}, {"wide", {3840, 2160}, {1380, 540}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 side = c.frame.iconPixels();
        const QImage image =
            decoded(WallpaperComposite::png(p3Icon(side, icon), Rendition::default_, c.frame, ExportBackdrop::black()));
        EXPECT_EQ(image.size(), QSize(int(c.frame.width), int(c.frame.height)));
        EXPECT_EQ(image.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
        const int x = c.corner.x();
        const int y = c.corner.y();
        // The icon's last pixel is one less than its side from the corner: on the square frame 512
        // + 1023 = 1535, and 1536 is backdrop again.
        const int last = int(side) - 1;
        expectPixels(image, {{x, y, icon},
                             {x + last, y + last, icon},
                             {x - 1, y, Qt::black},
                             {x, y - 1, Qt::black},
                             {x + last + 1, y + last, Qt::black},
                             {x + last, y + last + 1, Qt::black},
                             {0, 0, Qt::black}});
    }
}

TEST(WallpaperCompositeTest, ColoursAreConvertedIntoDisplayP3) {
    // Pure sRGB red and green are inside Display P3, away from its edges.
    const QByteArray srgbRedIcon = test::pngOfSize(QSize(1024, 1024), Qt::red);
    const QImage image = decoded(WallpaperComposite::png(srgbRedIcon, Rendition::dark, {2048, 2048},
                                                         colour(PlatformColor::Space::sRGB, {0, 1, 0, 1})));
    // The centre shows the icon, while (10, 10) lies outside it, as the icon starts at 512. The
    // expected values are sRGB red and green expressed in Display P3; the tolerance of 2 allows
    // for rounding.
    expectPixels(image, {{1024, 1024, QColor(234, 51, 35)}, {10, 10, QColor(117, 251, 76)}}, 2);
}

TEST(WallpaperCompositeTest, ABackdropColourKeepsItsAlpha) {
    const QImage image = decoded(WallpaperComposite::png(p3Icon(1024, Qt::white), Rendition::dark, {2048, 2048},
                                                         colour(PlatformColor::Space::displayP3, {0, 0, 1, 0.5})));
    // An alpha of 0.5 is 127.5 of 255, hence 128 give or take one. Blue stays at 255 because
    // pixelColor gives the colour without alpha multiplied in.
    EXPECT_NEAR(image.pixelColor(5, 5).alpha(), 128, 1);
    EXPECT_NEAR(image.pixelColor(5, 5).blue(), 255, 1);
}

TEST(WallpaperCompositeTest, ThePictureFillsItsSquareCutToIt) {
    struct Case {
        const char *name;
        ExportFrame frame;
        QSize picture;
        int cells;
        double side;
        std::vector<Probe> probes;
    };
    // The probes keep clear of the centred icon, which spans 512 to 1535 on the square frame and
    // starts at x = 1380 on the wide one. They also stay a few pixels off the cell borders, where
    // scaling may blend neighbours. In the first case the picture starts at x = (3840 - 7680) / 2
    // = -1920 with cells 1920 wide, so x = 5 falls just inside cell 1 and x = 3834 just before the
    // end of cell 2.
    const Case cases[] = {
        // Side 1 on the wide frame: the square is the longer side, 3840, from y = -840 to 3000; the picture is
        // drawn 7680 x 3840, so only its middle half in width shows (cells 1 and 2 of 4 across) and the frame's
        // height covers picture rows from 0.22 to 0.78 of its height (row 1 already at y = 540).
        {"wide frame, side 1, wide picture",
         {3840, 2160},
         {4000, 2000},
         4,
         1,
         {{5, 5, cellColor(1, 0)},
          {3834, 5, cellColor(2, 0)},
          {5, 540, cellColor(1, 1)},
          {5, 2154, cellColor(1, 3)},
          {3834, 2154, cellColor(2, 3)}}},
        // Side 4 on the square frame: a 4096 square from -1024; only its central half shows (cells 1 and 2).
        {"square frame, side 4",
         {2048, 2048},
         {1000, 1000},
         4,
         4,
         {{10, 10, cellColor(1, 1)},
          {2037, 10, cellColor(2, 1)},
          {10, 2037, cellColor(1, 2)},
          {2037, 2037, cellColor(2, 2)}}},
        // A side smaller than the frame still covers it: the whole picture shows.
        {"square frame, side 0.5",
         {2048, 2048},
         {1000, 1000},
         4,
         0.5,
         {{10, 10, cellColor(0, 0)}, {2037, 2037, cellColor(3, 3)}}},
        {"not a number side behaves as the smallest square",
         {2048, 2048},
         {1000, 1000},
         4,
         std::numeric_limits<double>::quiet_NaN(),
         {{10, 10, cellColor(0, 0)}, {2037, 2037, cellColor(3, 3)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The white behind the picture should not show at any probe; a picture that failed to
        // reach the frame's edges would reveal it.
        const ExportBackdrop backdrop{cellPicture(c.picture, c.cells),
                                      *PlatformColor::make(PlatformColor::Space::sRGB, {1, 1, 1, 1}), c.side};
        const QImage image = decoded(
            WallpaperComposite::png(p3Icon(c.frame.iconPixels(), Qt::black), Rendition::tintedDark, c.frame, backdrop));
        // Scaling may round a channel by one.
        expectPixels(image, c.probes, 1);
    }
}

TEST(WallpaperCompositeTest, FailuresCarryTheirTexts) {
    struct Case {
        const char *name;
        QByteArray icon;
        Rendition rendition;
        ExportFrame frame;
        QString text;
    };
    // Each input fails for a different reason: bytes that cannot be decoded, a width of zero, and
    // a size that at four bytes a pixel would take 40,000,000,000 bytes. Each uses another
    // rendition, so the text must name the one passed in.
    const Case cases[] = {
        {"icon bytes that are no image",
         "not an image",
         Rendition::default_,
         {2048, 2048},
         "Couldn't place the Default icon on the wallpaper."},
        {"an empty frame",
         p3Icon(4, Qt::red),
         Rendition::tintedDark,
         {0, 2160},
         "Couldn't place the TintedDark icon on the wallpaper."},
        {"a frame too large to make",
         p3Icon(4, Qt::red),
         Rendition::clearLight,
         {100000, 100000},
         "Couldn't place the ClearLight icon on the wallpaper."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            WallpaperComposite::png(c.icon, c.rendition, c.frame, ExportBackdrop::black());
            ADD_FAILURE() << "composed";
        } catch (const RenderingError &error) {
            // Compares the whole error, so a right text under another error case would fail too.
            EXPECT_EQ(error, RenderingError::fileSystem(c.text));
        }
    }
}

} // namespace
} // namespace vorla
