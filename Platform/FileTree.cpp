#include "Platform/FileTree.h"

#include "Platform/FileName.h"
#include "Platform/FolderWalker.h"

#include <cerrno>
#include <cstdio>
#include <tuple>

#include <fcntl.h>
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

// Empties the folder; one deeper than a readable tree is not followed further down, and stays.
void removeContents(const FolderWalker &folder) {
    for (const FolderWalker::Entry &entry : folder.list().entries) {
        if (S_ISDIR(entry.status.st_mode)) {
            makeWritable(folder.descriptor(), entry.name, entry.status);
            const FolderWalker child = folder.child(entry.name);
            if (child.isOpen())
                removeContents(child);
            ::unlinkat(folder.descriptor(), entry.name.constData(), AT_REMOVEDIR);
        } else {
            ::unlinkat(folder.descriptor(), entry.name.constData(), 0);
        }
    }
}

void removeTree(int parent, const QByteArray &name) {
    struct stat status;
    if (::fstatat(parent, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (!S_ISDIR(status.st_mode)) {
        ::unlinkat(parent, name.constData(), 0);
        return;
    }
    makeWritable(parent, name, status);
    const FolderWalker folder = FolderWalker::open(parent, name);
    if (folder.isOpen())
        removeContents(folder);
    ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
}

} // namespace

std::optional<struct stat> FileTree::status(const QString &path, Links links) {
    const std::optional<QByteArray> native = FileName::encode(path);
    const int flags = links == Links::keep ? AT_SYMLINK_NOFOLLOW : 0;
    struct stat status;
    if (!native || ::fstatat(AT_FDCWD, native->constData(), &status, flags) != 0)
        return std::nullopt;
    return status;
}

int FileTree::moveWithoutReplacing(int parent, const QByteArray &from, const QByteArray &to) {
    if (::renameat2(parent, from.constData(), parent, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    // A file system without the flag: check, then plain rename.
    struct stat status;
    if (::fstatat(parent, to.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(parent, from.constData(), parent, to.constData()) == 0 ? 0 : errno;
}

int FileTree::moveWithoutReplacing(const QString &from, const QString &to) {
    const std::optional<QByteArray> source = FileName::encode(from);
    const std::optional<QByteArray> target = FileName::encode(to);
    if (!source || !target)
        return EINVAL;
    return moveWithoutReplacing(AT_FDCWD, *source, *target);
}

void FileTree::remove(int parent, const QByteArray &name) {
    removeTree(parent, name);
}

void FileTree::remove(const QString &path) {
    if (const std::optional<QByteArray> native = FileName::encode(path))
        removeTree(AT_FDCWD, *native);
}

} // namespace vorla
