#include "Platform/HeifStructure.h"

#include "Platform/CodedPictureSize.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace vorla {
namespace {

using HeifByte = unsigned char;

// Bytes read in order, every read checked against their end: a read past it gives zero and marks the reading failed.
class HeifCursor {
public:
    HeifCursor(const HeifByte *begin, const HeifByte *end) : m_at(begin), m_end(end) {}

    // A big-endian number of `size` bytes (at most 8).
    quint64 number(int size) {
        if (!take(size))
            return 0;
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = value << 8 | m_at[i - size];
        return value;
    }
    void skip(quint64 size) { take(size); }
    // The next `size` bytes as a cursor of their own.
    HeifCursor part(quint64 size) {
        const HeifByte *begin = m_at;
        return take(size) ? HeifCursor(begin, m_at) : HeifCursor(m_at, m_at);
    }
    const HeifByte *begin() const { return m_at; }
    quint64 left() const { return quint64(m_end - m_at); }
    bool failed() const { return m_failed; }

private:
    bool take(quint64 size) {
        if (m_failed || size > left()) {
            m_failed = true;
            return false;
        }
        m_at += size;
        return true;
    }

    const HeifByte *m_at;
    const HeifByte *m_end;
    bool m_failed = false;
};

// Reading a file costs a unit for each item, reference and association, each piece of an item's data located and
// each NAL unit or OBU walked. Valid files spend a few for each image; reading stops where a file has spent them all,
// or has a box of more children than libheif reads, and the file is then taken to cost more than any picture.
struct HeifReading {
    qint64 units = HeifStructure::maximumReadUnits;
    bool overflowed = false;
    bool spend() {
        overflowed = overflowed || --units < 0;
        return !overflowed;
    }
};

struct HeifBox {
    quint32 type;
    HeifCursor content; // past its header
};

// The boxes that fill `range`, one after another. libheif reads on where a box is broken, keeping what it read: a
// box running past its parent is read to the parent's end, and a box too small for its header ends the reading.
std::vector<HeifBox> boxesIn(HeifCursor range, HeifReading &reading) {
    std::vector<HeifBox> boxes;
    while (range.left() >= 8) {
        if (boxes.size() == HeifStructure::maximumChildren) {
            reading.overflowed = true;
            break;
        }
        quint64 size = range.number(4);
        const auto type = quint32(range.number(4));
        quint64 header = 8;
        if (size == 1) {
            size = range.number(8);
            header = 16;
        } else if (size == 0) {
            size = header + range.left(); // to the end of its parent
        }
        if (range.failed() || size < header)
            break;
        boxes.push_back({type, range.part(std::min(size - header, range.left()))});
    }
    return boxes;
}

// The version of a full box, whose flags follow it; the flags are returned through `flags`.
int fullBoxVersion(HeifCursor &content, quint32 *flags = nullptr) {
    const quint64 versionAndFlags = content.number(4);
    if (flags)
        *flags = quint32(versionAndFlags & 0xFFFFFF);
    return int(versionAndFlags >> 24);
}

// --- Coded streams ---

HeifStructure::Extent larger(const std::optional<HeifStructure::Extent> &a, const HeifStructure::Extent &b) {
    return a ? HeifStructure::Extent{std::max(a->width, b.width), std::max(a->height, b.height)} : b;
}

// An item's data: the pieces of the file (or of the meta box's 'idat') its location lists, read as one run.
class HeifItemData {
public:
    explicit HeifItemData(std::vector<HeifCursor> pieces) : m_pieces(std::move(pieces)) {}

