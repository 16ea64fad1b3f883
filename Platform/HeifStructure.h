#pragma once

#include <QByteArray>
#include <QList>

#include <map>
#include <optional>

namespace vorla {

// The images of a HEIF file as its 'meta' box lists them, read from the bytes alone: which is primary, what each
// is (coded, or derived from others), its stated size, the size the sequence-level headers of its coded stream give
// it, and what refers to it. Every length and count is checked against the bytes that hold it. Broken structure is read
// as far as it goes, as libheif reads it, and structure that is not understood is left out.
class HeifStructure {
public:
    // Four characters as one big-endian number, as boxes and items name their types.
    static constexpr quint32 fourCc(const char (&name)[5]) {
        return quint32(quint8(name[0])) << 24 | quint32(quint8(name[1])) << 16 | quint32(quint8(name[2])) << 8 |
               quint8(name[3]);
    }

    struct Extent {
        quint64 width = 0;
        quint64 height = 0;
        bool operator==(const Extent &) const = default;
    };

    struct Item {
        quint32 type = 0; // zero for an item entry of a version that names no type
        // Its first 'ispe' property: the size of its reconstructed image.
        std::optional<Extent> spatialExtent;
        // The largest picture the sequence-level headers of its first decoder configuration ('hvcC', 'av1C') and of its
        // data set the decoder up for (an HEVC picture before its conformance window's crop): the decoder is given all
        // of them.
        std::optional<Extent> codedExtent;
        // The items of its 'dimg' references, in their order, each as often as it is referred to.
        QList<quint32> derivedFrom;
        // The items that are auxiliary to it (alpha, depth): those whose 'auxl' references name it.
        QList<quint32> auxiliaries;
    };

    // A file's items, references and associations come to a few for each image, and an image's coded data to a few
    // NAL units or OBUs (as many as its picture has slices or tiles) in a piece or a few of the file: every picture
    // comes to far fewer than this many.
    static constexpr qint64 maximumReadUnits = 1 << 20;
    // libheif reads no box of more children than this (a file of more images is refused).
    static constexpr int maximumChildren = 20000;

    quint32 primaryItem = 0;
    std::map<quint32, Item> items;
    // Whether the file holds more than was read: more read units than maximumReadUnits, or a box of more children
    // than maximumChildren. Its images are then not all known.
    bool overflowing = false;

    // The structure of the file's first top-level 'meta' box; nothing when there is none.
    static std::optional<HeifStructure> fromBytes(const QByteArray &bytes);
};

} // namespace vorla
