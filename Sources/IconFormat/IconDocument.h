#pragma once

#include "IconFormat/ColorSpace.h"
#include "IconFormat/Fill.h"
#include "IconFormat/IconGroup.h"
#include "IconFormat/JSONValue.h"
#include "IconFormat/ModelFields.h"
#include "IconFormat/Specializable.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vorla {

class Signposter;

// The model of a bundle's "icon.json": the background fill, the groups front-most first, the document-wide
// keys, and every root key not understood (kept raw and written back). Only a "groups" value that is not a
// list of readable groups makes a text unreadable; any other unreadable value stays raw under its key.
//
// The text written depends only on the value, so equal documents give equal bytes; a bundle reuses the bytes
// it was read from while its document stays equal to the one read.
struct IconDocument {
    std::optional<Specializable<Fill>> fill;
    QList<IconGroup> groups;
    std::optional<QList<QString>> features;
    // Kept and written back; not interpreted.
    std::optional<JSONValue> supportedPlatforms;
    // The colour space in which SVG artwork's untagged colours are read.
    std::optional<ColorSpace> untaggedSVGColorSpace;
    JSONValue::Object unknown;

    // The plain icon: an automatic gradient background, no groups, the usual supported platforms.
    static IconDocument blank();
    // What new documents start from: blank with untagged SVG colours read as Display P3.
    static IconDocument untitled();

    // Throws IconFormatError::malformedDocument.
    static IconDocument fromJsonData(const QByteArray &bytes);
    // The "icon.json" text: keys sorted, two-space indent, "/" unescaped, no final newline.
    // Throws IconFormatError::unencodableDocument (a number that is not finite).
    QByteArray jsonData() const;

    static IconDocument fromJSON(const JSONValue &value);
    JSONValue toJSON() const;

    // The format module's signposter ("com.drumwettle.Vorla", "IconFormat").
    static const Signposter &signposter();

    friend bool operator==(const IconDocument &, const IconDocument &) = default;
};

template <> struct ModelFields<IconDocument> {
    static const auto &all() {
        static const std::tuple table{
            propertyField(QStringLiteral("fill"), &IconDocument::fill),
            childrenField(QStringLiteral("groups"), &IconDocument::groups),
            optionalField(QStringLiteral("features"), &IconDocument::features),
            optionalField(QStringLiteral("supported-platforms"), &IconDocument::supportedPlatforms),
            optionalField(QStringLiteral("color-space-for-untagged-svg-colors"), &IconDocument::untaggedSVGColorSpace),
        };
        return table;
    }
};

size_t qHash(const IconDocument &document, size_t seed = 0) noexcept;

} // namespace vorla