    // The next `size` bytes, copied up to `kept` of them into `into`; false when the data ends first.
    bool read(quint64 size, std::vector<HeifByte> &into, quint64 kept) {
        into.clear();
        while (size > 0) {
            while (m_piece < m_pieces.size() && m_pieces[m_piece].left() == 0)
                ++m_piece;
            if (m_piece == m_pieces.size())
                return false;
            HeifCursor part = m_pieces[m_piece].part(std::min(size, m_pieces[m_piece].left()));
            size -= part.left();
            while (into.size() < kept && part.left() > 0)
                into.push_back(HeifByte(part.number(1)));
        }
        return true;
    }

private:
    std::vector<HeifCursor> m_pieces;
    size_t m_piece = 0;
};

// Enough of a sequence-level header to reach its picture size, past HEVC's sub-layers and emulation prevention bytes,
// or AV1's operating points.
constexpr quint64 sequenceHeaderStart = 512;

// The largest picture the HEVC sequence parameter sets among `data`'s NAL units code, each unit after its 4-byte
// length (libheif gives the decoder an item's data so, whatever its 'hvcC' says). A later parameter set replaces an
// earlier one, so every one counts.
std::optional<HeifStructure::Extent> largestHevcPicture(HeifItemData data, HeifReading &reading) {
    std::optional<HeifStructure::Extent> largest;
    std::vector<HeifByte> bytes;
    while (data.read(4, bytes, 4) && reading.spend()) {
        quint64 size = 0;
        for (const HeifByte byte : bytes)
            size = size << 8 | byte;
        if (size == 0 || !data.read(1, bytes, 1))
            continue;
        const HeifByte header = bytes[0];
        const bool parameterSet = (header >> 1 & 0x3F) == CodedPictureSize::hevcSequenceParameterSet;
        const bool whole = data.read(size - 1, bytes, parameterSet ? sequenceHeaderStart : 0);
        bytes.insert(bytes.begin(), header);
        if (const auto picture = parameterSet
                                     ? CodedPictureSize::fromHevcParameterSet(bytes.data(), qsizetype(bytes.size()))
                                     : std::nullopt)
            largest = larger(largest, {picture->width, picture->height});
        if (!whole)
            break;
    }
    return largest;
}

// The largest frame the AV1 sequence headers among `data`'s OBUs allow.
std::optional<HeifStructure::Extent> largestAv1Picture(HeifItemData data, HeifReading &reading) {
    std::optional<HeifStructure::Extent> largest;
    std::vector<HeifByte> bytes;
    while (data.read(1, bytes, 1) && reading.spend()) {
        const HeifByte header = bytes[0];
        if (header & 4) // an extension byte follows
            data.read(1, bytes, 0);
        // Without a size, it runs to the end of the data.
        quint64 size = std::numeric_limits<quint64>::max();
        if (header & 2) {
            size = 0;
            for (int i = 0; i < 8 && data.read(1, bytes, 1); ++i) {
                size |= quint64(bytes[0] & 0x7F) << (7 * i);
                if (!(bytes[0] & 0x80))
                    break;
            }
        }
        const bool sequenceHeader = (header >> 3 & 0xF) == CodedPictureSize::av1SequenceHeader;
        const bool whole = data.read(size, bytes, sequenceHeader ? sequenceHeaderStart : 0);
        if (const auto picture = sequenceHeader
                                     ? CodedPictureSize::fromAv1SequenceHeader(bytes.data(), qsizetype(bytes.size()))
                                     : std::nullopt)
            largest = larger(largest, {picture->width, picture->height});
        if (!whole)
            break;
    }
    return largest;
}

// The largest picture a decoder configuration property ('hvcC', 'av1C') sets its decoder up for: libheif gives the
// decoder its parameter sets or sequence headers before the item's data.
std::optional<HeifStructure::Extent> largestConfiguredPicture(const HeifBox &property, HeifReading &reading) {
    HeifCursor content = property.content;
    if (property.type == HeifStructure::fourCc("av1C")) {
        content.skip(4); // the fields before its OBUs
        return largestAv1Picture(HeifItemData({content}), reading);
    }
    if (property.type != HeifStructure::fourCc("hvcC"))
        return std::nullopt;
    constexpr int fixedFields = 22;
    content.skip(fixedFields);
    const quint64 arrays = content.number(1);
    std::optional<HeifStructure::Extent> largest;
    for (quint64 i = 0; i < arrays && !content.failed(); ++i) {
        content.skip(1); // completeness and type of the array, which the decoder does not look at
        const quint64 units = content.number(2);
        for (quint64 j = 0; j < units && !content.failed() && reading.spend(); ++j) {
            HeifCursor unit = content.part(content.number(2));
            if (const auto picture = CodedPictureSize::fromHevcParameterSet(unit.begin(), qsizetype(unit.left())))
                largest = larger(largest, {picture->width, picture->height});
        }
    }
    return largest;
}

// Where each item's data lies, from the 'iloc' box: pieces of the file, or of 'idat', cut to what holds them. Only
// `wanted` items' are kept.
std::map<quint32, std::vector<HeifCursor>> itemLocations(HeifCursor content, HeifCursor file, HeifCursor itemData,
                                                         const std::function<bool(quint32)> &wanted,
                                                         HeifReading &reading) {
    std::map<quint32, std::vector<HeifCursor>> locations;
    const int version = fullBoxVersion(content);
    const quint64 sizes = content.number(2);
    const int offsetSize = int(sizes >> 12), lengthSize = int(sizes >> 8 & 0xF), baseSize = int(sizes >> 4 & 0xF),
              indexSize = version >= 1 ? int(sizes & 0xF) : 0;
    if (offsetSize > 8 || lengthSize > 8 || baseSize > 8 || indexSize > 8)
        return locations;
    const quint64 count = content.number(version < 2 ? 2 : 4);
    for (quint64 i = 0; i < count && !content.failed(); ++i) {
        const auto id = quint32(content.number(version < 2 ? 2 : 4));
        const int construction = version >= 1 ? int(content.number(2) & 0xF) : 0;
        content.skip(2); // data reference: another file when not zero, which libheif does not read
        const quint64 base = content.number(baseSize);
        const quint64 extents = content.number(2);
        std::vector<HeifCursor> pieces;
        for (quint64 j = 0; j < extents && !content.failed() && reading.spend(); ++j) {
            content.skip(quint64(indexSize));
            const quint64 offset = content.number(offsetSize);
            const quint64 length = content.number(lengthSize);
            HeifCursor source = construction == 1 ? itemData : file;
            if (construction > 1 || offset > std::numeric_limits<quint64>::max() - base ||
                offset + base > source.left())
                continue;
            source.skip(base + offset);
            pieces.push_back(source.part(length == 0 ? source.left() : std::min(length, source.left())));
        }
        if (!content.failed() && wanted(id))
            locations[id] = std::move(pieces);
    }
    return locations;
}

// --- The meta box ---

std::optional<HeifBox> firstBox(const std::vector<HeifBox> &boxes, quint32 type) {
    const auto found =
        std::find_if(boxes.begin(), boxes.end(), [type](const HeifBox &box) { return box.type == type; });
    return found == boxes.end() ? std::nullopt : std::optional(*found);
}

void readItemInfo(HeifCursor content, HeifStructure &structure, HeifReading &reading) {
    const int version = fullBoxVersion(content);
    content.skip(version == 0 ? 2 : 4); // the entry count: the entries are the boxes that follow
    for (const HeifBox &entry : boxesIn(content, reading)) {
        if (entry.type != HeifStructure::fourCc("infe"))
            continue;
        HeifCursor fields = entry.content;
        const int entryVersion = fullBoxVersion(fields);
        const auto id = quint32(fields.number(entryVersion == 3 ? 4 : 2));
        fields.skip(2); // protection index
        const auto type = entryVersion >= 2 ? quint32(fields.number(4)) : 0;
        if (!fields.failed())
            structure.items[id].type = type;
    }
}

void readReferences(HeifCursor content, HeifStructure &structure, HeifReading &reading) {
    const int idSize = fullBoxVersion(content) == 0 ? 2 : 4;
    for (HeifBox reference : boxesIn(content, reading)) {
        const auto from = quint32(reference.content.number(idSize));
        const quint64 count = reference.content.number(2);
        QList<quint32> to;
        for (quint64 i = 0; i < count && reading.spend(); ++i) {
            const auto id = quint32(reference.content.number(idSize));
            if (reference.content.failed())
                break;
            to.append(id);
        }
        if (reference.type == HeifStructure::fourCc("dimg")) {
            if (const auto item = structure.items.find(from); item != structure.items.end())
                item->second.derivedFrom += to;
        } else if (reference.type == HeifStructure::fourCc("auxl")) {
            for (const quint32 master : to)
                if (const auto item = structure.items.find(master); item != structure.items.end())
                    item->second.auxiliaries.append(from);
        }
    }
}

void readProperties(HeifCursor content, HeifStructure &structure, HeifReading &reading) {
    const std::vector<HeifBox> boxes = boxesIn(content, reading);
    const auto container = firstBox(boxes, HeifStructure::fourCc("ipco"));
    const std::vector<HeifBox> properties = container ? boxesIn(container->content, reading) : std::vector<HeifBox>();
    // Each property is read once, however many items it belongs to.
    std::vector<std::optional<HeifStructure::Extent>> spatialExtents, configuredPictures;
    for (const HeifBox &property : properties) {
        HeifCursor value = property.content;
        fullBoxVersion(value);
        const quint64 width = value.number(4), height = value.number(4);
        spatialExtents.push_back(property.type == HeifStructure::fourCc("ispe") && !value.failed()
                                     ? std::optional(HeifStructure::Extent{width, height})
                                     : std::nullopt);
        configuredPictures.push_back(largestConfiguredPicture(property, reading));
    }
    for (const HeifBox &association : boxes) {
        if (association.type != HeifStructure::fourCc("ipma"))
            continue;
        HeifCursor fields = association.content;
        quint32 flags = 0;
        const int idSize = fullBoxVersion(fields, &flags) < 1 ? 2 : 4;
        const bool wideIndices = flags & 1;
        const quint64 entries = fields.number(4);
        for (quint64 i = 0; i < entries && !fields.failed() && reading.spend(); ++i) {
            const auto item = structure.items.find(quint32(fields.number(idSize)));
            const quint64 count = fields.number(1);
            for (quint64 j = 0; j < count && !fields.failed(); ++j) {
                const quint64 index = fields.number(wideIndices ? 2 : 1) & (wideIndices ? 0x7FFF : 0x7F);
                if (fields.failed() || index == 0 || index > properties.size() || item == structure.items.end())
                    continue;
                // libheif takes an item's first property of a kind.
                if (!item->second.spatialExtent)
                    item->second.spatialExtent = spatialExtents[index - 1];
                if (!item->second.codedExtent)
                    item->second.codedExtent = configuredPictures[index - 1];
            }
        }
    }
}

bool isCoded(quint32 type) {
    return type == HeifStructure::fourCc("hvc1") || type == HeifStructure::fourCc("av01");
}

} // namespace

