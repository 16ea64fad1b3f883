/*
 * Reads one folder into a list of entries, each with its kind and, where a status was obtained,
 * its size and modification time. read() takes the mount table first, then opens the folder and
 * asks each entry's status through that descriptor, without following links. Links come back
 * marked but otherwise undescribed, and resolved() follows them in a copy of the listing. Both
 * reach the disk for opening and status through a shared, replaceable pair of functions guarded by
 * a mutex.
 */
#include "Platform/FolderListing.h"

#include "Platform/DiskAccess.h"
#include "Platform/FileName.h"
#include "Platform/Volume.h"

#include <QSet>

#include <cerrno>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace vorla {

namespace {

std::mutex &stepsLock() {
    static std::mutex lock;
    return lock;
}

// Call with stepsLock() held: the reference is to the shared object that replaceSteps() changes.
FolderListing::Steps &currentSteps() {
    static FolderListing::Steps steps{
        [](const QString &folder) {
            const std::optional<QByteArray> native = FileName::encode(folder);
            if (!native || native->isEmpty()) {
                // The caller takes the reason for a failure from errno, so a path rejected before
                // any system call has to set it too.
                errno = ENOENT;
                return -1;
            }
            return ::open(native->constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        },
        [](int folder, const QByteArray &name, const QString &, int flags, struct stat &status) {
            return ::fstatat(folder, name.constData(), &status, flags);
        },
    };
    return steps;
}

FolderListing::Kind kindOf(const struct stat &status) {
    if (S_ISDIR(status.st_mode))
        return FolderListing::Kind::folder;
    if (S_ISREG(status.st_mode))
        return FolderListing::Kind::file;
    return FolderListing::Kind::other;
}

QString entryPath(const QString &folder, const QString &name) {
    // The root already ends in a slash: "/" and "usr" give "/usr", not "//usr", which would miss
    // the exact comparison in mountAt().
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The disk mounted at the path: of the mounts there, the last, which covers the others.
std::optional<Volume> mountAt(const QList<Volume> &mounts, const QString &path) {
    for (auto mount = mounts.crbegin(); mount != mounts.crend(); ++mount)
        if (mount->mountPoint == path)
            return Volume::asMounted(*mount);
    return std::nullopt;
}

} // namespace

FolderListing::Steps FolderListing::steps() {
    // Returns a copy, so the lock is not held during disk calls that may block.
    const std::lock_guard guard(stepsLock());
    return currentSteps();
}

FolderListing::Steps FolderListing::replaceSteps(Steps steps) {
    const std::lock_guard guard(stepsLock());
    // Hands back the previous steps, so that a caller can restore them.
    return std::exchange(currentSteps(), std::move(steps));
}

FolderListing FolderListing::read(const QString &folder) {
    DiskAccess::asking("FolderListing::read");
    const Steps asked = steps();
    FolderListing listing;
    listing.folder = folder;
    // Read before the folder is opened: the mount table asks no disk.
    const QList<Volume> mounts = Volume::mounted();
    const QSet<QByteArray> mounted = Volume::mountedIn(folder, mounts);
    const int descriptor = asked.open(folder);
    if (descriptor < 0) {
        listing.error = errno;
        return listing;
    }
    // On success the stream owns the descriptor, and closedir() closes both; until then it still
    // serves the status calls.
    DIR *directory = ::fdopendir(descriptor);
    if (!directory) {
        // Saved before close(), which may change errno.
        listing.error = errno;
        ::close(descriptor);
        return listing;
    }
    for (;;) {
        // readdir tells the end from a failure only by errno.
        errno = 0;
        const dirent *found = ::readdir(directory);
        if (!found)
            break;
        const QByteArray name(found->d_name);
        if (name == "." || name == "..")
            continue;
        Entry entry;
        entry.name = FileName::decode(name);
        // A mount point is described from the mount table alone, since a status call on it would
        // ask the disk mounted there.
        if (mounted.contains(name)) {
            entry.kind = Kind::folder;
            entry.mountPoint = true;
            entry.mounted = mountAt(mounts, entryPath(folder, entry.name));
            listing.entries.append(entry);
            continue;
        }
        struct stat status;
        if (asked.status(descriptor, name, entryPath(folder, entry.name), AT_SYMLINK_NOFOLLOW, status) != 0) {
            // The entry was removed after readdir() returned it, so it is left out. Other failures
            // keep it, with the kind the folder itself records.
            if (errno == ENOENT)
                continue;
            entry.kind = found->d_type == DT_DIR ? Kind::folder : found->d_type == DT_REG ? Kind::file : Kind::other;
        } else if (S_ISLNK(status.st_mode)) {
            // The kind is left unset, which is how resolved() finds the links still to follow.
            entry.link = true;
        } else {
            entry.kind = kindOf(status);
            entry.size = status.st_size;
            entry.modified = QDateTime::fromSecsSinceEpoch(status.st_mtim.tv_sec);
        }
        listing.entries.append(entry);
    }
    // Zero after a complete read; taken before the calls below can change errno.
    listing.error = errno;
    // Through the folder read: the disk its entries came from, whatever is mounted at its path by the time the user
    // chooses among them.
    listing.volume = Volume::ofFolder(::dirfd(directory));
    ::closedir(directory);
    return listing;
}

FolderListing FolderListing::resolved() const {
    const Steps asked = steps();
    FolderListing listing = *this;
    for (Entry &entry : listing.entries) {
        if (!entry.link || entry.kind != Kind::unknown)
            continue;
        const QString path = entryPath(folder, entry.name);
        const std::optional<QByteArray> native = FileName::encode(path);
        struct stat status;
        // Flags of 0 follow the link to its target. A link whose target is gone fails here and
        // becomes other.
        if (!native || asked.status(AT_FDCWD, *native, path, 0, status) != 0) {
            entry.kind = Kind::other;
            continue;
        }
        entry.kind = kindOf(status);
        entry.size = status.st_size;
        entry.modified = QDateTime::fromSecsSinceEpoch(status.st_mtim.tv_sec);
    }
    return listing;
}

} // namespace vorla
