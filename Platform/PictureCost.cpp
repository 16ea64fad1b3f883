#include "Platform/PictureCost.h"

#include "Platform/HeifStructure.h"
#include "Platform/Raster.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace vorla {
namespace {

using Byte = unsigned char;

quint32 bigEndian16(const Byte *at) {
    return quint32(at[0]) << 8 | at[1];
}

quint32 bigEndian32(const Byte *at) {
    return quint32(at[0]) << 24 | quint32(at[1]) << 16 | quint32(at[2]) << 8 | at[3];
}

// --- JPEG ---

// Walks the marker segments, skipping each scan's entropy-coded data to the marker that ends it, and counts the
// scans up to the end of the image.
bool jpegScansWithinLimit(const Byte *bytes, qsizetype size) {
    int scans = 0;
    qsizetype at = 2; // past the start of image
    while (at + 1 < size) {
        if (bytes[at] != 0xFF)
            return true;                               // not a marker: broken, and the decoder says so
        while (at + 1 < size && bytes[at + 1] == 0xFF) // fill bytes
            ++at;
        if (at + 1 >= size)
            return true;
        const Byte marker = bytes[at + 1];
        at += 2;
        if (marker == 0xD9) // end of image: the decoder reads no further
            return true;
        const bool standalone = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
        if (standalone)
            continue;
        if (at + 2 > size)
            return true;
        at += bigEndian16(bytes + at);
        if (marker != 0xDA)
            continue;
        if (++scans > PictureCost::maximumJpegScans)
            return false;
        // The scan's data runs to the next marker other than a stuffed zero or a restart marker.
        while (at + 1 < size) {
            const void *found = std::memchr(bytes + at, 0xFF, size_t(size - at - 1));
            if (!found)
                return true;
            at = static_cast<const Byte *>(found) - bytes;
            const Byte next = bytes[at + 1];
            if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7) && next != 0xFF)
                break;
            ++at;
        }
    }
    return true;
}

// --- PNG ---

// libpng inflates a compressed text chunk up to this many bytes (its default chunk allocation limit, which Qt keeps)
// and warns of the rest.
constexpr qint64 pngTextLimit = 8'000'000;

// How many bytes the zlib stream inflates to, counted up to `cap`.
qint64 inflatedSize(const Byte *stream, qsizetype size, qint64 cap) {
    z_stream inflation{};
    if (inflateInit(&inflation) != Z_OK)
        return 0;
    std::vector<Byte> scratch(64 * 1024);
    inflation.next_in = const_cast<Byte *>(stream);
    inflation.avail_in = uInt(std::min<qsizetype>(size, std::numeric_limits<uInt>::max()));
    qint64 total = 0;
    int status = Z_OK;
    while (status == Z_OK && total < cap) {
        inflation.next_out = scratch.data();
        inflation.avail_out = uInt(scratch.size());
        status = inflate(&inflation, Z_NO_FLUSH);
        total += qint64(scratch.size() - inflation.avail_out);
        if (status == Z_BUF_ERROR && inflation.avail_out != 0)
            break; // no more input
        if (status == Z_BUF_ERROR)
            status = Z_OK;
    }
    inflateEnd(&inflation);
    return std::min(total, cap);
}

// Where a text chunk's compressed text starts within its data, or null when it holds none.
const Byte *compressedText(const Byte *type, const Byte *data, quint32 length) {
    const Byte *end = data + length;
    const Byte *keywordEnd = static_cast<const Byte *>(std::memchr(data, 0, length));
    if (!keywordEnd)
        return nullptr;
    if (std::memcmp(type, "zTXt", 4) == 0)
        return keywordEnd + 2 <= end ? keywordEnd + 2 : nullptr; // past the compression method
    if (std::memcmp(type, "iTXt", 4) != 0 || keywordEnd + 3 > end || keywordEnd[1] != 1)
        return nullptr;
    const Byte *language = keywordEnd + 3; // past the compression flag and method
    const Byte *languageEnd = static_cast<const Byte *>(std::memchr(language, 0, size_t(end - language)));
    if (!languageEnd)
        return nullptr;
    const Byte *translated = languageEnd + 1;
    const Byte *translatedEnd = static_cast<const Byte *>(std::memchr(translated, 0, size_t(end - translated)));
    return translatedEnd ? translatedEnd + 1 : nullptr;
}

// Inflating the compressed text costs libpng work of its own, which the picture's size bounds. Everything else in a
// PNG costs at most its own bytes: libpng inflates only the image data the pixels need and skips the rest, and it
// checks an ICC profile's stated length before inflating it.
bool pngTextWithinLimit(const Byte *bytes, qsizetype size) {
    constexpr qsizetype signature = 8, header = 8, crc = 4;
    qsizetype at = signature;
    if (at + header + 13 > size || std::memcmp(bytes + at + 4, "IHDR", 4) != 0)
        return true;
    // A picture claiming more pixels than any may have is refused by its size; its claim earns no more text.
    const auto pixels =
        qint64(std::min(quint64(bigEndian32(bytes + at + header)) * bigEndian32(bytes + at + header + 4),
                        quint64(Raster::maximumPixelCount)));
    const qint64 budget = std::max(PictureCost::minimumTextBytes, pixels * 4);
    qint64 text = 0;
    while (at + header + crc <= size) {
        const quint32 length = bigEndian32(bytes + at);
        const Byte *type = bytes + at + 4;
        if (length > quint64(size - at - header - crc) || std::memcmp(type, "IEND", 4) == 0)
            return true;
        const Byte *data = bytes + at + header;
        if (const Byte *stream = length > 0 ? compressedText(type, data, length) : nullptr) {
            text += inflatedSize(stream, data + length - stream, std::min(pngTextLimit, budget - text + 1));
            if (text > budget)
                return false;
        }
        at += header + qsizetype(length) + crc;
    }
    return true;
}

