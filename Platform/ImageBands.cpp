/*
 * Converts, halves and draws large pictures a band of rows at a time, so that the temporary memory
 * is that of a band and not of a second whole picture. converted() fills a new image, while
 * convert() writes over the old one where pixel sizes allow and otherwise falls back on
 * converted() or Qt. halved() averages neighbouring pixels, and draw() repeats one drawing under a
 * moving clip.
 */
#include "Platform/ImageBands.h"

#include <QColorSpace>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vorla {

QImage ImageBands::converted(const QImage &image, QImage::Format format) {
    // A palette is chosen for the whole picture: formats with one are left to Qt.
    const bool paletted =
        format == QImage::Format_Indexed8 || format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
    // Null images leave here too, so the width divided by below is at least 1.
    if (paletted || image.isNull() || image.format() == format ||
        qsizetype(image.width()) * image.height() <= conversionPixels)
        return image.convertToFormat(format);
    QImage result(image.size(), format);
    if (result.isNull())
        return {};
    // As many whole rows as fit in conversionPixels, and one at least when a single row is already
    // wider than that.
    const int rows = int(std::max<qsizetype>(1, conversionPixels / image.width()));
    const QList<QRgb> colors = image.colorTable();
    // The bytes that hold pixels, without the padding at a row's end: 5 pixels of 24 bits are 15
    // bytes, though the row takes 16.
    const size_t rowBytes = size_t((qsizetype(result.width()) * result.depth() + 7) / 8);
    for (int top = 0; top < image.height(); top += rows) {
        const int height = std::min(rows, image.height() - top);
        // The band's rows where they lie: no copy of the source.
        QImage band(image.constScanLine(top), image.width(), height, image.bytesPerLine(), image.format());
        if (!colors.isEmpty())
            band.setColorTable(colors);
        const QImage done = band.convertToFormat(format);
        if (done.isNull())
            return {};
        for (int row = 0; row < height; ++row)
            std::memcpy(result.scanLine(top + row), done.constScanLine(row), rowBytes);
    }
    // The result was made from a size and a format alone, so what else the source carried has to
    // be copied over.
    result.setColorSpace(image.colorSpace());
    result.setDotsPerMeterX(image.dotsPerMeterX());
    result.setDotsPerMeterY(image.dotsPerMeterY());
    result.setOffset(image.offset());
    result.setDevicePixelRatio(image.devicePixelRatio());
    for (const QString &key : image.textKeys())
        result.setText(key, image.text(key));
    return result;
}

void ImageBands::convert(QImage &image, QImage::Format format) {
    const auto paletted = [](QImage::Format f) {
        return f == QImage::Format_Indexed8 || f == QImage::Format_Mono || f == QImage::Format_MonoLSB;
    };
    const int depth = int(QImage::toPixelFormat(format).bitsPerPixel());
    // A deeper target would not fit in the present rows, and a palette belongs to the whole
    // picture, so these cases get a new image.
    if (image.isNull() || image.format() == format || paletted(format) || paletted(image.format()) ||
        image.depth() < depth) {
        image = converted(image, format);
        return;
    }
    if (image.depth() > depth) {
        image.convertTo(format);
        return;
    }
    // Detached once, before the rows are written through.
    uchar *pixels = image.bits();
    if (!pixels) {
        image = {};
        return;
    }
    const int rows = int(std::max<qsizetype>(1, conversionPixels / image.width()));
    const size_t rowBytes = size_t((qsizetype(image.width()) * image.depth() + 7) / 8);
    for (int top = 0; top < image.height(); top += rows) {
        const int height = std::min(rows, image.height() - top);
        // The band points into the image itself. Its conversion has a buffer of its own, as the
        // formats differ, so the rows can be copied back over their source.
        const QImage band(pixels + qsizetype(top) * image.bytesPerLine(), image.width(), height, image.bytesPerLine(),
                          image.format());
        const QImage done = band.convertToFormat(format);
        if (done.isNull()) {
            // The rows above are already in the new format and those below in the old one, so the
            // picture is of no more use.
            image = {};
            return;
        }
        for (int row = 0; row < height; ++row)
            std::memcpy(pixels + qsizetype(top + row) * image.bytesPerLine(), done.constScanLine(row), rowBytes);
    }
    // The pixels are converted by now and just the format's label changes, which works because the
    // depths are equal. It comes last, since the bands above need the old format to be read
    // rightly.
    image.reinterpretAsFormat(format);
}

