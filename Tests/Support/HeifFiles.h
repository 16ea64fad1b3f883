#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>

#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <cstring>
#include <utility>

namespace vorla::test {

// HEIC pictures: encoded by libheif's x265 encoder, and HEIF files of images derived from such pictures' coded
// images, written box by box (libheif's encoder writes no derived images), for the structures PictureCost judges.

// The picture encoded by libheif as HEVC (x265), or as AV1 in a file whose brand says AVIF.
inline QByteArray heicBytes(const QImage &picture, heif_compression_format compression = heif_compression_HEVC) {
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    EXPECT_EQ(heif_context_get_encoder_for_format(context, compression, &encoder).code, heif_error_Ok);
    heif_encoder_set_lossy_quality(encoder, 95);
    heif_image *image = nullptr;
    heif_image_create(picture.width(), picture.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, picture.width(), picture.height(), 8);
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < rgb.height(); ++y)
        memcpy(plane + y * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    EXPECT_EQ(heif_context_encode_image(context, image, encoder, nullptr, nullptr).code, heif_error_Ok);
    QByteArray bytes;
    heif_writer writer{};
    writer.writer_api_version = 1;
    writer.write = [](heif_context *, const void *data, size_t size, void *target) {
        static_cast<QByteArray *>(target)->append(static_cast<const char *>(data), qsizetype(size));
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
    };
    heif_context_write(context, &writer, &bytes);
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return bytes;
}

inline QByteArray bigEndianBytes(quint64 value, int size) {
    QByteArray bytes(size, '\0');
    for (int i = size - 1; i >= 0; --i, value >>= 8)
        bytes[i] = char(value & 0xFF);
    return bytes;
}

inline QByteArray heifBox(const char *type, const QByteArray &content) {
    return bigEndianBytes(quint64(8 + content.size()), 4) + QByteArray(type, 4) + content;
}

inline QByteArray heifFullBox(const char *type, int version, quint32 flags, const QByteArray &content) {
    return heifBox(type, bigEndianBytes(quint64(version) << 24 | flags, 4) + content);
}

// Where the box of `type` starts in `bytes` (its size field), found by its type's characters: enough for the files
// libheif's encoder writes, whose box types appear nowhere else.
inline qsizetype heifBoxAt(const QByteArray &bytes, const char *type) {
    const qsizetype at = bytes.indexOf(QByteArray(type, 4));
    EXPECT_GE(at, 4) << "no " << type << " box";
    return at - 4;
}

inline quint32 bigEndianAt(const QByteArray &bytes, qsizetype at) {
    return quint32(uchar(bytes[at])) << 24 | quint32(uchar(bytes[at + 1])) << 16 | quint32(uchar(bytes[at + 2])) << 8 |
           uchar(bytes[at + 3]);
}

// The coded image of a single-picture HEIF file as libheif's encoder writes it.
struct HeifCodedImage {
    QByteArray configuration; // its 'hvcC' or 'av1C' box, parameter sets and all
    QSize size;
    QByteArray data; // its coded pictures: all that the file's 'mdat' holds
    // Where its data is cut into pieces, which the file holds in reverse order and its location lists in order.
    QList<qsizetype> cuts = {};
};

// The NAL units of a coded image's 'hvcC' (its parameter sets) as its data would carry them: each after its length.
inline QByteArray heifParameterSetsAsData(const HeifCodedImage &image) {
    const QByteArray &configuration = image.configuration;
    QByteArray units;
    qsizetype at = 8 + 23; // past the box header and the fixed fields
    for (int array = 0; array < uchar(configuration[8 + 22]); ++array) {
        const int count = uchar(configuration[at + 1]) << 8 | uchar(configuration[at + 2]);
        at += 3;
        for (int i = 0; i < count; ++i) {
            const int size = uchar(configuration[at]) << 8 | uchar(configuration[at + 1]);
            units += bigEndianBytes(quint64(size), 4) + configuration.mid(at + 2, size);
            at += 2 + size;
        }
    }
    return units;
}

inline HeifCodedImage heifCodedImage(const QByteArray &heic) {
    const qsizetype configuration = heifBoxAt(heic, heic.contains("av1C") ? "av1C" : "hvcC"),
                    extent = heifBoxAt(heic, "ispe"), data = heifBoxAt(heic, "mdat");
    return {heic.mid(configuration, bigEndianAt(heic, configuration)),
            QSize(int(bigEndianAt(heic, extent + 12)), int(bigEndianAt(heic, extent + 16))),
            heic.mid(data + 8, bigEndianAt(heic, data) - 8)};
}

// One item of a written HEIF file.
struct HeifItem {
    quint32 id;
    const char *type; // "hvc1", "av01", "grid", "iovl" or "iden"
    QSize size;       // what its 'ispe' states
    int coded = -1;   // a coded item's coded image, by its index
    QList<quint32> derivedFrom = {};
    QSize tiles = {}; // a grid's columns and rows
    quint32 alphaOf = 0;
};

// How the file writes its boxes: with 16-bit item ids and 7-bit property indices as encoders mostly do (15-bit ones
// where there are more properties), or with the 32-bit ids of the later box versions and 15-bit indices.
enum class HeifIds { narrow, wide };

// A HEIF file of `items` whose primary image is `primary`: each item with its own 'ispe' (and alpha items their
// 'auxC'), coded items with their coded image's configuration and data, grid and overlay items with their layout in
// 'idat'.
inline QByteArray heifFile(const QList<HeifCodedImage> &coded, const QList<HeifItem> &items, quint32 primary,
                           HeifIds ids = HeifIds::narrow) {
    const bool wide = ids == HeifIds::wide;
    const int idSize = wide ? 4 : 2;
    const QByteArray fileType = heifBox("ftyp", "heic" + bigEndianBytes(0, 4) + "mif1heic");

    QByteArray properties, entries, references;
    QList<QList<int>> propertiesOfItems;
    for (const HeifCodedImage &image : coded)
        properties += image.configuration;
    int propertyCount = int(coded.size());
    for (const HeifItem &item : items) {
        entries += heifFullBox("infe", wide ? 3 : 2, 0,
                               bigEndianBytes(item.id, idSize) + bigEndianBytes(0, 2) + QByteArray(item.type, 4) +
                                   QByteArray(1, '\0'));
        QList<int> indices;
        if (item.coded >= 0)
            indices.append(item.coded + 1);
        properties +=
            heifFullBox("ispe", 0, 0,
                        bigEndianBytes(quint32(item.size.width()), 4) + bigEndianBytes(quint32(item.size.height()), 4));
        indices.append(++propertyCount);
        if (item.alphaOf != 0) {
            properties += heifFullBox("auxC", 0, 0, QByteArray("urn:mpeg:hevc:2015:auxid:1", 27));
            indices.append(++propertyCount);
            references += heifBox("auxl", bigEndianBytes(item.id, idSize) + bigEndianBytes(1, 2) +
                                              bigEndianBytes(item.alphaOf, idSize));
        }
        propertiesOfItems.append(indices);
        if (!item.derivedFrom.isEmpty()) {
            QByteArray to;
            for (const quint32 source : item.derivedFrom)
                to += bigEndianBytes(source, idSize);
            references += heifBox("dimg", bigEndianBytes(item.id, idSize) +
                                              bigEndianBytes(quint64(item.derivedFrom.size()), 2) + to);
        }
    }
    const bool wideIndices = wide || propertyCount > 0x7F;
    QByteArray associations;
    for (qsizetype i = 0; i < items.size(); ++i) {
        associations += bigEndianBytes(items[i].id, idSize) + bigEndianBytes(quint64(propertiesOfItems[i].size()), 1);
        for (const int index : propertiesOfItems[i]) // each marked essential
            associations += bigEndianBytes(quint64(index) | 0x80 << (wideIndices ? 8 : 0), wideIndices ? 2 : 1);
    }
    const QByteArray handler = heifFullBox("hdlr", 0, 0, bigEndianBytes(0, 4) + "pict" + QByteArray(13, '\0'));
    const QByteArray primaryItem = heifFullBox("pitm", wide ? 1 : 0, 0, bigEndianBytes(primary, idSize));
    const QByteArray itemInfo =
        heifFullBox("iinf", wide ? 1 : 0, 0, bigEndianBytes(quint64(items.size()), wide ? 4 : 2) + entries);
    const QByteArray itemReferences =
        references.isEmpty() ? QByteArray() : heifFullBox("iref", wide ? 1 : 0, 0, references);
    const QByteArray itemProperties = heifBox(
        "iprp", heifBox("ipco", properties) + heifFullBox("ipma", wide ? 1 : 0, wideIndices ? 1 : 0,
                                                          bigEndianBytes(quint64(items.size()), 4) + associations));

    // Where each item's data lies: coded images in 'mdat' after the meta box, derived layouts in 'idat'.
    const auto locations = [&](quint64 mediaData) {
        QByteArray locations = bigEndianBytes(0x4400, 2) + bigEndianBytes(quint64(items.size()), 2);
        QByteArray layouts;
        // Each coded image's pieces, as (offset, length), in the order of its data.
        QList<QList<std::pair<quint64, quint64>>> codedAt;
        for (const HeifCodedImage &image : coded) {
            QList<std::pair<quint64, quint64>> pieces;
            const QList<qsizetype> ends = image.cuts + QList<qsizetype>{image.data.size()};
            for (qsizetype i = ends.size() - 1; i >= 0; --i) {
                const qsizetype start = i == 0 ? 0 : ends[i - 1];
                pieces.prepend({mediaData, quint64(ends[i] - start)});
                mediaData += quint64(ends[i] - start);
            }
            codedAt.append(pieces);
        }
        for (const HeifItem &item : items) {
            QByteArray layout;
            if (QByteArray(item.type) == "grid")
                layout = bigEndianBytes(0, 2) + bigEndianBytes(quint64(item.tiles.height() - 1), 1) +
                         bigEndianBytes(quint64(item.tiles.width() - 1), 1) +
                         bigEndianBytes(quint64(item.size.width()), 2) + bigEndianBytes(quint64(item.size.height()), 2);
            else if (QByteArray(item.type) == "iovl")
                layout = bigEndianBytes(0, 2) + QByteArray(8, '\xFF') + bigEndianBytes(quint64(item.size.width()), 2) +
                         bigEndianBytes(quint64(item.size.height()), 2) + QByteArray(4 * item.derivedFrom.size(), '\0');
            locations += bigEndianBytes(item.id, 2);
            if (item.coded >= 0) {
                locations += bigEndianBytes(0, 4) + bigEndianBytes(quint64(codedAt[item.coded].size()), 2);
                for (const auto &[offset, length] : codedAt[item.coded])
                    locations += bigEndianBytes(offset, 4) + bigEndianBytes(length, 4);
            } else if (!layout.isEmpty())
                locations += bigEndianBytes(1, 2) + bigEndianBytes(0, 2) + bigEndianBytes(1, 2) +
                             bigEndianBytes(quint64(layouts.size()), 4) + bigEndianBytes(quint64(layout.size()), 4);
            else
                locations += bigEndianBytes(0, 6);
            layouts += layout;
        }
        return heifFullBox("iloc", 1, 0, locations) + heifBox("idat", layouts);
    };
    const auto meta = [&](quint64 mediaData) {
        return heifFullBox("meta", 0, 0,
                           handler + primaryItem + locations(mediaData) + itemInfo + itemReferences + itemProperties);
    };
    QByteArray media;
    for (const HeifCodedImage &image : coded) {
        const QList<qsizetype> ends = image.cuts + QList<qsizetype>{image.data.size()};
        for (qsizetype i = ends.size() - 1; i >= 0; --i) {
            const qsizetype start = i == 0 ? 0 : ends[i - 1];
            media += image.data.mid(start, ends[i] - start);
        }
    }
    const quint64 mediaData = quint64(fileType.size() + meta(0).size() + 8);
    return fileType + meta(mediaData) + heifBox("mdat", media);
}

} // namespace vorla::test
