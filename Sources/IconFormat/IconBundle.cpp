/*
 * Turns a folder tree into an icon bundle and back. Reading splits the tree into the document, the
 * files directly inside the assets folder, and everything else keyed by its path, and keeps the
 * document's bytes beside the parsed result. Writing merges the three into one map of paths,
 * builds a new tree from it and hands that to the chosen writer. Errors of the file layer leave
 * here as IconFormatError in both directions.
 */
#include "IconFormat/IconBundle.h"

#include "IconFormat/IconFormatError.h"
#include "IconFormat/SharedBytes.h"
#include "Platform/Signposter.h"
#include "Platform/TreeWriter.h"

namespace vorla {

namespace {

const QString documentName = QStringLiteral("icon.json");
const QString assetsName = QStringLiteral("Assets");

// Folders are not recorded themselves, so an empty folder disappears.
void collect(const FileWrapper &node, const QString &path, std::map<QString, QByteArray> &files) {
    if (node.isRegularFile()) {
        files.insert_or_assign(path, node.regularFileContents());
        return;
    }
    // The path so far has no trailing slash: starting from "Extra", a file x.txt in its folder b
    // is stored as "Extra/b/x.txt".
    for (const auto &[name, child] : node.fileWrappers())
        collect(child, path + QLatin1Char('/') + name, files);
}

// Tests a single name but reports the whole path, so that an entry deep in the tree can be found.
void requirePlainName(const QString &name, const QString &path) {
    if (!FileWrapper::isValidName(name))
        throw IconFormatError::fileSystem(QStringLiteral("\"%1\" is not a plain file name").arg(path));
}

// Paths are cut at their first "/": the part before names a folder, the rest is a path inside it. A folder
// replaces a file of the same name.
FileWrapper folderTree(const std::map<QString, QByteArray> &files, const QString &prefix) {
    // Collects each folder's files first, so that one recursive call builds the whole folder.
    // "Assets/a.svg" puts "a.svg" under "Assets", and the call for that folder gets the prefix
    // "Assets/", which serves error messages only.
    std::map<QString, std::map<QString, QByteArray>> folders;
    FileWrapper::Children children;
    for (const auto &[path, bytes] : files) {
        const qsizetype slash = path.indexOf(QLatin1Char('/'));
        const QString name = slash < 0 ? path : path.left(slash);
        requirePlainName(name, prefix + path);
        if (slash < 0)
            children.emplace(name, FileWrapper::regularFile(bytes));
        else
            folders[name].emplace(path.mid(slash + 1), bytes);
    }
    // Must run after the loop above: only then does a folder win over a file of the same name
    // whatever order the paths came in.
    for (const auto &[name, contents] : folders)
        children.insert_or_assign(name, folderTree(contents, prefix + name + QLatin1Char('/')));
    return FileWrapper::directory(std::move(children));
}

} // namespace

IconBundle::IconBundle(const IconDocument &document, const std::map<AssetName, QByteArray> &assets,
                       const std::map<QString, QByteArray> &otherFiles)
    : document(document), assets(assets), otherFiles(otherFiles) {}

IconBundle IconBundle::fromFileWrapper(const FileWrapper &wrapper) {
    if (!wrapper.isDirectory())
        throw IconFormatError::notABundle();
    const FileWrapper::Children &children = wrapper.fileWrappers();
    const auto json = children.find(documentName);
    // A folder that carries the document's name counts as a missing document.
    if (json == children.end() || !json->second.isRegularFile())
        throw IconFormatError::missingDocument();

    std::map<AssetName, QByteArray> assets;
    std::map<QString, QByteArray> otherFiles;
    for (const auto &[name, child] : children) {
        if (name == documentName)
            continue;
        // A regular file named "Assets" fails this test and is kept among the other files.
        if (name == assetsName && child.isDirectory()) {
            for (const auto &[assetName, asset] : child.fileWrappers()) {
                // Assets are flat. A subfolder's files go to the other files under their full
                // path, such as "Assets/sub/a.svg", and fileWrapper puts them back in the same
                // place.
                if (asset.isRegularFile())
                    assets.emplace(AssetName(assetName), asset.regularFileContents());
                else
                    collect(asset, assetsName + QLatin1Char('/') + assetName, otherFiles);
            }
        } else {
            collect(child, name, otherFiles);
        }
    }

    const QByteArray bytes = json->second.regularFileContents();
    IconBundle bundle(IconDocument::fromJsonData(bytes), assets, otherFiles);
    // Pairs the bytes with the document as parsed, so documentJSON can later tell whether it has
    // changed.
    bundle.m_original = Original{bundle.document, bytes};
    return bundle;
}

IconBundle IconBundle::fromContentsOf(const QString &path) {
    return fromTreeRead([&path] { return FileWrapper::fromPath(path); });
}

IconBundle IconBundle::fromContentsOf(const BundleHandle &bundle) {
    return fromTreeRead([&bundle] { return bundle.read(); });
}

IconBundle IconBundle::fromTreeRead(const std::function<FileWrapper()> &read) {
    const auto interval = IconDocument::signposter().beginInterval(QStringLiteral("Read bundle"));
    FileWrapper wrapper;
    // Only the read is inside the try; errors about the bundle's content, raised by
    // fromFileWrapper, pass through unchanged.
    try {
        wrapper = read();
    } catch (const FileWrapperError &error) {
        throw IconFormatError::fileSystem(error.text());
    }
    return fromFileWrapper(wrapper);
}

QByteArray IconBundle::documentJSON() const {
    // An unchanged document is written back byte for byte, keeping its formatting. This compares
    // values, so an edit that was undone also gets the original bytes; any other change encodes
    // the document anew.
    if (m_original && m_original->document == document)
        return m_original->bytes;
    return document.jsonData();
}

FileWrapper IconBundle::fileWrapper() const {
    std::map<QString, QByteArray> files = otherFiles;
    for (const auto &[name, bytes] : assets) {
        // Asset names are tested whole, before joining: folderTree sees only the parts between
        // slashes and would take "a/b.svg" for a file in a folder a.
        requirePlainName(name.rawValue, assetsName + QLatin1Char('/') + name.rawValue);
        files.insert_or_assign(assetsName + QLatin1Char('/') + name.rawValue, bytes);
    }
    // Added last and with replacement, so the document wins over another file stored under its
    // name.
    files.insert_or_assign(documentName, documentJSON());
    return folderTree(files, QString());
}

// Shared frame of the write methods, which differ only in the callback. The return type is
// deduced, so this definition has to stand above its callers.
template <typename Write> auto IconBundle::written(Write write) const {
    const auto interval = IconDocument::signposter().beginInterval(QStringLiteral("Write bundle"));
    const FileWrapper wrapper = fileWrapper();
    try {
        // Only a bundle, or an empty folder, is replaced: never a folder of other files a name or link led to.
        return write(wrapper, documentName.toUtf8());
    } catch (const FileWrapperError &error) {
        // Passes on whether the new version was kept, which the error text alone would not tell
        // the caller in a usable form.
        throw IconFormatError::fileSystem(error.text(), error.newVersionKept());
    }
}

FileTreeFingerprint IconBundle::write(const QString &path, FileWrapper::Previous previous) const {
    return written(
        [&](const FileWrapper &tree, const QByteArray &marker) { return tree.write(path, marker, previous); });
}

FileTreeFingerprint IconBundle::writeApart(const QString &path, FileWrapper::Previous previous) const {
    return written([&](const FileWrapper &tree, const QByteArray &marker) {
        return TreeWriter::write(tree, path, marker, previous);
    });
}

TreeWriter::Checked IconBundle::writeApart(const QString &path, FileWrapper::Previous previous,
                                           const SaveChecks::Rules &checks, WriteTurn turn) const {
    return written([&](const FileWrapper &tree, const QByteArray &marker) {
        // The turn is moved out of the parameter, so the callback may run only once; written calls
        // it exactly once, before returning, which also keeps the captured references valid.
        return TreeWriter::writeChecked(tree, path, marker, previous, checks, std::move(turn));
    });
}

bool operator==(const IconBundle &a, const IconBundle &b) {
    // The remembered original bytes are left out: a bundle read from disk can equal one built in
    // memory, though their documentJSON may differ in formatting.
    return a.document == b.document && sameFiles(a.assets, b.assets) && sameFiles(a.otherFiles, b.otherFiles);
}

} // namespace vorla
