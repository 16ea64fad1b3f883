#pragma once

#include <QByteArray>

namespace vorla {

// Whether a picture's file asks its decoder for no more work than its pixels cost, judged from its structure alone
// (its markers or chunks) before anything is decoded. A file can ask for far more: a progressive JPEG that repeats
// one scan thousands of times, a PNG whose compressed text inflates to gigabytes. Decoders run such files to their
// end, for minutes or hours, however few pixels they give; they are refused as unreadable pictures are. Bytes that
// are no picture, or that are broken, pass: their decoder refuses them at once. A TIFF asks no more than its pixels
// of Qt's reader, which reads its first page only, refuses tiles larger than the picture and reads strips by rows,
// and of libtiff, which stops a JPEG strip at 100 scans. A HEIC picture (its boxes read by HeifStructure) can be
// derived from other images in its file ('grid', 'iovl', 'iden'), nested and each referred to any number of times,
// and any coded image among them can code a far larger picture than the file says it holds: libheif decodes every
// picture its streams code, in full, and recurses through nested images until its stack overflows. A broken HEIC
// file is judged as far as libheif reads it, which is past many a broken box.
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

    // A valid grid's tiles cover its output with less than one tile's overhang in each row and column, so they come
    // to less than (W + tile W)(H + tile H) pixels: at most four times the output where tiles are no larger than it.
    // A picture and its alpha (itself a grid, on phones) cost up to this many times its own pixels, with a depth map
    // below that. A small picture may still be one large tile, as some encoders write it: it is allowed this much.
    static constexpr qint64 heifDecodedPixelsPerPixel = 8;
    static constexpr qint64 minimumHeifDecodedPixels = 64LL * 1000 * 1000;
    // Encoders derive a picture once (a grid of coded tiles), or twice where it is also turned or cropped through an
    // 'iden', and give it an alpha or depth image derived the same way: no file reaches its images through more
    // derivations and auxiliaries than this.
    static constexpr int maximumHeifNesting = 4;
    // A coded image may code more than its stated size by less than a coding block on each side: HEVC codes whole
    // blocks of up to 64 pixels, which its conformance window crops (AV1 codes its frame's size exactly). libheif
    // decodes whatever its stream codes, however little of it the file says it holds.
    static constexpr int largestCodingBlock = 64;

    // False when the bytes are a JPEG, PNG or HEIC picture whose decoding would cost far more than its pixels.
    static bool isBoundedByPixels(const QByteArray &bytes);
};

} // namespace vorla
