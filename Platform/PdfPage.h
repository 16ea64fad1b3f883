#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <optional>

namespace vorla {

// The first page of a PDF through poppler, for reference pictures: measured in points and drawn with no paper, so
// that what the page leaves empty stays transparent. Same limits, image format and null results as Raster.
//
// Kept apart from Raster because poppler brings a dozen libraries along: only the artwork drawing helper draws PDF,
// and every process that never does (the renderer tool starts once per image) is spared loading them.
class PdfPage {
public:
    // The first page's size in points; none for bytes that are no readable PDF or an empty page.
    static std::optional<QSizeF> naturalSize(const QByteArray &bytes);

    // The first page at its size in points (rounded up to whole pixels).
    static QImage image(const QByteArray &bytes);
    // The first page stretched over an image of `size` pixels.
    static QImage image(const QByteArray &bytes, QSize size);
    // A transparent image of `size` pixels with the first page stretched over `frame` (in its pixels); only the
    // part of the page inside the image is rendered, so a frame far larger than the image costs no memory.
    static QImage image(const QByteArray &bytes, QSize size, const QRectF &frame);
};

} // namespace vorla
