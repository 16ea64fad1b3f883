#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

#include <cstring>

namespace vorla::test {

// A picture of one colour encoded in the given format ("PNG", "JPEG", "TIFF").
inline QByteArray encodedImage(const char *format, QSize size, QColor color = Qt::red) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A picture of one colour stored as `stored` pixels whose file says it is shown turned a quarter clockwise, as a
// phone writes a photograph taken upright: a JPEG's EXIF orientation 6, or a TIFF's orientation tag.
inline QByteArray turnedPicture(const char *format, QSize stored, QColor color = Qt::red) {
    if (std::strcmp(format, "JPEG") == 0) {
        const QByteArray jpeg = encodedImage(format, stored, color);
        // Big-endian TIFF header and one IFD entry: Orientation (0x0112), SHORT, count 1, value 6.
        const QByteArray exif = QByteArray("Exif\0\0", 6) + QByteArray::fromHex("4d4d002a000000080001011200030000000100"
                                                                                "06000000000000");
        const quint16 length = qToBigEndian(quint16(exif.size() + 2));
        return jpeg.first(2) + QByteArray::fromHex("ffe1") + QByteArray(reinterpret_cast<const char *>(&length), 2) +
               exif + jpeg.sliced(2);
    }
    QImage image(stored, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    writer.write(image);
    return bytes;
}

} // namespace vorla::test
