/*
 * Converts copied elements to and from JSON and tests the file names they carry. Writing and
 * reading mirror each other: toJSON and fromJSON use the same keys, and jsonData and fromJsonData
 * add the step to and from bytes. The small helpers throw DecodingError as soon as a member is
 * absent or of the wrong type, so reading needs no checks of its own. File names are not tested
 * while reading; a caller runs hasSafeFileNames() on the finished clip before using them.
 */
#include "Editor/ElementClip.h"

#include "Editor/SpecializableEditing.h"
#include "IconFormat/DecodingError.h"
#include "IconFormat/JSONParser.h"
#include "IconFormat/JSONWriter.h"
#include "IconFormat/ObjectWriter.h"

#include <algorithm>

namespace vorla {

namespace {

// Shared by writing and reading. Changing one of these makes clips written with the former key
// unreadable, since every key is required.
const QString partsKey = QStringLiteral("parts");
const QString assetsKey = QStringLiteral("assets");
const QString referencesKey = QStringLiteral("references");
const QString groupKey = QStringLiteral("group");
const QString isWholeKey = QStringLiteral("isWhole");
const QString referenceKey = QStringLiteral("reference");
const QString imageKey = QStringLiteral("image");

// Counted in UTF-8 bytes, not characters.
constexpr qsizetype maximumFileNameBytes = 255;

bool isLineBreakOrForbidden(char16_t c) {
    // The range 0x0A to 0x0D takes in line feed, vertical tab, form feed and carriage return.
    return c == 0 || c == u'/' || c == u':' || (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

JSONValue base64Text(const QByteArray &bytes) {
    // Base64 is pure ASCII, so going through Latin-1 loses nothing.
    return JSONValue(QString::fromLatin1(bytes.toBase64()));
}

// Standard alphabet, padded to a multiple of four, nothing else (no line breaks, no blanks).
QByteArray bytesFromBase64(const JSONValue &json) {
    const QString text = JSONCoding<QString>::decode(json);
    // Qt's decoder accepts text whose padding was left off, even when told to abort on errors, so
    // the length is tested here: "QUI=" passes and "QUI" does not. Empty text passes and gives
    // empty bytes.
    if (text.size() % 4 != 0)
        throw DecodingError::dataCorrupted(QStringLiteral("Base64 text of a length that is not a multiple of 4"));
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        throw DecodingError::dataCorrupted(QStringLiteral("Malformed base64 text"));
    return decoded.decoded;
}

// Returns a reference into `object`, as objectOf and arrayOf do into their argument, so the JSON
// value must outlive the result.
const JSONValue &requiredMember(const JSONValue::Object &object, const QString &key) {
    const auto member = object.find(key);
    if (member == object.end())
        throw DecodingError::keyNotFound(key);
    return member->second;
}

const JSONValue::Object &objectOf(const JSONValue &json) {
    const JSONValue::Object *object = json.objectValue();
    if (!object)
        throw DecodingError::typeMismatch(QStringLiteral("Dictionary"), json);
    return *object;
}

const JSONValue::Array &arrayOf(const JSONValue &json) {
    const JSONValue::Array *array = json.arrayValue();
    if (!array)
        throw DecodingError::typeMismatch(QStringLiteral("Array"), json);
    return *array;
}

ElementClip::Part partFromJSON(const JSONValue &json) {
    const JSONValue::Object &object = objectOf(json);
    return ElementClip::Part{IconGroup::fromJSON(requiredMember(object, groupKey)),
                             JSONCoding<bool>::decode(requiredMember(object, isWholeKey))};
}

ElementClip::CopiedReference copiedReferenceFromJSON(const JSONValue &json) {
    const JSONValue::Object &object = objectOf(json);
    return ElementClip::CopiedReference{Reference::fromJSON(requiredMember(object, referenceKey)),
                                        bytesFromBase64(requiredMember(object, imageKey))};
}

} // namespace

bool ElementClip::isEmpty() const {
    return parts.isEmpty() && references.isEmpty();
}

bool ElementClip::isPlainFileName(const QString &name) {
    // An unpaired surrogate has no UTF-8 form and would be replaced on conversion, so it is
    // refused before the bytes are counted.
    if (name.isEmpty() || name.startsWith(u'.') || !name.isValidUtf16())
        return false;
    if (std::ranges::any_of(name, [](QChar c) { return isLineBreakOrForbidden(c.unicode()); }))
        return false;
    // 128 letters "é" take 256 bytes and are refused, although they are only 128 characters.
    return name.toUtf8().size() <= maximumFileNameBytes;
}

// Names occur in three places that need not agree, so each is tested by itself: a layer may show a
// name that has no entry in `assets`. A clip without names passes.
bool ElementClip::hasSafeFileNames() const {
    for (const auto &[name, data] : assets) {
        if (!isPlainFileName(name))
            return false;
    }
    for (const CopiedReference &copied : references) {
        if (!isPlainFileName(copied.reference.image))
            return false;
    }
    for (const Part &part : parts) {
        for (const IconLayer &layer : part.group.layers) {
            if (!layer.imageName)
                continue;
            // Looks at every value of the image name, not just the plain one, because a name used
            // in a single appearance also has to pass.
            for (const AssetName &name : allValues(*layer.imageName)) {
                if (!isPlainFileName(name.rawValue))
                    return false;
            }
        }
    }
    return true;
}

std::optional<ElementClip::Artwork> ElementClip::singleArtwork() const {
    // The size of `parts` is tested before front() is called, which an empty list does not allow.
    // The later tests depend on this order.
    if (!references.isEmpty() || parts.size() != 1 || parts.front().isWhole || parts.front().group.layers.size() != 1 ||
        assets.size() != 1)
        return std::nullopt;
    const auto &[name, data] = *assets.begin();
    return Artwork{name, data};
}

JSONValue ElementClip::toJSON() const {
    JSONValue::Array partValues;
    partValues.reserve(parts.size());
    for (const Part &part : parts) {
        ObjectWriter writer;
        writer.encode(part.group, groupKey);
        writer.encode(part.isWhole, isWholeKey);
        partValues.append(writer.result());
    }
    JSONValue::Object assetValues;
    // Asset names become JSON keys as they stand, while the file contents become base64 text.
    for (const auto &[name, data] : assets)
        assetValues.emplace(name, base64Text(data));
    JSONValue::Array referenceValues;
    referenceValues.reserve(references.size());
    for (const CopiedReference &copied : references) {
        JSONValue::Object object;
        object.emplace(referenceKey, copied.reference.toJSON());
        object.emplace(imageKey, base64Text(copied.image));
        referenceValues.append(JSONValue(std::move(object)));
    }
    JSONValue::Object clip;
    clip.emplace(partsKey, JSONValue(std::move(partValues)));
    clip.emplace(assetsKey, JSONValue(std::move(assetValues)));
    clip.emplace(referencesKey, JSONValue(std::move(referenceValues)));
    return JSONValue(std::move(clip));
}

QByteArray ElementClip::jsonData() const {
    // NonFinite::fail makes the writer throw on an infinite or NaN number, which JSON cannot
    // express.
    return JSONWriter::write(toJSON(), {JSONWriter::Layout::compact, false, JSONWriter::NonFinite::fail});
}

// The clip is filled as a local value and returned only at the end, so an exception halfway
// discards it and the caller never gets a partial one. The order of parts and references is kept.
ElementClip ElementClip::fromJSON(const JSONValue &json) {
    const JSONValue::Object &object = objectOf(json);
    ElementClip clip;
    const JSONValue::Array &partValues = arrayOf(requiredMember(object, partsKey));
    clip.parts.reserve(partValues.size());
    for (const JSONValue &value : partValues)
        clip.parts.append(partFromJSON(value));
    for (const auto &[name, value] : objectOf(requiredMember(object, assetsKey)))
        clip.assets.emplace(name, bytesFromBase64(value));
    const JSONValue::Array &referenceValues = arrayOf(requiredMember(object, referencesKey));
    clip.references.reserve(referenceValues.size());
    for (const JSONValue &value : referenceValues)
        clip.references.append(copiedReferenceFromJSON(value));
    return clip;
}

ElementClip ElementClip::fromJsonData(const QByteArray &bytes) {
    return fromJSON(JSONParser::parse(bytes));
}

} // namespace vorla
