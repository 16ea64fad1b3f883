#pragma once

#include <QByteArray>

namespace vorla {

// Whether a picture's file asks its decoder for no more work than its pixels cost, judged from its structure alone
// (its markers or chunks) before anything is decoded. A file can ask for far more: a progressive JPEG that repeats
// one scan thousands of times, a PNG whose compressed text inflates to gigabytes. Decoders run such files to their
// end, for minutes or hours, however few pixels they give; they are refused as unreadable pictures are. Bytes that
// are no picture, or that are broken, pass: their decoder refuses them at once. A TIFF asks no more than its pixels
// of Qt's reader, which reads its first page only, refuses tiles larger than the picture and reads strips by rows,
// and of libtiff, which stops a JPEG strip at 100 scans.
class PictureCost {
public:
    PictureCost() = delete;

    // Progressive encoders write ten or so scans, and the most thorough scan scripts a few dozen; every scan costs a
    // pass over all of the picture's coefficients. The JPEG library's documentation advises refusing more than a few
    // hundred. (A TIFF's JPEG strips are bounded by libtiff itself, at 100 scans.)
    static constexpr int maximumJpegScans = 256;
    // libpng inflates each compressed text chunk (zTXt, iTXt) up to 8 MB, twice, even when nothing reads the text:
    // a thousand such chunks in an 8 MB file cost a minute and a half. Their inflated text may come to the picture's
    // own size in 8-bit pixels, and to this much for a small picture.
    static constexpr qint64 minimumTextBytes = 16LL * 1024 * 1024;

    // False when the bytes are a JPEG or PNG picture whose decoding would cost far more than its pixels.
    static bool isBoundedByPixels(const QByteArray &bytes);
};

} // namespace vorla
