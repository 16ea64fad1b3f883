#include "Platform/ListedPath.h"

#include "Platform/FileName.h"
#include "Platform/FileTree.h"

#include <QList>

#include <cstdlib>
#include <memory>

#include <fcntl.h>

namespace vorla {

namespace {

// The absolute path with the links in it resolved as `links` says, spelled as given.
std::optional<QByteArray> resolved(const QByteArray &path, FileTree::Links links) {
    if (links == FileTree::Links::follow)
        return FileTree::realPath(path);
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0 || path == "/")
        return FileTree::realPath(path);
    const std::optional<QByteArray> folder = FileTree::realPath(slash == 0 ? QByteArray("/") : path.left(slash));
    if (!folder)
        return std::nullopt;
    return (*folder == "/" ? QByteArray() : *folder) + path.mid(slash);
}

bool isKind(const struct stat &a, const struct stat &b) {
    return (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
}

} // namespace

std::optional<QByteArray> ListedPath::entryOf(const QByteArray &name, const struct stat &status,
                                              const std::vector<FolderWalker::Entry> &entries) {
    std::vector<const FolderWalker::Entry *> candidates;
    for (const FolderWalker::Entry &entry : entries) {
        if (entry.name == name)
            return name;
        if (entry.status.st_dev == status.st_dev && entry.status.st_ino == status.st_ino)
            candidates.push_back(&entry);
    }
    if (candidates.size() == 1)
        return candidates.front()->name;
    // No entry with its inode number (FUSE numbers each spelling apart), or several (names of one file).
    if (candidates.empty())
        for (const FolderWalker::Entry &entry : entries)
            candidates.push_back(&entry);
    const QString wanted = FileName::decode(name);
    const FolderWalker::Entry *found = nullptr;
    for (const FolderWalker::Entry *entry : candidates) {
        if (!isKind(entry->status, status) ||
            QString::compare(FileName::decode(entry->name), wanted, Qt::CaseInsensitive) != 0)
            continue;
        if (found)
            return std::nullopt;
        found = entry;
    }
    if (!found)
        return std::nullopt;
    return found->name;
}

std::optional<QString> ListedPath::of(const QString &path, FileTree::Links links) {
    const std::optional<QByteArray> native = FileName::encode(FileName::absolute(path));
    if (!native || native->isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> full = resolved(*native, links);
    if (!full)
        return std::nullopt;
    QByteArray listed;
    for (const QByteArray &name : full->split('/')) {
        if (name.isEmpty())
            continue;
        const QByteArray folder = listed.isEmpty() ? QByteArray("/") : listed;
        struct stat status;
        if (::lstat((listed + '/' + name).constData(), &status) != 0)
            return std::nullopt;
        // Opened by its path: a folder that may be passed through but not read is not listed, and the name stays.
        const FolderWalker walker = FolderWalker::open(AT_FDCWD, folder);
        const std::optional<QByteArray> entry =
            walker.isOpen() ? entryOf(name, status, walker.list().entries) : std::nullopt;
        listed += '/' + entry.value_or(name);
    }
    return FileName::decode(listed.isEmpty() ? QByteArray("/") : listed);
}

} // namespace vorla
