/*
 * Paints an icon over a backdrop colour and an optional picture, and returns the result as PNG
 * bytes. The work runs back to front on one Display P3 bitmap: the colour replaces every pixel,
 * the picture is drawn clipped to its square, and the icon goes on top. Both images pass through
 * the same colour conversion before drawing, and both squares share the frame's centre. A failure
 * throws, so no partly painted image is returned.
 */
#include "Rendering/WallpaperComposite.h"

#include "Platform/Raster.h"
#include "Rendering/RenderingError.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

// The bitmap is Display P3; QPainter converts nothing, so every image is brought into it first. An image
// without a colour space of its own counts as sRGB.
QImage inDisplayP3(QImage image) {
    // Setting a colour space only labels the pixels, while converting rewrites them, so the label
    // has to come first. The image is taken by value, which leaves the caller's copy as it was.
    if (!image.colorSpace().isValid())
        image.setColorSpace(QColorSpace::SRgb);
    if (image.colorSpace() != QColorSpace::DisplayP3)
        image.convertToColorSpace(QColorSpace::DisplayP3);
    return image;
}

QColor displayP3Color(const PlatformColor &color) {
    const QList<double> components = color.converted(PlatformColor::Space::displayP3).components();
    return QColor::fromRgbF(float(components[0]), float(components[1]), float(components[2]), float(components[3]));
}

// The origin goes negative when the side exceeds the frame: a side of 1920 in a 1920 by 1080 frame
// starts at y = 540 - 960 = -420.
QRectF centredSquare(double side, double width, double height) {
    return QRectF(width / 2 - side / 2, height / 2 - side / 2, side, side);
}

} // namespace

QByteArray WallpaperComposite::png(const QByteArray &icon, Rendition rendition, const ExportFrame &frame,
                                   const ExportBackdrop &backdrop) {
    const RenderingError cannotPlace = RenderingError::fileSystem(
        QStringLiteral("Couldn't place the ") + rendition.rawValue() + QStringLiteral(" icon on the wallpaper."));
    // The sides are compared before they are narrowed to int, and short-circuiting keeps the casts
    // from running on a side out of range.
    if (frame.width <= 0 || frame.height <= 0 || frame.width > Raster::maximumSide ||
        frame.height > Raster::maximumSide || !Raster::fits(QSize(int(frame.width), int(frame.height))))
        throw cannotPlace;
    QImage bitmap(int(frame.width), int(frame.height), QImage::Format_RGBA8888_Premultiplied);
    const QImage iconImage = QImage::fromData(icon);
    if (bitmap.isNull() || iconImage.isNull())
        throw cannotPlace;
    bitmap.setColorSpace(QColorSpace::DisplayP3);
    bitmap.fill(Qt::transparent);

    const double width = double(frame.width);
    const double height = double(frame.height);
    const double iconSide = double(frame.iconPixels());
    {
        // The painter lives in its own scope so that it has finished with the bitmap before the
        // writer reads it.
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Source mode stores the colour with its alpha instead of blending it; the layers after it
        // need SourceOver again.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRectF(0, 0, width, height), displayP3Color(backdrop.color));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

        if (!backdrop.image.isNull()) {
            // At least the longer side, so the picture always covers the frame; at most a bound far beyond
            // anything visible, so a hostile side cannot overflow the painter's coordinates.
            const double longer = std::max(width, height);
            const double wanted = backdrop.side * iconSide;
            // NaN is caught first because clamp would pass it through. With a 1920 by 1080 frame
            // and an icon side of 540, a backdrop side of 2 asks for 1080 and is raised to 1920,
            // while 4 gives 2160 and is kept.
            const double side = std::isnan(wanted) ? longer : std::clamp(wanted, longer, 64 * longer);
            const QRectF square = centredSquare(side, width, height);
            const QImage picture = inDisplayP3(backdrop.image);
            // The larger ratio makes the picture cover the square. A 400 by 200 picture in a
            // square of 1000 has ratios 2.5 and 5, so it is drawn 2000 by 1000 and the clip cuts
            // 500 from the left and right.
            const double factor = std::max(side / double(picture.width()), side / double(picture.height()));
            const QSizeF drawn(double(picture.width()) * factor, double(picture.height()) * factor);
            // Saving and restoring the state keeps the clip from applying to the icon drawn
            // afterwards.
            painter.save();
            painter.setClipRect(square);
            painter.drawImage(QRectF(square.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), picture);
            painter.restore();
        }
        painter.drawImage(centredSquare(iconSide, width, height), inDisplayP3(iconImage));
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    QImageWriter writer(&buffer, "png");
    if (!buffer.open(QIODevice::WriteOnly) || !writer.write(bitmap))
        throw RenderingError::fileSystem(QStringLiteral("Couldn't encode the image on the wallpaper."));
    return bytes;
}

} // namespace vorla
