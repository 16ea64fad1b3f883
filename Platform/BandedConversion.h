#pragma once

#include <QImage>

namespace vorla {

// A picture's pixels converted to another format a band of rows at a time, each band too small for Qt 6.4 to split
// across its global pool. Qt splits a larger conversion there even when a worker thread asks for it, and waits for
// the parts: a 3000 × 3000 picture decoded in the background queued a hundred parts that a frame's painting, which
// Qt splits there too, had to wait behind. The same pixels as QImage::convertToFormat gives, in the same time.
class BandedConversion {
public:
    BandedConversion() = delete;

    // The most pixels Qt converts in one piece on the calling thread.
    static constexpr qsizetype bandPixels = 2 * 65536 - 1;

    static QImage converted(const QImage &image, QImage::Format format);
};

} // namespace vorla