// --- HEIC ---

// Up to 2^62: a side is counted up to 2^31 pixels, beyond any picture's.
quint64 pixelsOf(const std::optional<HeifStructure::Extent> &extent) {
    constexpr quint64 longest = quint64(1) << 31;
    return extent ? std::min(extent->width, longest) * std::min(extent->height, longest) : 0;
}

// The pixels libheif decodes to give an image of the file: a coded image's own, the images a derived one is made
// of (each as often as it refers to them), and its auxiliary images (alpha, depth). Nothing when it refers to itself,
// through others or not, or nests images deeper than any encoder does, or codes a larger picture than it states.
class HeifDecodingCost {
public:
    explicit HeifDecodingCost(const HeifStructure &structure) : m_structure(structure) {}

    std::optional<quint64> of(quint32 id) { return costOf(id, 0); }

private:
    // As many pixels as pixelsOf counts at most: two of them add up without overflowing.
    static constexpr quint64 ceiling = quint64(1) << 62;

    static quint64 sum(quint64 a, quint64 b) { return std::min(a + b, ceiling); }

    static bool isDerived(quint32 type) {
        return type == HeifStructure::fourCc("grid") || type == HeifStructure::fourCc("iovl") ||
               type == HeifStructure::fourCc("iden");
    }

    static std::optional<quint64> codedPixels(const HeifStructure::Item &item) {
        // Without a size, it could be as large as libheif lets any image be.
        if (!item.spatialExtent && !item.codedExtent)
            return quint64(Raster::maximumPixelCount);
        if (item.spatialExtent && item.codedExtent) {
            const auto rounded = [](quint64 side) {
                constexpr quint64 block = PictureCost::largestCodingBlock;
                return (side + block - 1) / block * block;
            };
            if (item.codedExtent->width > rounded(item.spatialExtent->width) ||
                item.codedExtent->height > rounded(item.spatialExtent->height))
                return std::nullopt;
        }
        return std::max(pixelsOf(item.spatialExtent), pixelsOf(item.codedExtent));
    }

    // `depth`: how many derivations and auxiliaries lead to it from the primary image. Each image is costed once,
    // at the first depth it is met at, however often it is referred to.
    std::optional<quint64> costOf(quint32 id, int depth) {
        if (const auto known = m_known.find(id); known != m_known.end())
            return known->second;
        const auto item = m_structure.items.find(id);
        if (item == m_structure.items.end())
            return 0; // libheif refuses a reference to nothing when it meets it
        if (depth > PictureCost::maximumHeifNesting || !m_pending.insert(id).second)
            return std::nullopt;
        const bool derived = isDerived(item->second.type);
        std::optional<quint64> cost = derived ? pixelsOf(item->second.spatialExtent) // its own canvas
                                              : codedPixels(item->second);
        static const QList<quint32> none;
        const QList<quint32> &sources = derived ? item->second.derivedFrom : none;
        for (const QList<quint32> *parts : {&sources, &item->second.auxiliaries}) {
            for (qsizetype i = 0; cost && i < parts->size(); ++i) {
                const auto part = costOf((*parts)[i], depth + 1);
                cost = part ? std::optional(sum(*cost, *part)) : std::nullopt;
            }
        }
        if (!cost)
            return std::nullopt;
        m_pending.erase(id);
        m_known[id] = *cost;
        return cost;
    }

    const HeifStructure &m_structure;
    std::map<quint32, quint64> m_known;
    std::set<quint32> m_pending;
};

bool heifCostWithinLimit(const QByteArray &bytes) {
    const auto structure = HeifStructure::fromBytes(bytes);
    if (!structure)
        return true;
    if (structure->overflowing)
        return false;
    const auto primary = structure->items.find(structure->primaryItem);
    if (primary == structure->items.end())
        return true; // libheif finds no image to decode
    // A picture stating more pixels than any may have is refused by its size; its claim earns no more decoding.
    const qint64 pixels = qint64(std::min(pixelsOf(primary->second.spatialExtent), quint64(Raster::maximumPixelCount)));
    const qint64 budget =
        std::max(PictureCost::minimumHeifDecodedPixels, pixels * PictureCost::heifDecodedPixelsPerPixel);
    const auto cost = HeifDecodingCost(*structure).of(structure->primaryItem);
    return cost && *cost <= quint64(budget);
}

} // namespace

bool PictureCost::isBoundedByPixels(const QByteArray &bytes) {
    const auto *data = reinterpret_cast<const Byte *>(bytes.constData());
    switch (Raster::format(bytes)) {
    case Raster::Format::jpeg:
        return jpegScansWithinLimit(data, bytes.size());
    case Raster::Format::png:
        return pngTextWithinLimit(data, bytes.size());
    case Raster::Format::heic:
        return heifCostWithinLimit(bytes);
    default:
        return true;
    }
}

} // namespace vorla
