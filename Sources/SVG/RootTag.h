#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace vorla {

// What a byte scan finds about the root start tag of an SVG document, without parsing the document: enough to
// rewrite that one tag and copy every other byte as it is. Positions are byte offsets into the scanned buffer.
struct RootTag {
    // A half-open range of byte positions.
    struct Range {
        qsizetype begin = 0;
        qsizetype end = 0;
        bool operator==(const Range &) const = default;
    };

    struct Attribute {
        Range text;              // from the name's first byte to the closing quote, inclusive
        bool isReplaced = false; // width, height and preserveAspectRatio are written anew by a stretch
        bool operator==(const Attribute &) const = default;
    };

    Range name;
    QList<Attribute> attributes;
    // The first value of each of these attributes, decoded and with character references resolved.
    std::optional<QString> width;
    std::optional<QString> height;
    std::optional<QString> viewBox;
    std::optional<QString> preserveAspectRatio;
    bool isEmpty = false; // ends with "/>"
    Range range;          // from "<" to just after the closing ">" or "/>"

    bool operator==(const RootTag &) const = default;

    // Skips a byte order mark, white space, declarations, comments and a document type, then reads the start tag
    // of the root element; nothing when the bytes end first, hold something else, or the root is not an svg.
    static std::optional<RootTag> fromBytes(QByteArrayView bytes);

    // Resolves the five predefined entities and decimal or "#x" hexadecimal character references; anything else,
    // unreadable or out-of-range references included, stays as written.
    static QString resolvingEntities(const QString &text);
};

} // namespace vorla
