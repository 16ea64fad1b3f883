#pragma once

#include "IconFormat/AssetName.h"
#include "IconFormat/IconDocument.h"
#include "Platform/BundleHandle.h"
#include "Platform/FileWrapper.h"
#include "Platform/TreeWriter.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace vorla {

// A `.icon` bundle in memory: the document of "icon.json", the artwork files directly inside "Assets" by
// name, and every other regular file by its "/"-separated path from the bundle root (files nested deeper in
// "Assets" included). Files are never interpreted beyond "icon.json" and come back out byte for byte.
//
// Invariants: no key of otherFiles is "icon.json"; assets holds only files directly inside "Assets".
// A bundle read from a file wrapper remembers the document and bytes it was read from, and saves those very
// bytes while its document stays equal to the one read. Bytes are shared between copies, never copied.
class IconBundle {
public:
    IconBundle(const IconDocument &document, const std::map<AssetName, QByteArray> &assets,
               const std::map<QString, QByteArray> &otherFiles);

    // Throws IconFormatError: notABundle, missingDocument or malformedDocument.
    static IconBundle fromFileWrapper(const FileWrapper &wrapper);
    // Reads the folder at the path, every file at once. Throws IconFormatError: fileSystem (a file or
    // folder inside it that cannot be read included), or an error of fromFileWrapper.
    static IconBundle fromContentsOf(const QString &path);
    // The same for the bundle as its folder was opened once: another disk mounted over its path since is not read.
    static IconBundle fromContentsOf(const BundleHandle &bundle);

    // The "icon.json" bytes to save: the bytes read while the document is unchanged, else freshly encoded.
    // Throws IconFormatError::unencodableDocument.
    QByteArray documentJSON() const;
    // The whole bundle as a folder tree, built anew. Throws IconFormatError: unencodableDocument, or fileSystem
    // for an asset name or file path with a component that is not a plain file name (empty, "." or "..").
    FileWrapper fileWrapper() const;
    // Replaces what is at the path with the bundle, atomically: only a bundle (a folder holding "icon.json"), an
    // empty folder or nothing. Throws IconFormatError: unencodableDocument or fileSystem (also for anything else
    // there); on failure the destination is as it was, unless the error names where its previous version is kept.
    // Gives the fingerprint of what it wrote. The bundle it replaces goes as `previous` says.
    FileTreeFingerprint write(const QString &path,
                              FileWrapper::Previous previous = FileWrapper::Previous::remove) const;
    // The same, written by a helper process of its own (TreeWriter), which a disk that stops answering mid-write holds
    // instead of this process: the document's saves.
    FileTreeFingerprint writeApart(const QString &path,
                                   FileWrapper::Previous previous = FileWrapper::Previous::remove) const;
    // The same, the helper first checking the place as `checks` say, in the write's turn (TreeWriter::writeChecked):
    // the document's saves.
    TreeWriter::Checked writeApart(const QString &path, FileWrapper::Previous previous, const SaveChecks::Rules &checks,
                                   WriteTurn turn) const;

    IconDocument document;
    std::map<AssetName, QByteArray> assets;
    std::map<QString, QByteArray> otherFiles;

    // Compares the document, the assets and the other files; not where the bundle came from.
    friend bool operator==(const IconBundle &a, const IconBundle &b);

private:
    // The bundle in the tree that `read` gives, a failure to read it as IconFormatError::fileSystem.
    static IconBundle fromTreeRead(const std::function<FileWrapper()> &read);
    template <typename Write> auto written(Write write) const;

    struct Original {
        IconDocument document;
        QByteArray bytes;
    };

    std::optional<Original> m_original;
};

} // namespace vorla
