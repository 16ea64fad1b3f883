#include "Platform/HeifStructure.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace vorla {
namespace {

using HeifByte = unsigned char;

// Bytes read in order, every read checked against their end: a read past it gives zero and marks the reading failed.
class HeifCursor {
public:
    HeifCursor(const HeifByte *begin, const HeifByte *end) : at_(begin), end_(end) {}

    // A big-endian number of `size` bytes (at most 8).
    quint64 number(int size) {
        if (!take(size))
            return 0;
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = value << 8 | at_[i - size];
        return value;
    }
    void skip(quint64 size) { take(size); }
    // The next `size` bytes as a cursor of their own.
    HeifCursor part(quint64 size) {
        const HeifByte *begin = at_;
        return take(size) ? HeifCursor(begin, at_) : HeifCursor(at_, at_);
    }
    quint64 left() const { return quint64(end_ - at_); }
    bool failed() const { return failed_; }

private:
    bool take(quint64 size) {
        if (failed_ || size > left()) {
            failed_ = true;
            return false;
        }
        at_ += size;
        return true;
    }

    const HeifByte *at_;
    const HeifByte *end_;
    bool failed_ = false;
};

struct HeifBox {
    quint32 type;
    HeifCursor content; // past its header
};

// The boxes that fill `range`, one after another. libheif reads on where a box is broken, keeping what it read: a
// box running past its parent is read to the parent's end, and a box too small for its header ends the reading.
std::vector<HeifBox> boxesIn(HeifCursor range) {
    std::vector<HeifBox> boxes;
    while (range.left() >= 8) {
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

// --- HEVC parameter sets ---

// The bits of a NAL unit's payload, past the emulation prevention bytes its encoder put in.
class HevcBits {
public:
    explicit HevcBits(HeifCursor nal) {
        int zeros = 0;
        while (nal.left() > 0) {
            const auto byte = HeifByte(nal.number(1));
            if (zeros >= 2 && byte == 3) {
                zeros = 0;
                continue;
            }
            zeros = byte == 0 ? zeros + 1 : 0;
            bytes_.push_back(byte);
        }
    }

    quint64 bits(int count) {
        quint64 value = 0;
        for (int i = 0; i < count; ++i) {
            if (position_ >= bytes_.size() * 8) {
                failed_ = true;
                return 0;
            }
            value = value << 1 | ((bytes_[position_ / 8] >> (7 - position_ % 8)) & 1);
            ++position_;
        }
        return value;
    }
    // An unsigned Exp-Golomb number.
    quint64 exponentialGolomb() {
        int zeros = 0;
        while (!failed_ && bits(1) == 0)
            if (++zeros > 32)
                failed_ = true;
        return failed_ ? 0 : (quint64(1) << zeros) - 1 + bits(zeros);
    }
    bool failed() const { return failed_; }

private:
    std::vector<HeifByte> bytes_;
    size_t position_ = 0;
    bool failed_ = false;
};

constexpr int hevcSequenceParameterSet = 33;

// The luma samples a sequence parameter set codes, before its conformance window crops them.
std::optional<HeifStructure::Extent> codedPictureSize(HeifCursor nal) {
    HevcBits bits(nal);
    bits.bits(1); // forbidden zero
    if (int(bits.bits(6)) != hevcSequenceParameterSet)
        return std::nullopt;
    bits.bits(9); // layer and temporal id
    bits.bits(4); // video parameter set id
    const int subLayers = int(bits.bits(3));
    bits.bits(1); // temporal id nesting
    constexpr int profileBits = 88, levelBits = 8;
    bits.bits(profileBits + levelBits);
    bool profilePresent[8] = {}, levelPresent[8] = {};
    for (int i = 0; i < subLayers; ++i) {
        profilePresent[i] = bits.bits(1);
        levelPresent[i] = bits.bits(1);
    }
    if (subLayers > 0)
        bits.bits(2 * (8 - subLayers));
    for (int i = 0; i < subLayers; ++i)
        bits.bits((profilePresent[i] ? profileBits : 0) + (levelPresent[i] ? levelBits : 0));
    bits.exponentialGolomb(); // its own id
    if (bits.exponentialGolomb() == 3) // chroma format 4:4:4
        bits.bits(1);             // separate colour planes
    const quint64 width = bits.exponentialGolomb();
    const quint64 height = bits.exponentialGolomb();
    if (bits.failed())
        return std::nullopt;
    return HeifStructure::Extent{width, height};
}

HeifStructure::Extent larger(const std::optional<HeifStructure::Extent> &a, const HeifStructure::Extent &b) {
    return a ? HeifStructure::Extent{std::max(a->width, b.width), std::max(a->height, b.height)} : b;
}

// The largest picture any sequence parameter set in an 'hvcC' box codes: the decoder is given all of them.
std::optional<HeifStructure::Extent> largestCodedPicture(HeifCursor configuration) {
    constexpr int fixedFields = 22;
    configuration.skip(fixedFields);
    const quint64 arrays = configuration.number(1);
    std::optional<HeifStructure::Extent> largest;
    for (quint64 i = 0; i < arrays && !configuration.failed(); ++i) {
        configuration.skip(1); // completeness and type of the array, which the decoder does not look at
        const quint64 units = configuration.number(2);
        for (quint64 j = 0; j < units && !configuration.failed(); ++j) {
            const auto size = configuration.number(2);
            if (const auto extent = codedPictureSize(configuration.part(size)))
                largest = larger(largest, *extent);
        }
    }
    return largest;
}

// An item's data: the pieces of the file (or of the meta box's 'idat') its location lists, read as one run.
class HeifItemData {
public:
    explicit HeifItemData(std::vector<HeifCursor> pieces) : pieces_(std::move(pieces)) {}

    // The next `size` bytes, copied up to `kept` of them into `into`; false when the data ends first.
    bool read(quint64 size, std::vector<HeifByte> &into, quint64 kept) {
        into.clear();
        while (size > 0) {
            while (piece_ < pieces_.size() && pieces_[piece_].left() == 0)
                ++piece_;
            if (piece_ == pieces_.size())
                return false;
            HeifCursor &piece = pieces_[piece_];
            const quint64 taken = std::min(size, piece.left());
            HeifCursor part = piece.part(taken);
            while (into.size() < kept && part.left() > 0)
                into.push_back(HeifByte(part.number(1)));
            size -= taken;
        }
        return true;
    }

private:
    std::vector<HeifCursor> pieces_;
    size_t piece_ = 0;
};

// The largest picture the sequence parameter sets in an hvc1 item's data code: libheif hands the decoder the data's
// NAL units (each after its 4-byte length) after those of 'hvcC', and a later parameter set replaces an earlier one.
// Walking the units costs `units` one each; when they run out, the picture is taken to be as large as any side.
std::optional<HeifStructure::Extent> largestCodedPictureIn(HeifItemData data, qint64 &units) {
    // Enough of a parameter set to reach its picture size, through sub-layers and emulation prevention bytes.
    constexpr quint64 parameterSetStart = 512;
    std::optional<HeifStructure::Extent> largest;
    std::vector<HeifByte> bytes;
    while (data.read(4, bytes, 4)) {
        if (--units < 0)
            return HeifStructure::Extent{0xFFFFFFFF, 0xFFFFFFFF};
        const quint64 size = quint64(bytes[0]) << 24 | quint64(bytes[1]) << 16 | quint64(bytes[2]) << 8 | bytes[3];
        if (size == 0)
            continue;
        if (!data.read(1, bytes, 1))
            break;
        const HeifByte header = bytes[0];
        const bool parameterSet = (header >> 1 & 0x3F) == hevcSequenceParameterSet;
        const bool read = data.read(size - 1, bytes, parameterSet ? parameterSetStart : 0);
        bytes.insert(bytes.begin(), header);
        if (const auto extent = parameterSet ? codedPictureSize(HeifCursor(bytes.data(), bytes.data() + bytes.size()))
                                             : std::nullopt)
            largest = larger(largest, *extent);
        if (!read)
            break;
    }
    return largest;
}

// Where each item's data lies, from the 'iloc' box: pieces of the file, or of 'idat'. Pieces that lie outside the
// file are cut to it.
std::map<quint32, std::vector<HeifCursor>> itemLocations(HeifCursor content, HeifCursor file, HeifCursor itemData) {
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
        for (quint64 j = 0; j < extents && !content.failed(); ++j) {
            content.skip(quint64(indexSize));
            const quint64 offset = content.number(offsetSize);
            const quint64 length = content.number(lengthSize);
            HeifCursor source = construction == 1 ? itemData : file;
            if (construction > 1 || offset > std::numeric_limits<quint64>::max() - base || offset + base > source.left())
                continue;
            source.skip(base + offset);
            pieces.push_back(source.part(length == 0 ? source.left() : std::min(length, source.left())));
        }
        if (!content.failed())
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

void readItemInfo(HeifCursor content, HeifStructure &structure) {
    const int version = fullBoxVersion(content);
    content.skip(version == 0 ? 2 : 4); // the entry count: the entries are the boxes that follow
    for (const HeifBox &entry : boxesIn(content)) {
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

void readReferences(HeifCursor content, HeifStructure &structure) {
    const int idSize = fullBoxVersion(content) == 0 ? 2 : 4;
    for (HeifBox reference : boxesIn(content)) {
        const auto from = quint32(reference.content.number(idSize));
        const quint64 count = reference.content.number(2);
        QList<quint32> to;
        for (quint64 i = 0; i < count; ++i) {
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

void associate(const HeifBox &property, HeifStructure::Item &item) {
    HeifCursor value = property.content;
    if (property.type == HeifStructure::fourCc("ispe") && !item.spatialExtent) {
        fullBoxVersion(value);
        const quint64 width = value.number(4);
        const quint64 height = value.number(4);
        if (!value.failed())
            item.spatialExtent = HeifStructure::Extent{width, height};
    } else if (property.type == HeifStructure::fourCc("hvcC") && !item.codedExtent) {
        item.codedExtent = largestCodedPicture(value);
    }
}

void readProperties(HeifCursor content, HeifStructure &structure) {
    const std::vector<HeifBox> boxes = boxesIn(content);
    const auto container = firstBox(boxes, HeifStructure::fourCc("ipco"));
    const std::vector<HeifBox> properties = container ? boxesIn(container->content) : std::vector<HeifBox>();
    for (const HeifBox &association : boxes) {
        if (association.type != HeifStructure::fourCc("ipma"))
            continue;
        HeifCursor fields = association.content;
        quint32 flags = 0;
        const int idSize = fullBoxVersion(fields, &flags) < 1 ? 2 : 4;
        const bool wideIndices = flags & 1;
        const quint64 entries = fields.number(4);
        for (quint64 i = 0; i < entries && !fields.failed(); ++i) {
            const auto item = structure.items.find(quint32(fields.number(idSize)));
            const quint64 count = fields.number(1);
            for (quint64 j = 0; j < count && !fields.failed(); ++j) {
                const quint64 index = fields.number(wideIndices ? 2 : 1) & (wideIndices ? 0x7FFF : 0x7F);
                if (!fields.failed() && index != 0 && index <= properties.size() && item != structure.items.end())
                    associate(properties[index - 1], item->second);
            }
        }
    }
}

} // namespace

std::optional<HeifStructure> HeifStructure::fromBytes(const QByteArray &bytes) {
    const auto *begin = reinterpret_cast<const HeifByte *>(bytes.constData());
    const HeifCursor file(begin, begin + bytes.size());
    const auto meta = firstBox(boxesIn(file), fourCc("meta"));
    if (!meta)
        return std::nullopt;
    HeifCursor content = meta->content;
    fullBoxVersion(content);
    const std::vector<HeifBox> boxes = boxesIn(content);
    HeifStructure structure;
    // The items first: the references and properties are theirs, whichever box comes first.
    if (const auto itemInfo = firstBox(boxes, fourCc("iinf")))
        readItemInfo(itemInfo->content, structure);
    if (const auto primary = firstBox(boxes, fourCc("pitm"))) {
        HeifCursor fields = primary->content;
        structure.primaryItem = quint32(fields.number(fullBoxVersion(fields) == 0 ? 2 : 4));
    }
    if (const auto references = firstBox(boxes, fourCc("iref")))
        readReferences(references->content, structure);
    if (const auto properties = firstBox(boxes, fourCc("iprp")))
        readProperties(properties->content, structure);
    const auto itemData = firstBox(boxes, fourCc("idat"));
    const auto locations = firstBox(boxes, fourCc("iloc"));
    if (!locations)
        return structure;
    qint64 units = maximumNalUnits;
    for (auto &[id, pieces] : itemLocations(locations->content, file, itemData ? itemData->content : HeifCursor(begin, begin))) {
        const auto item = structure.items.find(id);
        if (item == structure.items.end() || item->second.type != fourCc("hvc1"))
            continue;
        if (const auto extent = largestCodedPictureIn(HeifItemData(std::move(pieces)), units))
            item->second.codedExtent = larger(item->second.codedExtent, *extent);
    }
    return structure;
}

} // namespace vorla
