/*
 * Builds the starting documents and moves a document between bytes and model. Reading goes from
 * bytes through JSONParser to a JSONValue and then through the ModelFields table; writing takes
 * the same path backwards. The byte-level functions turn JSON errors into IconFormatError, while
 * fromJSON and toJSON let theirs through.
 */
#include "IconFormat/IconDocument.h"

#include "IconFormat/DecodingError.h"
#include "IconFormat/IconFormatError.h"
#include "IconFormat/JSONParser.h"
#include "IconFormat/JSONWriter.h"
#include "Platform/Signposter.h"

namespace vorla {

IconDocument IconDocument::blank() {
    IconDocument document;
    try {
        const IconColor blue = IconColor::fromSpace(ColorSpace::Kind::extendedSRGB, {0, 0.53333, 1, 1});
        document.fill = Specializable<Fill>::plain(Fill::automaticGradient(blue));
    } catch (const IconFormatError &) {
        // A colour the checks reject leaves the background unset rather than failing every new document.
    }
    // Stored as raw JSON because the model does not interpret this key.
    document.supportedPlatforms = JSONValue(JSONValue::Object{
        {QStringLiteral("circles"), JSONValue(JSONValue::Array{JSONValue("watchOS")})},
        {QStringLiteral("squares"), JSONValue("shared")},
    });
    return document;
}

IconDocument IconDocument::untitled() {
    // Differs from blank() in this one field, so a change to blank() reaches new documents too.
    IconDocument document = blank();
    document.untaggedSVGColorSpace = ColorSpace(ColorSpace::Kind::displayP3);
    return document;
}

IconDocument IconDocument::fromJSON(const JSONValue &value) {
    return readModelFields<IconDocument>(value);
}

JSONValue IconDocument::toJSON() const {
    return writeModelFields(*this);
}

IconDocument IconDocument::fromJsonData(const QByteArray &bytes) {
    const auto interval = signposter().beginInterval(QStringLiteral("Parse icon.json"));
    // Only DecodingError is translated; any other exception leaves unchanged.
    try {
        return fromJSON(JSONParser::parse(bytes));
    } catch (const DecodingError &error) {
        throw IconFormatError::malformedDocument(error.text());
    }
}

QByteArray IconDocument::jsonData() const {
    const auto interval = signposter().beginInterval(QStringLiteral("Encode icon.json"));
    try {
        return JSONWriter::write(toJSON());
    } catch (const EncodingError &error) {
        throw IconFormatError::unencodableDocument(error.text());
    }
}

const Signposter &IconDocument::signposter() {
    // Built on the first call and shared by all later ones; C++ makes this initialisation
    // thread-safe.
    static const Signposter signposter(QStringLiteral("com.drumwettle.Vorla"), QStringLiteral("IconFormat"));
    return signposter;
}

size_t qHash(const IconDocument &document, size_t seed) noexcept {
    return hashModelFields(document, seed);
}

} // namespace vorla
