#include "Platform/FileTree.h"

#include "Platform/FileName.h"

#include <QList>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <tuple>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorla {

namespace {

// As deep as a tree that can be read; a deeper one is not followed further down.
constexpr int deepestFolder = 256;

void removeTree(int parent, const QByteArray &name, int depth) {
    struct stat status;
    if (::fstatat(parent, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (!S_ISDIR(status.st_mode)) {
        ::unlinkat(parent, name.constData(), 0);
        return;
    }
    // Failing that (a folder of another user's), its modes may still let the removal through: it goes on.
    if ((status.st_mode & S_IRWXU) != S_IRWXU)
        std::ignore = ::fchmodat(parent, name.constData(), (status.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW);
    const int folder = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (DIR *directory = folder < 0 ? nullptr : ::fdopendir(folder)) {
        const std::unique_ptr<DIR, int (*)(DIR *)> closer(directory, ::closedir);
        QList<QByteArray> entries;
        while (const dirent *entry = ::readdir(directory))
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                entries.append(QByteArray(entry->d_name));
        if (depth <= deepestFolder)
            for (const QByteArray &entry : entries)
                removeTree(::dirfd(directory), entry, depth + 1);
    } else if (folder >= 0) {
        ::close(folder);
    }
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
    removeTree(parent, name, 0);
}

void FileTree::remove(const QString &path) {
    if (const std::optional<QByteArray> native = FileName::encode(path))
        removeTree(AT_FDCWD, *native, 0);
}

} // namespace vorla
