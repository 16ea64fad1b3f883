#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

namespace vorla {

// Picture work done a band of rows at a time, each band too small for Qt 6.4 to split across its global pool. Qt
// splits a larger conversion, scaling or fill there even when a worker thread asks for it, and waits for the parts:
// a 3000 × 3000 picture decoded in the background queued a hundred parts that a frame's painting, which Qt splits
// there too, had to wait behind. The pixels are those Qt gives at once, in about the same time.
class ImageBands {
public:
    ImageBands() = delete;

    // The most pixels Qt converts in one piece on the calling thread.
    static constexpr qsizetype conversionPixels = 2 * 65536 - 1;
    // The most rows one drawing call covers: Qt splits a fill from 96 runs of pixels, and an antialiased edge on
    // each side adds two runs to a row.
    static constexpr int drawnRows = 30;

    static QImage converted(const QImage &image, QImage::Format format);
    // As converted, but in the image's own pixels where the format takes no palette and no more bits a pixel: a
    // whole picture's worth of memory less at the peak. Into fewer bits a pixel, as a 16-bit or floating-point
    // picture made 8-bit, Qt converts and gives back what the pixels no longer take, splitting the work across its
    // pool: a deep picture's memory, twice or four times its 8-bit copy, weighs more than that wait.
    static void convert(QImage &image, QImage::Format format);

    // A premultiplied ARGB32 picture halved along the sides given, each pixel the average of the two or four it
    // covers (an odd last row or column averages with itself): shrinking by halves keeps a picture's fine detail
    // without the aliasing of drawing it far smaller at once. Null for another format.
    static QImage halved(const QImage &picture, Qt::Orientations sides);

    // Draws the picture's `part` (the whole picture when null) into the frame as QPainter::drawImage does, with the
    // painter's transform (a scale and a move) and hints, a band of rows per call.
    static void draw(QPainter &painter, const QRectF &frame, const QImage &picture, const QRectF &part = {});
};

} // namespace vorla