std::optional<HeifStructure> HeifStructure::fromBytes(const QByteArray &bytes) {
    const auto *begin = reinterpret_cast<const HeifByte *>(bytes.constData());
    const HeifCursor file(begin, begin + bytes.size());
    HeifReading reading;
    const auto meta = firstBox(boxesIn(file, reading), fourCc("meta"));
    if (!meta)
        return std::nullopt;
    HeifCursor content = meta->content;
    fullBoxVersion(content);
    const std::vector<HeifBox> boxes = boxesIn(content, reading);
    HeifStructure structure;
    // The items first: the references and properties are theirs, whichever box comes first.
    if (const auto itemInfo = firstBox(boxes, fourCc("iinf")))
        readItemInfo(itemInfo->content, structure, reading);
    if (const auto primary = firstBox(boxes, fourCc("pitm"))) {
        HeifCursor fields = primary->content;
        structure.primaryItem = quint32(fields.number(fullBoxVersion(fields) == 0 ? 2 : 4));
    }
    if (const auto references = firstBox(boxes, fourCc("iref")))
        readReferences(references->content, structure, reading);
    if (const auto properties = firstBox(boxes, fourCc("iprp")))
        readProperties(properties->content, structure, reading);
    const auto itemData = firstBox(boxes, fourCc("idat"));
    if (const auto locations = firstBox(boxes, fourCc("iloc"))) {
        const auto wanted = [&](quint32 id) {
            const auto item = structure.items.find(id);
            return item != structure.items.end() && isCoded(item->second.type);
        };
        for (auto &[id, pieces] : itemLocations(
                 locations->content, file, itemData ? itemData->content : HeifCursor(begin, begin), wanted, reading)) {
            Item &item = structure.items[id];
            HeifItemData data(std::move(pieces));
            const auto picture =
                item.type == fourCc("hvc1") ? largestHevcPicture(data, reading) : largestAv1Picture(data, reading);
            if (picture)
                item.codedExtent = larger(item.codedExtent, *picture);
        }
    }
    structure.overflowing = reading.overflowed;
    return structure;
}

} // namespace vorla
