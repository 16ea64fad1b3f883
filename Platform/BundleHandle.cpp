#include "Platform/BundleHandle.h"

#include "Platform/DiskAccess.h"
#include "Platform/FileName.h"
#include "Platform/FolderWalker.h"
#include "Platform/ListedPath.h"
#include "Platform/StagingCopies.h"
#include "Platform/Trash.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>

namespace vorla {
namespace {

// The folder holding the entry at the path, opened, with its path and the entry's name, all by their bytes (FileName);
// nothing opened where the path has no bytes to name it by.
struct Holder {
    QString folderPath;
    Descriptor folder{};
    QByteArray name;
    // Why the folder could not be opened (errno).
    int error = 0;
};

Holder holderOf(const QString &path) {
    const std::optional<QByteArray> native = FileName::encode(FileName::absolute(path));
    if (!native || native->isEmpty() || *native == "/") {
        Holder none;
        none.error = EINVAL;
        return none;
    }
    const qsizetype slash = native->lastIndexOf('/');
    const QByteArray folder = slash == 0 ? QByteArray("/") : native->left(slash);
    Descriptor opened(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int error = opened.valid() ? 0 : errno;
    return {FileName::decode(folder), std::move(opened), native->mid(slash + 1), error};
}

// Where the disk of a folder on `volume` is, for a bundle its document read or last wrote on `was`.
SaveChecks::Whereabouts diskWhereabouts(const std::optional<Volume> &volume, const std::optional<Volume> &was) {
    // Nothing to compare with: what is done there says why it fails, if it does.
    if (!was)
        return SaveChecks::Whereabouts::here;
    const auto another = [&was](const Volume &there) {
        return there.isCertainlyAnotherDisk(*was) ? SaveChecks::Whereabouts::anotherDisk
                                                  : SaveChecks::Whereabouts::perhapsAnotherDisk;
    };
    if (!volume || volume->mountPoint != was->mountPoint) {
        // Its folder is gone with its disk, or was never on the disk mounted in its disk's place. The mount point is
        // looked at only to tell the user which: nothing is done there.
        const std::optional<Volume> there = Volume::of(was->mountPoint);
        return there && there->mountPoint == was->mountPoint && !there->isSameDisk(*was)
                   ? another(*there)
                   : SaveChecks::Whereabouts::missing;
    }
    // A disk known only by its device's name and mounted again may be another stick put in that device.
    if (!volume->isSameDisk(*was))
        return another(*volume);
    return SaveChecks::Whereabouts::here;
}

std::optional<struct stat> statusAt(int folder, const QByteArray &name) {
    struct stat status;
    if (folder < 0 || ::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return status;
}

// The entry `name` of the folder as the folder lists it (ListedPath::entryIn); none where it cannot be told.
std::optional<QByteArray> listedName(int folder, const QString &folderPath, const QByteArray &name,
                                     const struct stat &status) {
    const FolderWalker listing = FolderWalker::open(folder, ".");
    if (!listing.isOpen())
        return std::nullopt;
    return ListedPath::entryIn(listing, FileName::encode(folderPath).value_or(QByteArray()), name, status);
}

} // namespace

BundleHandle BundleHandle::open(const QString &location, const std::optional<Volume> &was,
                                const std::optional<QString> &path) {
    DiskAccess::asking("BundleHandle::open");
    BundleHandle bundle;
    bundle.m_location = location;
    Holder holder = holderOf(location);
    bundle.m_folderPath = holder.folderPath;
    bundle.m_folder = std::move(holder.folder);
    bundle.m_folderError = bundle.m_folder.valid() ? 0 : holder.error;
    bundle.m_name = holder.name;
    if (path && *path != location) {
        Holder link = holderOf(*path);
        bundle.m_link = true;
        bundle.m_linkPath = *path;
        bundle.m_linkFolderPath = link.folderPath;
        bundle.m_linkFolder = std::move(link.folder);
        bundle.m_linkFolderError = link.error;
        bundle.m_linkName = link.name;
    }
    if (bundle.m_folder.valid())
        bundle.m_volume = Volume::ofFolder(bundle.m_folder.get());
    bundle.m_disk = diskWhereabouts(bundle.m_volume, was);
    return bundle;
}

SaveChecks::Whereabouts BundleHandle::whereabouts() {
    if (m_disk != SaveChecks::Whereabouts::here)
        return m_disk;
    // A save ended between the two renames that stand in for an exchange left the bundle beside its name: it is put
    // back, and then compared with what the document knows like any bundle on disk.
    if (!status() && m_folder.valid())
        StagingCopies::recover(m_folder.get(), m_name);
    return status() ? SaveChecks::Whereabouts::here : SaveChecks::Whereabouts::missing;
}

std::optional<struct stat> BundleHandle::status() const {
    return statusAt(m_folder.get(), m_name);
}

FileTreeFingerprint BundleHandle::fingerprint() const {
    return FileTreeFingerprint::of(m_folder.get(), m_name, m_volume);
}

FileWrapper BundleHandle::read() const {
    if (!m_folder.valid())
        throw FileWrapperError::ofRead(m_location, qt_error_string(m_folderError));
    return FileWrapper::fromFolder(m_folder.get(), m_name, m_location);
}

std::optional<QString> BundleHandle::spelledOnDisk() const {
    const std::optional<struct stat> found = status();
    if (!found)
        return std::nullopt;
    const std::optional<QByteArray> listed = listedName(m_folder.get(), m_folderPath, m_name, *found);
    if (!listed || *listed == m_name)
        return std::nullopt;
    return FileName::absolute(m_folderPath + u'/' + FileName::decode(*listed));
}

std::optional<QString> BundleHandle::denial() const {
    // A folder that could not be opened holds nothing to deny: the write says why it fails.
    if (!m_folder.valid())
        return std::nullopt;
    return SaveChecks::denial(m_folder.get(), m_name);
}

FileTreeFingerprint BundleHandle::write(const FileWrapper &tree, const QByteArray &marker,
                                        FileWrapper::Previous previous,
                                        const std::optional<QString> &spelledOnDisk) const {
    const QString path = spelledOnDisk.value_or(m_location);
    if (!m_folder.valid())
        throw FileWrapperError::ofWrite(path, qt_error_string(m_folderError));
    const QByteArray name =
        spelledOnDisk ? FileName::encode(spelledOnDisk->section(u'/', -1)).value_or(m_name) : m_name;
    return tree.write(m_folder.get(), name, path, marker, previous);
}

BundleHandle::Existing BundleHandle::existing(const QByteArray &name) const {
    // A dangling link is an item too.
    const std::optional<struct stat> target = statusAt(entryFolder(), name);
    if (!target)
        return Existing::free;
    // As the folder lists them: on a disk that ignores case the name may be the entry's own spelled otherwise, which
    // its device and inode need not tell (FUSE numbers each spelling apart).
    const std::optional<struct stat> own = statusAt(entryFolder(), entryName());
    if (!own)
        return Existing::otherItem;
    const std::optional<QByteArray> first = listedName(entryFolder(), entryFolderPath(), name, *target);
    const std::optional<QByteArray> second = listedName(entryFolder(), entryFolderPath(), entryName(), *own);
    if (!first || !second)
        return Existing::otherItem;
    return *first == *second ? Existing::sameEntry : Existing::otherItem;
}

int BundleHandle::rename(const QByteArray &name, bool sameEntry) const {
    if (entryFolder() < 0)
        return entryFolderError();
    const std::optional<struct stat> entry = statusAt(entryFolder(), entryName());
    if (entry && S_ISDIR(entry->st_mode) && m_volume && !m_volume->keepsFoldersWhenRenamed())
        return ENOTSUP;
    int error = 0;
    if (sameEntry)
        // The entry's own other spelling is the only thing at the name: nothing else can be replaced.
        error = ::renameat(entryFolder(), entryName().constData(), entryFolder(), name.constData()) == 0 ? 0 : errno;
    else
        error = FileTree::moveWithoutReplacing(entryFolder(), entryName(), entryFolder(), name);
    return error == ENOTEMPTY ? EEXIST : error;
}

BundleHandle::Moved BundleHandle::moveInto(const QString &folder, const std::optional<Volume> &chosen,
                                           const std::optional<FileTreeFingerprint> &known) const {
    Moved result;
    if (entryFolder() < 0) {
        result.moved.error = entryFolderError();
        return result;
    }
    const std::optional<QByteArray> native = FileName::encode(folder);
    const Descriptor target(native ? ::open(native->constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
    if (!target.valid()) {
        result.moved.error = native ? errno : EINVAL;
        return result;
    }
    // The folder chosen is opened by its path: another disk mounted there since the user chose it is not where they
    // chose to move the bundle.
    const std::optional<Volume> there = Volume::ofFolder(target.get());
    if (chosen && (!there || there->mountPoint != chosen->mountPoint || !there->isSameDisk(*chosen))) {
        result.notWhereChosen = true;
        return result;
    }
    if (m_link) {
        // The link moves; the bundle it leads to stays where it is, on its disk.
        result.moved.error = FileTree::moveLink(entryFolder(), entryName(), target.get(), entryName());
        result.volume = m_volume;
        return result;
    }
    const std::optional<struct stat> entry = status();
    // Moved by a rename, a folder on such a disk would come out empty.
    if (entry && S_ISDIR(entry->st_mode) &&
        ((m_volume && !m_volume->keepsFoldersWhenRenamed()) || (there && !there->keepsFoldersWhenRenamed()))) {
        result.moved.error = ENOTSUP;
        return result;
    }
    // Whether the bundle was as the document knows it is known only before: after, a change made meanwhile must still
    // be asked about at the next save.
    const bool unchanged = known && fingerprint() == *known;
    result.moved = FileTree::move(m_folder.get(), m_name, target.get(), m_name);
    if (result.moved.error != 0)
        return result;
    result.volume = there;
    if (unchanged)
        result.disk = FileTreeFingerprint::of(target.get(), m_name, there);
    return result;
}

std::optional<QString> BundleHandle::moveToTrash() const {
    if (entryFolder() < 0)
        return qt_error_string(entryFolderError());
    return Trash::moveToTrash(entryFolder(), entryName(), entryPath());
}

} // namespace vorla
