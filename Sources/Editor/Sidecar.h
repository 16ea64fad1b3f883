#pragma once

#include "Editor/CanvasBackdrop.h"
#include "Editor/Reference.h"
#include "Shapes/ParametricShape.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <map>
#include <optional>

namespace vorla {

// The system's own files inside a bundle: reference images and the canvas backdrop, which are not part of
// the icon. One JSON file and one folder among the bundle's other files; earlier versions used other names,
// which are read and never written.
//
// A sidecar that cannot be read as a whole keeps its files byte for byte and stays read-only: its contents
// are empty and `isEditable()` is false. A readable one is written back as the bytes it was read from while
// its contents are unchanged (and it held no shape records of an earlier version), else afresh.
class Sidecar {
public:
    // Files by path; a folder file's name may hold "/" for its subfolders.
    using Files = std::map<QString, QByteArray>;

    static const QString jsonName;     // "com.drumwettle.vorla.json"
    static const QString folderPrefix; // "com.drumwettle.vorla/"

    struct Contents {
        QList<Reference> references;
        // Folder files that some reference names as its image; every reference's image is a key.
        Files images;
        std::optional<CanvasBackdrop> backdrop;
        // Every other folder file, kept as it is.
        Files extras;

        // Pictures shared with the other side compare without being read.
        friend bool operator==(const Contents &, const Contents &);
    };

    // A drawn shape as an earlier version kept it beside its asset, with the digest of the SVG written for it.
    struct LegacyShape {
        ParametricShape shape;
        QString svg;

        friend bool operator==(const LegacyShape &, const LegacyShape &) = default;
    };

    // An editable sidecar without references, images, backdrop or extras.
    Sidecar() = default;
    // Moves every sidecar entry (under current or legacy names) out of the bundle's other files and reads them.
    explicit Sidecar(Files &otherFiles);

    // Adds the sidecar's entries to a bundle's other files. Throws EditorError::unwritableSidecar when the JSON
    // cannot be encoded; `otherFiles` may then hold some of the folder files and is to be discarded.
    void write(Files &otherFiles) const;

    bool isEditable() const { return m_decodedContents.has_value(); }
    const std::map<QString, LegacyShape> &legacyShapes() const { return m_legacy; }
    // Every sidecar file as it was taken out of the bundle, under its current name.
    const Files &files() const { return m_taken; }
    // The contents as read; none when the sidecar could not be read.
    const std::optional<Contents> &decoded() const { return m_decodedContents; }

    // Whether a folder file name stays inside the folder: relative, without empty, "." or ".." components.
    static bool isFolderFileName(const QString &name);

    // The editable state; the only part that changes after reading.
    Contents contents;

    friend bool operator==(const Sidecar &, const Sidecar &);

private:
    struct Decoded {
        Contents contents;
        std::map<QString, LegacyShape> legacyShapes;
    };
    static std::optional<Decoded> decode(const Files &files);
    QByteArray encodedJson() const;

    std::map<QString, LegacyShape> m_legacy;
    Files m_taken;
    std::optional<Contents> m_decodedContents;
};

} // namespace vorla
