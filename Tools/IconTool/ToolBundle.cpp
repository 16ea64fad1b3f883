/*
 * Turns a bundle's folder into the document and artwork bytes that get drawn, and settles which
 * size each artwork has in the layout. The folder is opened once and its descriptor serves the
 * later lookups, so replacing the path midway cannot mix two bundles. The document is decoded
 * first, because its layers decide which artwork is loaded. A failure with the folder or the
 * document throws, while a failure with one artwork merely leaves it out. The stated copies come
 * from a separate file and are joined with the bundle only when the sizes are worked out.
 */
#include "Tools/IconTool/ToolBundle.h"

#include "Tools/IconTool/IconToolError.h"

#include "Editor/ElementClip.h"
#include "Editor/SpecializableEditing.h"
#include "IconFormat/IconFormatError.h"
#include "Platform/FileContents.h"
#include "Platform/Raster.h"
#include "Rendering/ScaledPictures.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <set>
#include <variant>

namespace vorla {

namespace {

// An open folder descriptor, so that every file is looked up inside the very folder that was checked.
struct Folder {
    // Takes ownership of an open descriptor. Copying is deleted because two owners would close the
    // same number twice, the second time perhaps hitting a file opened since.
    explicit Folder(int fd) : fd(fd) {}
    ~Folder() { ::close(fd); }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    int fd;
};

// "icon.json" files are a few kilobytes; anything near this is not one.
constexpr qint64 maximumDocumentSize = 64LL * 1024 * 1024;

// Gives -1 when the name is absent, is a symbolic link or is no folder; a non-negative result is
// the caller's to close.
int openFolderIn(int parent, const char *name) {
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The file's bytes when it is a regular file of at most `limit` bytes, else an error text.
std::variant<QByteArray, QString> readRegularFile(int folder, const QByteArray &name, qint64 limit) {
    const FileContents file = FileContents::read(folder, name, limit, FileContents::Links::refuse);
    switch (file.status()) {
    case FileContents::Status::read:
        return *file.bytes();
    case FileContents::Status::absent:
        return QString::fromLocal8Bit(std::strerror(ENOENT));
    case FileContents::Status::notRegularFile:
        return QStringLiteral("not a regular file");
    case FileContents::Status::tooLarge:
        return QStringLiteral("larger than %1 bytes").arg(limit);
    case FileContents::Status::failed:
        break;
    }
    return file.systemText();
}

// Only the format's own error is rephrased; anything else, such as a failed allocation, passes
// through to the caller.
IconDocument decodedDocument(const QByteArray &json) {
    try {
        return IconDocument::fromJsonData(json);
    } catch (const IconFormatError &error) {
        throw IconToolError(IconToolError::Case::bundle,
                            QStringLiteral("icon.json cannot be read: ") + QString::fromUtf8(error.what()));
    }
}

// Every image name a layer gives for any appearance, each once.
std::set<AssetName> namedArtwork(const IconDocument &document) {
    // The set matters when layers share a picture: two layers naming the same file cause one read,
    // not two.
    std::set<AssetName> names;
    for (const IconGroup &group : document.groups) {
        for (const IconLayer &layer : group.layers) {
            if (!layer.imageName)
                continue;
            for (const AssetName &name : allValues(*layer.imageName))
                names.insert(name);
        }
    }
    return names;
}

} // namespace

IconBundle ToolBundle::read(const QString &path) {
    // Throws every time, so the code after a call to it can rely on the check before it having
    // passed.
    const auto fail = [&](const QString &reason) {
        throw IconToolError(IconToolError::Case::bundle,
                            QStringLiteral("cannot read the bundle %1: %2").arg(path, reason));
    };
    const int bundleDescriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (bundleDescriptor < 0)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    const Folder bundleFolder(bundleDescriptor);

    auto json = readRegularFile(bundleFolder.fd, "icon.json", maximumDocumentSize);
    if (const QString *error = std::get_if<QString>(&json))
        fail(QStringLiteral("icon.json: ") + *error);
    // The error text has thrown above, so the variant surely holds the bytes here.
    const IconDocument document = decodedDocument(std::get<QByteArray>(json));

    // A bundle without artwork is still a bundle: its layers just draw nothing.
    std::map<AssetName, QByteArray> assets;
    const int assetsDescriptor = openFolderIn(bundleFolder.fd, "Assets");
    // A missing or refused folder leaves the map empty rather than ending the read.
    if (assetsDescriptor >= 0) {
        const Folder assetsFolder(assetsDescriptor);
        for (const AssetName &name : namedArtwork(document)) {
            if (!ElementClip::isPlainFileName(name.rawValue))
                continue;
            auto bytes = readRegularFile(assetsFolder.fd, QFile::encodeName(name.rawValue), Raster::maximumByteCount);
            // The bytes are moved out of the variant, which is why it isn't const; an error text
            // is dropped here without a word.
            if (QByteArray *read = std::get_if<QByteArray>(&bytes))
                assets.emplace(name, std::move(*read));
        }
    }
    return IconBundle(document, assets, {});
}

std::map<AssetName, ScaledPictures::Need> ToolBundle::statedCopies() {
    const QString path = qEnvironmentVariable(ScaledPictures::layoutsVariable);
    // An unset variable and an empty one count alike: there are no copies. Once a file is named,
    // however, failing to read it is an error, unlike unreadable artwork.
    if (path.isEmpty())
        return {};
    const FileContents file = FileContents::read(path, ScaledPictures::maximumLayoutsSize);
    if (!file.bytes())
        throw IconToolError(
            IconToolError::Case::bundle,
            QStringLiteral("cannot read the layouts of the pictures' copies %1: %2")
                .arg(path, file.status() == FileContents::Status::tooLarge
                               ? QStringLiteral("larger than %1 bytes").arg(ScaledPictures::maximumLayoutsSize)
                               : file.systemText()));
    return ScaledPictures::layouts(*file.bytes());
}

ArtworkSizes ToolBundle::artworkSizes(const IconBundle &bundle,
                                      const std::map<AssetName, ScaledPictures::Need> &copies) {
    // The qualification is needed: inside this method the bare name would find the method itself,
    // which takes two arguments, and not the free function.
    ArtworkSizes sizes = vorla::artworkSizes(bundle);
    for (const auto &[name, need] : copies) {
        // Statements about pictures whose bytes the bundle doesn't hold are passed over, so they
        // add no sizes.
        if (bundle.assets.count(name))
            sizes.insert(name, need.layoutSize);
    }
    return sizes;
}

} // namespace vorla
