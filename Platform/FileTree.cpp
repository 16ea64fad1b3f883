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

QByteArray parentOf(const QByteArray &path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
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

// The group first: giving another group clears the set-ID bits. Only a member may give a group: failing that, the
// entry keeps the user's. The mode before the ACL, which sets the bits that go with it; the times last.
int finishCopy(int from, int to, const struct stat &status) {
    (void)!::fchown(to, uid_t(-1), status.st_gid);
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

int copyFile(int fromFolder, const QByteArray &name, const struct stat &status, int toFolder,
             const QByteArray &toName) {
    const Descriptor source(::openat(fromFolder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!source.valid())
        return errno;
    Descriptor copy(::openat(toFolder, toName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             S_IRUSR | S_IWUSR));
    if (!copy.valid())
        return errno;
    if (const int error = copyBytes(source.get(), copy.get()))
        return error;
    if (const int error = finishCopy(source.get(), copy.get(), status))
        return error;
    return ::fsync(copy.get()) == 0 && copy.close() == 0 ? 0 : errno;
}

int copyLink(int fromFolder, const QByteArray &name, const struct stat &status, int toFolder,
             const QByteArray &toName) {
    QByteArray text(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlinkat(fromFolder, name.constData(), text.data(), size_t(text.size()));
    if (length < 0)
        return errno;
    text.truncate(length);
    if (::symlinkat(text.constData(), toFolder, toName.constData()) != 0)
        return errno;
    (void)!::fchownat(toFolder, toName.constData(), uid_t(-1), status.st_gid, AT_SYMLINK_NOFOLLOW);
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    return ::utimensat(toFolder, toName.constData(), times, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int copyFolder(const FolderWalker &source, const struct stat &status, int toFolder, const QByteArray &toName);

int copyEntry(const FolderWalker &folder, const FolderWalker::Entry &entry, int toFolder) {
    const mode_t kind = entry.status.st_mode & S_IFMT;
    if (kind == S_IFDIR) {
        const FolderWalker child = folder.child(entry.name);
        if (!child.isOpen())
            return child.tooDeep() ? ELOOP : child.error();
        return copyFolder(child, entry.status, toFolder, entry.name);
    }
    if (kind == S_IFREG)
        return copyFile(folder.descriptor(), entry.name, entry.status, toFolder, entry.name);
    if (kind == S_IFLNK)
        return copyLink(folder.descriptor(), entry.name, entry.status, toFolder, entry.name);
    if (kind == S_IFIFO) {
        if (::mkfifoat(toFolder, entry.name.constData(), S_IRUSR | S_IWUSR) != 0)
            return errno;
        const Descriptor from(::openat(folder.descriptor(), entry.name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        const Descriptor to(::openat(toFolder, entry.name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!from.valid() || !to.valid())
            return errno;
        if (::fchmodat(toFolder, entry.name.constData(), entry.status.st_mode & 07777, 0) != 0)
            return errno;
        return FileAttributes::copy(from.get(), to.get());
    }
    return EOPNOTSUPP;
}

// Filled while it is the user's alone, then given its modes: a read-only folder can still be filled.
int copyFolder(const FolderWalker &source, const struct stat &status, int toFolder, const QByteArray &toName) {
    if (::mkdirat(toFolder, toName.constData(), S_IRWXU) != 0)
        return errno;
    const Descriptor copy(::openat(toFolder, toName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!copy.valid())
        return errno;
    const FolderWalker::Listing listing = source.list();
    if (listing.error != 0)
        return listing.error;
    for (const FolderWalker::Entry &entry : listing.entries)
        if (const int error = copyEntry(source, entry, copy.get()))
            return error;
    if (const int error = finishCopy(source.descriptor(), copy.get(), status))
        return error;
    return ::fsync(copy.get()) == 0 ? 0 : errno;
}

} // namespace

std::optional<QByteArray> FileTree::realPath(const QByteArray &path) {
    DiskAccess::asking("FileTree::realPath");
    const std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.constData(), nullptr), ::free);
    if (!resolved)
        return std::nullopt;
    return QByteArray(resolved.get());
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

int FileTree::moveWithoutReplacing(int parent, const QByteArray &from, const QByteArray &to) {
    return moveWithoutReplacing(parent, from, parent, to);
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

int FileTree::moveWithoutReplacing(const QString &from, const QString &to) {
    DiskAccess::asking("FileTree::moveWithoutReplacing");
    const std::optional<QByteArray> source = FileName::encode(from);
    const std::optional<QByteArray> target = FileName::encode(to);
    if (!source || !target)
        return EINVAL;
    if (!keepsWhenRenamed(from))
        return ENOTSUP;
    return moveWithoutReplacing(AT_FDCWD, *source, *target);
}

void FileTree::remove(int parent, const QByteArray &name) {
    removeTree(parent, name);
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
    if (!native)
        return 0;
    if (const int denial = writeDenialAt(AT_FDCWD, *native))
        return denial;
    const FolderWalker folder = FolderWalker::open(AT_FDCWD, *native, FolderWalker::Links::follow);
    // Nothing there, or a file: the entry's own answer holds.
    if (!folder.isOpen())
        return folder.error() == ENOENT || folder.error() == ENOTDIR ? 0 : folder.error();
    return treeWriteDenialIn(folder);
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

int FileTree::copy(const QString &from, const QString &to) {
    DiskAccess::asking("FileTree::copy");
    const std::optional<QByteArray> source = FileName::encode(from);
    const std::optional<QByteArray> target = FileName::encode(to);
    if (!source || !target)
        return EINVAL;
    struct stat status;
    if (::lstat(source->constData(), &status) != 0)
        return errno;
    int error = 0;
    if (S_ISDIR(status.st_mode)) {
        const FolderWalker folder = FolderWalker::open(AT_FDCWD, *source);
        error = folder.isOpen() ? copyFolder(folder, status, AT_FDCWD, *target) : folder.error();
    } else if (S_ISREG(status.st_mode)) {
        error = copyFile(AT_FDCWD, *source, status, AT_FDCWD, *target);
    } else if (S_ISLNK(status.st_mode)) {
        error = copyLink(AT_FDCWD, *source, status, AT_FDCWD, *target);
    } else {
        error = EOPNOTSUPP;
    }
    if (error != 0)
        return error;
    const Descriptor parent(::open(parentOf(*target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return parent.valid() && ::fsync(parent.get()) == 0 ? 0 : errno;
}

bool FileTree::keepsWhenRenamed(const QString &path) {
    DiskAccess::asking("FileTree::keepsWhenRenamed");
    const std::optional<struct stat> entry = status(path, Links::keep);
    return !entry || !S_ISDIR(entry->st_mode) ||
           Volume::keepsFoldersWhenRenamedAt(FileName::absolute(path + QStringLiteral("/..")));
}

FileTree::Moved FileTree::move(const QString &from, const QString &to) {
    DiskAccess::asking("FileTree::move");
    const int error = moveWithoutReplacing(from, to);
    if (error != EXDEV)
        return {error};
    if (status(to, Links::keep))
        return {EEXIST};
    // The rename got as far as the file systems: both paths have their bytes.
    const QByteArray source = *FileName::encode(from);
    const QByteArray target = *FileName::encode(to);
    // Where the original could not be removed (a read-only disk, a folder the user may not change), the move would
    // be a copy: nothing is copied.
    if (const int denial = writeDenialAt(AT_FDCWD, parentOf(source)))
        return {denial};
    // Nothing half-copied is ever at `to`.
    const QString staging =
        FileName::decode(parentOf(target) + '/' + StagingCopies::newName(target.mid(target.lastIndexOf('/') + 1)));
    int failure = copy(from, staging);
    if (failure == 0)
        failure = moveWithoutReplacing(staging, to);
    if (failure != 0) {
        remove(staging);
        return {failure};
    }
    return {0, removeTree(AT_FDCWD, source)};
}

int FileTree::moveLink(const QString &from, const QString &to) {
    DiskAccess::asking("FileTree::moveLink");
    const std::optional<QByteArray> source = FileName::encode(from);
    const std::optional<QByteArray> target = FileName::encode(to);
    if (!source || !target)
        return EINVAL;
    QByteArray text(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(source->constData(), text.data(), size_t(text.size()));
    if (length < 0)
        return errno;
    if (length == text.size())
        return ENAMETOOLONG;
    text.truncate(length);
    if (!text.startsWith('/')) {
        // Where it leads, seen from the folder it goes to, both as the system resolves them.
        const std::optional<QByteArray> leadsTo = realPath(*source);
        const std::optional<QByteArray> folder = realPath(parentOf(*target));
        if (!leadsTo || !folder)
            return ENOENT;
        text = relativePath(*folder, *leadsTo);
    }
    if (::symlink(text.constData(), target->constData()) != 0)
        return errno;
    if (::unlink(source->constData()) != 0) {
        const int error = errno;
        ::unlink(target->constData());
        return error;
    }
    return 0;
}

} // namespace vorla
