#include "Platform/FileTree.h"

#include "Platform/Descriptor.h"
#include "Platform/DiskAccess.h"
#include "Platform/FileAttributes.h"
#include "Platform/FileName.h"
#include "Platform/FolderWalker.h"
#include "Platform/StagingCopies.h"
#include "Platform/Volume.h"

#include <QList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorla {

namespace {

// A folder the user made read-only would otherwise keep its contents, and itself. Failing that (a folder of another
// user's), its modes may still let the removal through: it goes on.
void makeWritable(int parent, const QByteArray &name, const struct stat &status) {
    if ((status.st_mode & S_IRWXU) != S_IRWXU)
        std::ignore = ::fchmodat(parent, name.constData(), (status.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW);
}

void makeWritable(int folder, const struct stat &status) {
    if ((status.st_mode & S_IRWXU) != S_IRWXU)
        std::ignore = ::fchmod(folder, (status.st_mode & 07777) | S_IRWXU);
}

// The first failure of a removal that goes on past failures.
void noteFailure(int &first, int result) {
    if (result != 0 && first == 0)
        first = errno;
}

// Empties the folder; one deeper than a readable tree is not followed further down, and stays. 0, else the errno of
// the first entry that stays.
int removeContents(const FolderWalker &folder) {
    const FolderWalker::Listing listing = folder.list();
    int failure = listing.error;
    for (const FolderWalker::Entry &entry : listing.entries) {
        if (S_ISDIR(entry.status.st_mode)) {
            makeWritable(folder.descriptor(), entry.name, entry.status);
            const FolderWalker child = folder.child(entry.name);
            if (child.isOpen()) {
                if (const int error = removeContents(child); error != 0 && failure == 0)
                    failure = error;
            }
            noteFailure(failure, ::unlinkat(folder.descriptor(), entry.name.constData(), AT_REMOVEDIR));
        } else {
            noteFailure(failure, ::unlinkat(folder.descriptor(), entry.name.constData(), 0));
        }
    }
    return failure;
}

// 0 once nothing is at the name, else the errno of the first entry that stays.
int removeTree(int parent, const QByteArray &name) {
    struct stat status;
    if (::fstatat(parent, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (!S_ISDIR(status.st_mode))
        return ::unlinkat(parent, name.constData(), 0) == 0 ? 0 : errno;
    makeWritable(parent, name, status);
    const FolderWalker folder = FolderWalker::open(parent, name);
    int failure = folder.isOpen() ? removeContents(folder) : 0;
    noteFailure(failure, ::unlinkat(parent, name.constData(), AT_REMOVEDIR));
    return failure;
}

// `target` relative to the folder `folder`, both absolute and without links, "." or "..".
QByteArray relativePath(const QByteArray &folder, const QByteArray &target) {
    QList<QByteArray> from = folder.split('/');
    QList<QByteArray> to = target.split('/');
    from.removeAll(QByteArray());
    to.removeAll(QByteArray());
    qsizetype common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common])
        ++common;
    QList<QByteArray> parts;
    for (qsizetype level = common; level < from.size(); ++level)
        parts.append("..");
    parts.append(to.mid(common));
    return parts.isEmpty() ? QByteArray(".") : parts.join('/');
}

int writeDenialAt(int folder, const QByteArray &name) {
    if (::faccessat(folder, name.constData(), W_OK, AT_EACCESS) == 0)
        return 0;
    return errno == ENOENT || errno == ENOTDIR ? 0 : errno;
}

int treeWriteDenialIn(const FolderWalker &folder) {
    const FolderWalker::Listing listing = folder.list();
    if (listing.error != 0)
        return listing.error;
    for (const FolderWalker::Entry &entry : listing.entries) {
        const bool directory = S_ISDIR(entry.status.st_mode);
        if (!directory && !S_ISREG(entry.status.st_mode))
            continue;
        if (const int denial = writeDenialAt(folder.descriptor(), entry.name))
            return denial;
        if (!directory)
            continue;
        const FolderWalker child = folder.child(entry.name);
        if (const int denial = child.isOpen() ? treeWriteDenialIn(child) : child.error())
            return denial;
    }
    return 0;
}

// The owner and group first, as far as the user may give them (as mv does: the administrator keeps another user's
// entry theirs): giving them clears the set-ID bits. The mode before the ACL, which sets the bits that go with it;
// the times last.
int finishCopy(int from, int to, const struct stat &status) {
    FileAttributes::setOwner(to, status.st_uid, status.st_gid);
    if (const int error = FileAttributes::setMode(to, status.st_mode & 07777))
        return error;
    if (const int error = FileAttributes::copy(from, to))
        return error;
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    // A disk that shows every entry as another user's (one mounted by root through FUSE) keeps its own times, as mv
    // leaves them there.
    return ::futimens(to, times) == 0 || errno == EPERM ? 0 : errno;
}

int copyBytes(int from, int to) {
    for (;;) {
        const ssize_t count = ::sendfile(to, from, nullptr, size_t(1) << 30);
        if (count == 0)
            return 0;
        if (count < 0 && errno != EINTR)
            return errno;
    }
}

// An entry as a copy read it: its status through the descriptor the copy read it by, taken before reading, and for a
// folder the entries copied from it. Removing the original afterwards takes only what is still as it was read.
struct Copied {
    QByteArray name;
    struct stat status {};
    std::vector<Copied> entries;
};

FileTree::CopyWatch &copyWatch() {
    static FileTree::CopyWatch watch;
    return watch;
}

int copyFile(int source, const struct stat &status, int toFolder, const QByteArray &toName) {
    Descriptor copy(::openat(toFolder, toName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             S_IRUSR | S_IWUSR));
    if (!copy.valid())
        return errno;
    if (const int error = copyBytes(source, copy.get()))
        return error;
    if (const int error = finishCopy(source, copy.get(), status))
        return error;
    return ::fsync(copy.get()) == 0 && copy.close() == 0 ? 0 : errno;
}

int copyLink(int source, const struct stat &status, int toFolder, const QByteArray &toName) {
    QByteArray text(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlinkat(source, "", text.data(), size_t(text.size()));
    if (length < 0)
        return errno;
    text.truncate(length);
    if (::symlinkat(text.constData(), toFolder, toName.constData()) != 0)
        return errno;
    FileAttributes::setOwner(toFolder, toName.constData(), status.st_uid, status.st_gid, AT_SYMLINK_NOFOLLOW);
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    return ::utimensat(toFolder, toName.constData(), times, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int copyFifo(int source, const struct stat &status, int toFolder, const QByteArray &toName) {
    if (::mkfifoat(toFolder, toName.constData(), S_IRUSR | S_IWUSR) != 0)
        return errno;
    const Descriptor copy(::openat(toFolder, toName.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!copy.valid())
        return errno;
    FileAttributes::setOwner(copy.get(), status.st_uid, status.st_gid);
    if (::fchmodat(toFolder, toName.constData(), status.st_mode & 07777, 0) != 0)
        return errno;
    return FileAttributes::copy(source, copy.get());
}

// A file, symbolic link or FIFO of the kind it was listed as, read through a descriptor of its own whose status, before
// anything is read, goes to `read`.
int copyNonFolder(int fromFolder, const QByteArray &name, mode_t kind, int toFolder, const QByteArray &toName,
                  struct stat &read) {
    if (kind != S_IFREG && kind != S_IFLNK && kind != S_IFIFO)
        return EOPNOTSUPP;
    // A file without blocking, in case a FIFO took its place; a link or a FIFO only to be looked at.
    const int access = kind == S_IFREG ? O_RDONLY | O_NONBLOCK : O_PATH;
    const Descriptor source(::openat(fromFolder, name.constData(), access | O_NOFOLLOW | O_CLOEXEC));
    if (!source.valid() || ::fstat(source.get(), &read) != 0)
        return errno;
    // Another kind took its place since it was listed: what was read would not be what is removed.
    if ((read.st_mode & S_IFMT) != kind)
        return EAGAIN;
    if (kind == S_IFREG)
        return copyFile(source.get(), read, toFolder, toName);
    if (kind == S_IFLNK)
        return copyLink(source.get(), read, toFolder, toName);
    return copyFifo(source.get(), read, toFolder, toName);
}

int copyFolder(const FolderWalker &source, int toFolder, const QByteArray &toName, Copied &copied,
               const QByteArray &path);

int copyEntry(const FolderWalker &folder, const FolderWalker::Entry &entry, int toFolder, Copied &copied,
              const QByteArray &path) {
    if (!S_ISDIR(entry.status.st_mode))
        return copyNonFolder(folder.descriptor(), entry.name, entry.status.st_mode & S_IFMT, toFolder, entry.name,
                             copied.status);
    const FolderWalker child = folder.child(entry.name);
    if (!child.isOpen())
        return child.tooDeep() ? ELOOP : child.error();
    return copyFolder(child, toFolder, entry.name, copied, path);
}

// Filled while it is the user's alone, then given its modes: a read-only folder can still be filled. `path` is where
// it lies in the item copied.
int copyFolder(const FolderWalker &source, int toFolder, const QByteArray &toName, Copied &copied,
               const QByteArray &path) {
    if (::fstat(source.descriptor(), &copied.status) != 0)
        return errno;
    if (::mkdirat(toFolder, toName.constData(), S_IRWXU) != 0)
        return errno;
    const Descriptor copy(::openat(toFolder, toName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!copy.valid())
        return errno;
    const FolderWalker::Listing listing = source.list();
    if (listing.error != 0)
        return listing.error;
    copied.entries.reserve(listing.entries.size());
    for (const FolderWalker::Entry &entry : listing.entries) {
        Copied &inside = copied.entries.emplace_back();
        inside.name = entry.name;
        const QByteArray entryPath = path.isEmpty() ? entry.name : path + '/' + entry.name;
        if (const int error = copyEntry(source, entry, copy.get(), inside, entryPath))
            return error;
        if (const FileTree::CopyWatch &watch = copyWatch())
            watch(entryPath);
    }
    if (const int error = finishCopy(source.descriptor(), copy.get(), copied.status))
        return error;
    return ::fsync(copy.get()) == 0 ? 0 : errno;
}

// Copies the entry `name` of the folder `fromFolder`, opened once without following a link, and records in `copied`
// what was read.
int copyItem(int fromFolder, const QByteArray &name, int toFolder, const QByteArray &toName, Copied &copied) {
    struct stat status;
    if (::fstatat(fromFolder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    copied.name = name;
    if (!S_ISDIR(status.st_mode))
        return copyNonFolder(fromFolder, name, status.st_mode & S_IFMT, toFolder, toName, copied.status);
    const FolderWalker folder = FolderWalker::open(fromFolder, name);
    return folder.isOpen() ? copyFolder(folder, toFolder, toName, copied, {}) : folder.error();
}

// Whether the entry is the one the copy read, as it was read: a folder by its identity alone (what is in it is looked
// at entry by entry), anything else by its status too, so that one written meanwhile stays.
bool isAsCopied(const struct stat &now, const struct stat &read) {
    const auto same = [](const timespec &a, const timespec &b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    if (now.st_dev != read.st_dev || now.st_ino != read.st_ino || (now.st_mode & S_IFMT) != (read.st_mode & S_IFMT))
        return false;
    return S_ISDIR(read.st_mode) ||
           (now.st_size == read.st_size && same(now.st_mtim, read.st_mtim) && same(now.st_ctim, read.st_ctim));
}

// Removes the entry the copy read from the folder it read it in, as far as it is still as it was read. 0 once it is
// gone; ESTALE where the entry at its name is not the one copied, or changed since, which stays whole; else the errno
// of the first failure, ENOTEMPTY where entries appeared or changed in a folder since (it stays, holding them).
int removeAsCopied(int folder, const Copied &copied) {
    const char *name = copied.name.constData();
    struct stat now;
    if (!S_ISDIR(copied.status.st_mode)) {
        if (::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!isAsCopied(now, copied.status))
            return ESTALE;
        return ::unlinkat(folder, name, 0) == 0 || errno == ENOENT ? 0 : errno;
    }
    // Opened again, as the copy opened it, so that a deep tree never holds more descriptors than the copy did.
    const Descriptor opened(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened.valid())
        return errno == ENOENT ? 0 : errno == ENOTDIR || errno == ELOOP ? ESTALE : errno;
    if (::fstat(opened.get(), &now) != 0)
        return errno;
    if (!isAsCopied(now, copied.status))
        return ESTALE;
    makeWritable(opened.get(), now);
    int failure = 0;
    for (const Copied &entry : copied.entries)
        if (const int error = removeAsCopied(opened.get(), entry); error != 0 && failure == 0)
            failure = error == ESTALE ? ENOTEMPTY : error;
    noteFailure(failure, ::unlinkat(folder, name, AT_REMOVEDIR));
    return failure;
}

// The folder holding the entry at the path, open for the *at calls on the entry.
// Where `relative` leads from the open folder (the folder itself when empty), as the system resolves it: an absolute
// path with no link in it; none when it leads nowhere.
std::optional<QByteArray> resolvedFrom(int folder, const QByteArray &relative = {}) {
    const QByteArray opened = "/proc/self/fd/" + QByteArray::number(folder);
    return FileTree::realPath(relative.isEmpty() ? opened : opened + '/' + relative);
}

} // namespace

std::optional<QByteArray> FileTree::realPath(const QByteArray &path) {
    DiskAccess::asking("FileTree::realPath");
    const std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.constData(), nullptr), ::free);
    if (!resolved)
        return std::nullopt;
    return QByteArray(resolved.get());
}

std::optional<QByteArray> FileTree::pathOf(int descriptor) {
    QByteArray path(PATH_MAX, Qt::Uninitialized);
    const ssize_t length =
        ::readlink(("/proc/self/fd/" + QByteArray::number(descriptor)).constData(), path.data(), size_t(path.size()));
    if (length <= 0 || length >= path.size() || path[0] != '/')
        return std::nullopt;
    path.truncate(length);
    return path;
}

std::optional<struct stat> FileTree::status(const QString &path, Links links) {
    DiskAccess::asking("FileTree::status");
    const std::optional<QByteArray> native = FileName::encode(path);
    const int flags = links == Links::keep ? AT_SYMLINK_NOFOLLOW : 0;
    struct stat status;
    if (!native || ::fstatat(AT_FDCWD, native->constData(), &status, flags) != 0)
        return std::nullopt;
    return status;
}

int FileTree::moveWithoutReplacing(int fromFolder, const QByteArray &from, int toFolder, const QByteArray &to) {
    if (::renameat2(fromFolder, from.constData(), toFolder, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    // A file system without the flag: check, then plain rename.
    struct stat status;
    if (::fstatat(toFolder, to.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(fromFolder, from.constData(), toFolder, to.constData()) == 0 ? 0 : errno;
}

int FileTree::remove(int parent, const QByteArray &name) {
    return removeTree(parent, name);
}

void FileTree::remove(const QString &path) {
    DiskAccess::asking("FileTree::remove");
    if (const std::optional<QByteArray> native = FileName::encode(path))
        removeTree(AT_FDCWD, *native);
}

std::optional<QString> FileTree::linkTarget(const QString &path) {
    DiskAccess::asking("FileTree::linkTarget");
    const std::optional<struct stat> entry = status(path, Links::keep);
    if (!entry || !S_ISLNK(entry->st_mode))
        return std::nullopt;
    const std::optional<QByteArray> target = realPath(*FileName::encode(path));
    if (!target)
        return std::nullopt;
    return FileName::decode(*target);
}

int FileTree::writeDenial(const QString &path) {
    DiskAccess::asking("FileTree::writeDenial");
    const std::optional<QByteArray> native = FileName::encode(path);
    return native ? writeDenialAt(AT_FDCWD, *native) : 0;
}

int FileTree::treeWriteDenial(const QString &path) {
    DiskAccess::asking("FileTree::treeWriteDenial");
    const std::optional<QByteArray> native = FileName::encode(path);
    return native ? treeWriteDenial(AT_FDCWD, *native) : 0;
}

int FileTree::writeDenial(int folder, const QByteArray &name) {
    return writeDenialAt(folder, name);
}

int FileTree::treeWriteDenial(int folder, const QByteArray &name) {
    if (const int denial = writeDenialAt(folder, name))
        return denial;
    const FolderWalker walker = FolderWalker::open(folder, name, FolderWalker::Links::follow);
    // Nothing there, or a file: the entry's own answer holds.
    if (!walker.isOpen())
        return walker.error() == ENOENT || walker.error() == ENOTDIR ? 0 : walker.error();
    return treeWriteDenialIn(walker);
}

FileTree::Occupant FileTree::occupant(int parent, const QByteArray &name, const QByteArray &marker) {
    struct stat entry;
    if (::fstatat(parent, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        // A path through a file names nothing either: the write says why it fails.
        return errno == ENOENT || errno == ENOTDIR ? Occupant::nothing : Occupant::other;
    const FolderWalker folder = FolderWalker::open(parent, name, FolderWalker::Links::follow);
    if (!folder.isOpen())
        return Occupant::other;
    const FolderWalker::Listing listing = folder.list();
    if (listing.error != 0)
        return Occupant::other;
    const bool marked = std::any_of(listing.entries.begin(), listing.entries.end(), [&](const auto &item) {
        return item.name == marker && S_ISREG(item.status.st_mode);
    });
    return listing.entries.empty() || marked ? Occupant::replaceable : Occupant::other;
}

FileTree::Occupant FileTree::occupant(const QString &path, const QByteArray &marker) {
    DiskAccess::asking("FileTree::occupant");
    const std::optional<QByteArray> native = FileName::encode(path);
    return native ? occupant(AT_FDCWD, *native, marker) : Occupant::nothing;
}

int FileTree::copy(int fromFolder, const QByteArray &name, int toFolder, const QByteArray &toName) {
    DiskAccess::asking("FileTree::copy");
    Copied copied;
    if (const int error = copyItem(fromFolder, name, toFolder, toName, copied))
        return error;
    return ::fsync(toFolder) == 0 ? 0 : errno;
}

FileTree::CopyWatch FileTree::replaceCopyWatch(CopyWatch watch) {
    return std::exchange(copyWatch(), std::move(watch));
}

FileTree::Moved FileTree::move(int fromFolder, const QByteArray &name, int toFolder, const QByteArray &toName) {
    DiskAccess::asking("FileTree::move");
    const int error = moveWithoutReplacing(fromFolder, name, toFolder, toName);
    if (error != EXDEV)
        return {error};
    struct stat occupant;
    if (::fstatat(toFolder, toName.constData(), &occupant, AT_SYMLINK_NOFOLLOW) == 0)
        return {EEXIST};
    // Where the original could not be removed (a read-only disk, a folder the user may not change), the move would
    // be a copy: nothing is copied.
    if (const int denial = writeDenialAt(fromFolder, "."))
        return {denial};
    // Nothing half-copied is ever at `toName`. The copy is marked as a move's before it is filled, so that one a move
    // killed or cut off left is known for one, and goes where its original is still whole (StagingCopies); the marker
    // stays locked until the copy is at its name.
    const QByteArray staging = StagingCopies::newName(toName);
    const Descriptor marker(StagingCopies::markMove(toFolder, staging, toName, fromFolder, name));
    if (!marker.valid())
        return {errno};
    Copied copied;
    int failure = copyItem(fromFolder, name, toFolder, staging, copied);
    if (failure == 0)
        failure = StagingCopies::markComplete(marker.get());
    if (failure == 0)
        failure = moveWithoutReplacing(toFolder, staging, toFolder, toName);
    if (failure != 0) {
        StagingCopies::discard(toFolder, staging);
        return {failure};
    }
    StagingCopies::unmark(toFolder, staging);
    // The original goes only once its copy is on the disk for good.
    if (::fsync(toFolder) != 0)
        return {0, errno};
    return {0, removeAsCopied(fromFolder, copied)};
}

int FileTree::moveLink(int fromFolder, const QByteArray &name, int toFolder, const QByteArray &toName) {
    DiskAccess::asking("FileTree::moveLink");
    QByteArray text(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlinkat(fromFolder, name.constData(), text.data(), size_t(text.size()));
    if (length < 0)
        return errno;
    if (length == text.size())
        return ENAMETOOLONG;
    text.truncate(length);
    if (!text.startsWith('/')) {
        // Where it leads, seen from the folder it goes to, both as the system resolves them from the open folders.
        const std::optional<QByteArray> leadsTo = resolvedFrom(fromFolder, text);
        const std::optional<QByteArray> folder = resolvedFrom(toFolder);
        if (!leadsTo || !folder)
            return ENOENT;
        text = relativePath(*folder, *leadsTo);
    }
    if (::symlinkat(text.constData(), toFolder, toName.constData()) != 0)
        return errno;
    if (::unlinkat(fromFolder, name.constData(), 0) != 0) {
        const int error = errno;
        ::unlinkat(toFolder, toName.constData(), 0);
        return error;
    }
    return 0;
}

} // namespace vorla