QImage ImageBands::halved(const QImage &picture, Qt::Orientations sides) {
    // Premultiplied values can be averaged channel by channel: a transparent pixel adds no colour
    // of its own.
    if (picture.isNull() || picture.format() != QImage::Format_ARGB32_Premultiplied)
        return {};
    const bool across = sides & Qt::Horizontal, down = sides & Qt::Vertical;
    const int width = picture.width(), height = picture.height();
    // Odd sides round up, and the last pixel is paired with itself: of 5 columns the third result
    // reads column 4 twice.
    QImage result(across ? (width + 1) / 2 : width, down ? (height + 1) / 2 : height, picture.format());
    if (result.isNull())
        return {};
    // Each of the four channels summed in a 16-bit lane of its own, so that four bytes never carry into each other.
    const auto spread = [](QRgb pixel) { return (quint64(pixel) | quint64(pixel) << 24) & 0x00FF'00FF'00FF'00FFULL; };
    // The mask drops the bits that the shift by two pushed from one lane into the top of the next.
    const auto gathered = [](quint64 lanes) {
        lanes &= 0x00FF'00FF'00FF'00FFULL;
        return QRgb(lanes | lanes >> 24);
    };
    for (int y = 0; y < result.height(); ++y) {
        const int top = down ? 2 * y : y;
        const auto *upper = reinterpret_cast<const QRgb *>(picture.constScanLine(top));
        const auto *lower =
            reinterpret_cast<const QRgb *>(picture.constScanLine(down ? std::min(top + 1, height - 1) : top));
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const int left = across ? 2 * x : x, right = across ? std::min(left + 1, width - 1) : left;
            // Four samples even when one side is halved: each pixel then counts twice and the
            // division by four still holds. 10 and 13 give 46, and with 2 added 48 / 4 = 12. A
            // lane reaches 4 * 255 + 2 = 1022 at most, far below 16 bits.
            const quint64 sum = spread(upper[left]) + spread(upper[right]) + spread(lower[left]) + spread(lower[right]);
            // Rounded to nearest: four values and two added make a sum that a shift by two divides.
            line[x] = gathered((sum + 0x0002'0002'0002'0002ULL) >> 2);
        }
    }
    result.setColorSpace(picture.colorSpace());
    return result;
}

void ImageBands::draw(QPainter &painter, const QRectF &frame, const QImage &picture, const QRectF &part) {
    const QRectF source = part.isNull() ? QRectF(picture.rect()) : part;
    const QPaintDevice *device = painter.device();
    if (!device || device->devType() != QInternal::Image) {
        painter.drawImage(frame, picture, source);
        return;
    }
    const auto &image = *static_cast<const QImage *>(device);
    const QSizeF size = image.deviceIndependentSize();
    const QTransform transform = painter.transform();
    // The bounding box of the transformed frame, limited to the image, so no bands are spent where
    // nothing can land.
    const QRectF covered = transform.mapRect(frame).intersected(QRectF(QPointF(0, 0), size));
    if (picture.isNull() || covered.isEmpty())
        return;
    // Bands of whole pixels of the image, so that each clip stays a plain rectangle.
    const double density = image.devicePixelRatio();
    const int bottom = int(std::ceil(covered.bottom() * density));
    // Rows count real pixels, while the painter works in units of the pixel ratio: at a ratio of
    // 2, an area from 10.3 to 50 runs from row 20 to row 100.
    for (int row = int(std::floor(covered.top() * density)); row < bottom; row += drawnRows) {
        painter.save();
        // The clip is set without the caller's transform, as a rotation would turn the band; the
        // transform is put back for the drawing. Intersecting keeps a clip the caller has set, and
        // restore() undoes the band's own before the next.
        painter.resetTransform();
        painter.setClipRect(QRectF(0, row / density, size.width(), drawnRows / density), Qt::IntersectClip);
        painter.setTransform(transform);
        painter.drawImage(frame, picture, source);
        painter.restore();
    }
}

} // namespace vorla
