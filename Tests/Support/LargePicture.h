#pragma once

#include "Editor/EditorDocument.h"

#include <QBuffer>
#include <QImage>

namespace vorla::test {

// A document of one picture layer: a PNG of `side` × `side` pixels, noisy as a photograph.
inline EditorDocument largePicture(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = qRgb((x * 7 + y * 13) % 256, (x * y) % 251, (x ^ y) % 256);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QByteArray json = R"({"groups": [{"layers": [{"name": "picture", "image-name": "picture.png"}]}]})";
    return EditorDocument(IconBundle(IconDocument::fromJsonData(json), {{AssetName("picture.png"), png}}, {}));
}

// A PNG of `size` pixels of one bit each, all black: a picture larger than the editor can draw costs a test a few
// megabytes to make.
inline QByteArray monochromePng(QSize size) {
    QImage image(size, QImage::Format_Mono);
    image.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace vorla::test
