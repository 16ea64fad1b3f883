#pragma once

#include <QByteArray>
#include <QSize>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace vorla::test {

// Pictures whose files ask their decoder for far more work than their pixels: the traps PictureCost refuses.

// A progressive JPEG, drawn by libjpeg from a small picture of stripes, whose frame says it has `claimed` pixels and
// whose last scan (a refinement of the brightness) comes `repeats` more times. Each repeat costs the decoder a pass
// over every block of the claimed size: the frame's claim makes that large at no cost in bytes, as a picture of that
// size whose refinement scans say nothing would.
inline QByteArray progressiveJpeg(QSize claimed, int repeats) {
    constexpr int side = 64;
    jpeg_compress_struct compression{};
    jpeg_error_mgr errors{};
    compression.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compression);
    unsigned char *encoded = nullptr;
    unsigned long encodedSize = 0;
    jpeg_mem_dest(&compression, &encoded, &encodedSize);
    compression.image_width = side;
    compression.image_height = side;
    compression.input_components = 3;
    compression.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compression);
    jpeg_simple_progression(&compression);
    jpeg_start_compress(&compression, TRUE);
    std::vector<JSAMPLE> row(side * 3);
    for (int x = 0; x < side * 3; ++x)
        row[size_t(x)] = JSAMPLE(x % 3 == 0 ? 255 : (x / 3) % 8 * 16);
    while (compression.next_scanline < compression.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&compression, rows, 1);
    }
    jpeg_finish_compress(&compression);
    QByteArray bytes(reinterpret_cast<const char *>(encoded), qsizetype(encodedSize));
    std::free(encoded);
    jpeg_destroy_compress(&compression);

    const auto byte = [&](qsizetype at) { return uchar(bytes[at]); };
    qsizetype at = 2, lastScan = -1, lastScanEnd = -1;
    while (at + 4 <= bytes.size() && byte(at + 1) != 0xD9) {
        const qsizetype length = byte(at + 2) << 8 | byte(at + 3);
        if (byte(at + 1) == 0xC2) {
            const quint16 size[] = {qToBigEndian(quint16(claimed.height())), qToBigEndian(quint16(claimed.width()))};
            bytes.replace(at + 5, 4, reinterpret_cast<const char *>(size), 4);
        }
        if (byte(at + 1) != 0xDA) {
            at += 2 + length;
            continue;
        }
        lastScan = at;
        at += 2 + length;
        while (!(byte(at) == 0xFF && byte(at + 1) != 0 && (byte(at + 1) < 0xD0 || byte(at + 1) > 0xD7)))
            ++at;
        lastScanEnd = at;
    }
    EXPECT_GT(lastScan, 0) << "no scan in libjpeg's progressive JPEG";
    const QByteArray scan = bytes.mid(lastScan, lastScanEnd - lastScan);
    QByteArray result = bytes.left(at);
    for (int i = 0; i < repeats; ++i)
        result += scan;
    return result + "\xFF\xD9";
}

// The picture's scans: the markers that start one, counted by a plain walk over the file.
inline int jpegScans(const QByteArray &jpeg) {
    int scans = 0;
    for (qsizetype at = jpeg.indexOf("\xFF\xDA"); at >= 0; at = jpeg.indexOf("\xFF\xDA", at + 2))
        ++scans;
    return scans;
}

inline quint32 pngCrc(const QByteArray &bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= uchar(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray pngChunk(const QByteArray &type, const QByteArray &data) {
    const QByteArray body = type + data;
    const quint32 length = qToBigEndian(quint32(data.size())), crc = qToBigEndian(pngCrc(body));
    return QByteArray(reinterpret_cast<const char *>(&length), 4) + body +
           QByteArray(reinterpret_cast<const char *>(&crc), 4);
}

// The PNG with `chunks` put right after its header chunk.
inline QByteArray withPngChunks(const QByteArray &png, const QByteArray &chunks) {
    constexpr qsizetype signatureAndHeader = 8 + 25;
    return png.left(signatureAndHeader) + chunks + png.mid(signatureAndHeader);
}

// `count` compressed text chunks (zTXt, or iTXt when `international`) whose text inflates to `textBytes` each.
inline QByteArray compressedTextChunks(int count, qsizetype textBytes, bool international = false) {
    const QByteArray stream = qCompress(QByteArray(textBytes, 'a'), 9).mid(4); // past Qt's own length
    const QByteArray chunk = international
                                 ? pngChunk("iTXt", QByteArray("Comment\0\1\0\0\0", 12) + stream)
                                 : pngChunk("zTXt", QByteArray("Comment\0\0", 9) + stream);
    QByteArray chunks;
    for (int i = 0; i < count; ++i)
        chunks += chunk;
    return chunks;
}

} // namespace vorla::test
