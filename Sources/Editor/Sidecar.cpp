/*
 * Takes the sidecar's entries out of a bundle's other files, decodes them, and puts them back on
 * saving. The constructor moves the entries into m_taken under current names and keeps two copies
 * of the decoded contents: one to edit and one as the baseline. write() compares the two to choose
 * between returning the taken bytes and encoding afresh. Decoding is all or nothing: one bad
 * record, or one reference without its image file, makes the whole sidecar unreadable, and its
 * bytes are then carried through.
 */
#include "Editor/Sidecar.h"

#include "Editor/EditorError.h"
#include "IconFormat/DecodingError.h"
#include "IconFormat/JSONParser.h"
#include "IconFormat/JSONWriter.h"
#include "IconFormat/ObjectReader.h"
#include "IconFormat/ObjectWriter.h"
#include "IconFormat/SharedBytes.h"
#include "Platform/FileWrapper.h"

#include <QSet>

#include <algorithm>

namespace vorla {

const QString Sidecar::jsonName = QStringLiteral("com.drumwettle.vorla.json");
const QString Sidecar::folderPrefix = QStringLiteral("com.drumwettle.vorla/");

namespace {

const QString legacyJsonName = QStringLiteral("com.drumwettle.plumtor.json");
const QString legacyFolderPrefix = QStringLiteral("com.drumwettle.plumtor/");

struct CurrentName {
    QString name;
    bool renamed;
};

CurrentName currentName(const QString &name) {
    if (name == legacyJsonName)
        return {Sidecar::jsonName, true};
    // Only the prefix is exchanged, so subfolders and file names below it carry over.
    if (name.startsWith(legacyFolderPrefix))
        return {Sidecar::folderPrefix + name.mid(legacyFolderPrefix.size()), true};
    return {name, false};
}

// Expects a name already mapped by currentName(); a legacy name would not match.
bool belongsToSidecar(const QString &currentName) {
    return currentName == Sidecar::jsonName || currentName.startsWith(Sidecar::folderPrefix);
}

// The sidecar file's own record of a reference: the frame as four numbers, every key required.
Reference referenceFromRecord(const JSONValue &json) {
    ObjectReader reader(json);
    Reference reference;
    reference.name = reader.decodeRequired<QString>(QStringLiteral("name"));
    reference.image = reader.decodeRequired<QString>(QStringLiteral("image"));
    const double x = reader.decodeRequired<double>(QStringLiteral("x"));
    const double y = reader.decodeRequired<double>(QStringLiteral("y"));
    const double width = reader.decodeRequired<double>(QStringLiteral("width"));
    const double height = reader.decodeRequired<double>(QStringLiteral("height"));
    reference.frame = QRectF(x, y, width, height);
    reference.opacity = reader.decodeRequired<double>(QStringLiteral("opacity"));
    reference.isHidden = reader.decodeRequired<bool>(QStringLiteral("hidden"));
    reference.isLocked = reader.decodeRequired<bool>(QStringLiteral("locked"));
    return reference;
}

JSONValue recordOfReference(const Reference &reference) {
    // Normalizing gives the record a non-negative size: x 10 with width -4 is stored as x 6 with
    // width 4.
    const QRectF frame = reference.frame.normalized();
    ObjectWriter writer;
    writer.encode(reference.name, QStringLiteral("name"));
    writer.encode(reference.image, QStringLiteral("image"));
    writer.encode(frame.x(), QStringLiteral("x"));
    writer.encode(frame.y(), QStringLiteral("y"));
    writer.encode(frame.width(), QStringLiteral("width"));
    writer.encode(frame.height(), QStringLiteral("height"));
    writer.encode(reference.opacity, QStringLiteral("opacity"));
    writer.encode(reference.isHidden, QStringLiteral("hidden"));
    writer.encode(reference.isLocked, QStringLiteral("locked"));
    return writer.result();
}

Sidecar::LegacyShape legacyShapeFromJson(const JSONValue &json) {
    ObjectReader reader(json);
    ParametricShape shape = reader.decodeRequired<ParametricShape>(QStringLiteral("shape"));
    return {std::move(shape), reader.decodeRequired<QString>(QStringLiteral("svg"))};
}

} // namespace

bool Sidecar::isFolderFileName(const QString &name) {
    // Splitting keeps empty parts, so "/a" presents an empty component to the check instead of
    // passing as "a".
    const QList<QStringView> components = QStringView(name).split(u'/');
    return std::all_of(components.cbegin(), components.cend(), FileWrapper::isValidName);
}

Sidecar::Sidecar(Files &otherFiles) {
    for (auto entry = otherFiles.begin(); entry != otherFiles.end();) {
        const auto [name, renamed] = currentName(entry->first);
        if (!belongsToSidecar(name)) {
            ++entry;
            continue;
        }
        // A file under the current name wins over its legacy twin, whichever comes first.
        if (!renamed || !m_taken.contains(name))
            m_taken.insert_or_assign(name, entry->second);
        // Erased even when its bytes lost to a twin, so no sidecar entry stays behind; erase()
        // gives the next position, hence no increment.
        entry = otherFiles.erase(entry);
    }
    // On failure the contents stay empty and no baseline is set, which is what makes write()
    // return the taken bytes.
    if (auto read = decode(m_taken)) {
        contents = read->contents;
        m_decodedContents = read->contents;
        m_legacy = std::move(read->legacyShapes);
    }
}

std::optional<Sidecar::Decoded> Sidecar::decode(const Files &files) {
    Files folder;
    for (const auto &[name, bytes] : files) {
        if (name.startsWith(folderPrefix))
            folder.emplace(name.mid(folderPrefix.size()), bytes);
    }
    const auto json = files.find(jsonName);
    // Without the JSON file nothing can name an image, so each folder file counts as an extra; the
    // sidecar is still readable, even with no files at all.
    if (json == files.end())
        return Decoded{Contents{{}, {}, std::nullopt, folder}, {}};

    Decoded result;
    try {
        ObjectReader reader(JSONParser::parse(json->second));
        const double version = reader.decodeRequired<double>(QStringLiteral("version"));
        // Another version number, such as 3, leaves the sidecar unreadable rather than half
        // understood.
        if (version != 1 && version != 2)
            return std::nullopt;
        const auto records = reader.decodeRequired<QList<JSONValue>>(QStringLiteral("references"));
        for (const JSONValue &record : records)
            result.contents.references.append(referenceFromRecord(record));
        if (const auto shapes = reader.decodeStrict<JSONValue>(QStringLiteral("shapes")); shapes && !shapes->isNull()) {
            const JSONValue::Object *object = shapes->objectValue();
            if (!object)
                return std::nullopt;
            for (const auto &[asset, record] : *object)
                result.legacyShapes.insert_or_assign(asset, legacyShapeFromJson(record));
        }
        result.contents.backdrop = reader.decode<CanvasBackdrop>(QStringLiteral("backdrop"));
    } catch (const DecodingError &) {
        return std::nullopt;
    }

    // An image name must be a path inside the folder and have its file there. Several references
    // may give the same name, which the set holds once.
    QSet<QString> named;
    for (const Reference &reference : result.contents.references) {
        if (!isFolderFileName(reference.image) || !folder.contains(reference.image))
            return std::nullopt;
        named.insert(reference.image);
    }
    // With files a.png and b.png and one reference naming a.png, a.png goes to images and b.png to
    // extras.
    for (const auto &[name, bytes] : folder)
        (named.contains(name) ? result.contents.images : result.contents.extras).emplace(name, bytes);
    return result;
}

void Sidecar::write(Files &otherFiles) const {
    // Legacy shapes force a fresh write even with unchanged contents. The fresh JSON has no shape
    // records, so a caller that needs them must take them from legacyShapes().
    if (!m_decodedContents || (contents == *m_decodedContents && m_legacy.empty())) {
        for (const auto &[name, bytes] : m_taken)
            otherFiles.insert_or_assign(name, bytes);
        return;
    }
    for (const auto &[name, bytes] : contents.extras)
        otherFiles.insert_or_assign(folderPrefix + name, bytes);
    // With neither references nor a backdrop there is nothing to record, so no JSON is written and
    // images left in the contents are dropped too. Extras are already in place by then.
    if (contents.references.isEmpty() && !contents.backdrop)
        return;
    for (const auto &[name, bytes] : contents.images)
        otherFiles.insert_or_assign(folderPrefix + name, bytes);
    otherFiles.insert_or_assign(jsonName, encodedJson());
}

QByteArray Sidecar::encodedJson() const {
    JSONValue::Array records;
    for (const Reference &reference : contents.references)
        records.append(recordOfReference(reference));
    ObjectWriter writer;
    // Written as 1 whichever accepted version was read; decode() takes 1 and 2.
    writer.encode(1.0, QStringLiteral("version"));
    writer.encode(JSONValue(std::move(records)), QStringLiteral("references"));
    writer.encode(contents.backdrop, QStringLiteral("backdrop"));
    try {
        return JSONWriter::write(writer.result());
    } catch (const EncodingError &) {
        throw EditorError::unwritableSidecar();
    }
}

bool operator==(const Sidecar::Contents &a, const Sidecar::Contents &b) {
    return a.references == b.references && a.backdrop == b.backdrop && sameFiles(a.images, b.images) &&
           sameFiles(a.extras, b.extras);
}

// Equal contents are not enough: the baseline, legacy shapes and taken bytes decide what write()
// puts out, so they count as well.
bool operator==(const Sidecar &a, const Sidecar &b) {
    return a.contents == b.contents && a.m_decodedContents == b.m_decodedContents && a.m_legacy == b.m_legacy &&
           sameFiles(a.m_taken, b.m_taken);
}

} // namespace vorla
