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
                                const std::optional<QString> &path, const std::optional<Volume> &linkWas) {
    DiskAccess::asking("BundleHandle::open");
    BundleHandle bundle;
    bundle.m_location = location;
    bundle.m_bundle = HoldingFolder::of(location);
    if (bundle.m_bundle.folder.valid())
        bundle.m_volume = Volume::ofFolder(bundle.m_bundle.folder.get());
    bundle.m_disk = diskWhereabouts(bundle.m_volume, was);
    if (path && *path != location) {
        bundle.m_link = true;
        bundle.m_linkHolder = HoldingFolder::of(*path);
        if (bundle.m_linkHolder.folder.valid())
            bundle.m_linkVolume = Volume::ofFolder(bundle.m_linkHolder.folder.get());
        // What is renamed, moved and trashed is the link: the disk of its folder is the one those act on.
        if (bundle.m_disk == SaveChecks::Whereabouts::here)
            bundle.m_disk = diskWhereabouts(bundle.m_linkVolume, linkWas);
    }
    return bundle;
}

SaveChecks::Whereabouts BundleHandle::whereabouts() {
    if (m_disk != SaveChecks::Whereabouts::here)
        return m_disk;
    // A save ended between the two renames that stand in for an exchange left the bundle beside its name: it is put
    // back, and then compared with what the document knows like any bundle on disk.
    if (!status() && m_bundle.folder.valid())
        StagingCopies::recover(m_bundle.folder.get(), m_bundle.name);
    return status() ? SaveChecks::Whereabouts::here : SaveChecks::Whereabouts::missing;
}

std::optional<struct stat> BundleHandle::status() const {
    return statusAt(m_bundle.folder.get(), m_bundle.name);
}

FileTreeFingerprint BundleHandle::fingerprint() const {
    return FileTreeFingerprint::of(m_bundle.folder.get(), m_bundle.name, m_volume);
}

TreeAttributes BundleHandle::attributes() const {
    return TreeAttributes::of(m_bundle.folder.get(), m_bundle.name);
}

FileWrapper BundleHandle::read() const {
    if (!m_bundle.folder.valid())
        throw FileWrapperError::ofRead(m_location, qt_error_string(m_bundle.error));
    return FileWrapper::fromFolder(m_bundle.folder.get(), m_bundle.name, m_location);
}

std::optional<QString> BundleHandle::spelledOnDisk() const {
    const std::optional<struct stat> found = status();
    if (!found)
        return std::nullopt;
    const std::optional<QByteArray> listed = listedName(m_bundle.folder.get(), m_bundle.path, m_bundle.name, *found);
    if (!listed || *listed == m_bundle.name)
        return std::nullopt;
    return FileName::absolute(m_bundle.path + u'/' + FileName::decode(*listed));
}

std::optional<QString> BundleHandle::denial() const {
    // A folder that could not be opened holds nothing to deny: the write says why it fails.
    if (!m_bundle.folder.valid())
        return std::nullopt;
    return SaveChecks::denial(m_bundle.folder.get(), m_bundle.name);
}

void BundleHandle::holdAgainstOtherWriters(const std::function<void()> &waiting) {
    if (m_bundle.folder.valid())
        m_writerLock = WriterLock::take(m_bundle.folder.get(), m_bundle.name, waiting);
}

FileTreeFingerprint BundleHandle::write(const FileWrapper &tree, const QByteArray &marker,
                                        FileWrapper::Previous previous,
                                        const std::optional<QString> &spelledOnDisk) const {
    const QString path = spelledOnDisk.value_or(m_location);
    if (!m_bundle.folder.valid())
        throw FileWrapperError::ofWrite(path, qt_error_string(m_bundle.error));
    const QByteArray name =
        spelledOnDisk ? FileName::encode(spelledOnDisk->section(u'/', -1)).value_or(m_bundle.name) : m_bundle.name;
    return tree.write(m_bundle.folder.get(), name, path, marker, previous);
}

BundleHandle::Existing BundleHandle::existing(const QByteArray &name) const {
    const HoldingFolder &at = entry();
    // A dangling link is an item too.
    const std::optional<struct stat> target = statusAt(at.folder.get(), name);
    if (!target)
        return Existing::free;
    // As the folder lists them: on a disk that ignores case the name may be the entry's own spelled otherwise, which
    // its device and inode need not tell (FUSE numbers each spelling apart).
    const std::optional<struct stat> own = statusAt(at.folder.get(), at.name);
    if (!own)
        return Existing::otherItem;
    const std::optional<QByteArray> first = listedName(at.folder.get(), at.path, name, *target);
    const std::optional<QByteArray> second = listedName(at.folder.get(), at.path, at.name, *own);
    if (!first || !second)
        return Existing::otherItem;
    return *first == *second ? Existing::sameEntry : Existing::otherItem;
}

int BundleHandle::rename(const QByteArray &name, bool sameEntry) const {
    const HoldingFolder &at = entry();
    if (!at.folder.valid())
        return at.error;
    const std::optional<struct stat> status = statusAt(at.folder.get(), at.name);
    if (status && S_ISDIR(status->st_mode) && m_volume && !m_volume->keepsFoldersWhenRenamed())
        return ENOTSUP;
    int error = 0;
    if (sameEntry)
        // The entry's own other spelling is the only thing at the name: nothing else can be replaced.
        error = ::renameat(at.folder.get(), at.name.constData(), at.folder.get(), name.constData()) == 0 ? 0 : errno;
    else
        error = FileTree::moveWithoutReplacing(at.folder.get(), at.name, at.folder.get(), name);
    return error == ENOTEMPTY ? EEXIST : error;
}

BundleHandle::Moved BundleHandle::moveInto(const QString &folder, const std::optional<Volume> &chosen,
                                           const std::optional<FileTreeFingerprint> &known) const {
    const HoldingFolder &at = entry();
    Moved result;
    if (!at.folder.valid()) {
        result.moved.error = at.error;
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
    if (chosen && (!there || !there->isSameDiskInPlace(*chosen))) {
        result.notWhereChosen = true;
        result.volume = there;
        return result;
    }
    if (m_link) {
        // The link moves; the bundle it leads to stays where it is, on its disk.
        result.moved.error = FileTree::moveLink(at.folder.get(), at.name, target.get(), at.name);
        result.volume = m_volume;
        result.linkVolume = there;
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
    result.moved = FileTree::move(m_bundle.folder.get(), m_bundle.name, target.get(), m_bundle.name);
    if (result.moved.error != 0)
        return result;
    result.volume = there;
    if (unchanged)
        result.disk = FileTreeFingerprint::of(target.get(), m_bundle.name, there);
    return result;
}

std::optional<QString> BundleHandle::moveToTrash() const {
    const HoldingFolder &at = entry();
    if (!at.folder.valid())
        return qt_error_string(at.error);
    return Trash::moveToTrash(at.folder.get(), at.name);
}

} // namespace vorla
