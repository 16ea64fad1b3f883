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
    if (paletted || image.isNull() || image.format() == format ||
        qsizetype(image.width()) * image.height() <= conversionPixels)
        return image.convertToFormat(format);
    QImage result(image.size(), format);
    if (result.isNull())
        return {};
    const int rows = int(std::max<qsizetype>(1, conversionPixels / image.width()));
    const QList<QRgb> colors = image.colorTable();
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
    result.setColorSpace(image.colorSpace());
    result.setDotsPerMeterX(image.dotsPerMeterX());
    result.setDotsPerMeterY(image.dotsPerMeterY());
    result.setOffset(image.offset());
    result.setDevicePixelRatio(image.devicePixelRatio());
    for (const QString &key : image.textKeys())
        result.setText(key, image.text(key));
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
    const QRectF covered = transform.mapRect(frame).intersected(QRectF(QPointF(0, 0), size));
    if (picture.isNull() || covered.isEmpty())
        return;
    // Bands of whole pixels of the image, so that each clip stays a plain rectangle.
    const double density = image.devicePixelRatio();
    const int bottom = int(std::ceil(covered.bottom() * density));
    for (int row = int(std::floor(covered.top() * density)); row < bottom; row += drawnRows) {
        painter.save();
        painter.resetTransform();
        painter.setClipRect(QRectF(0, row / density, size.width(), drawnRows / density), Qt::IntersectClip);
        painter.setTransform(transform);
        painter.drawImage(frame, picture, source);
        painter.restore();
    }
}

} // namespace vorla
