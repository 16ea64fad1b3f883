/*
 * Spells a path the way its folders list it. ListedPath::of resolves the links, then goes down
 * from the root one name at a time: it takes the status of the name, opens the folder spelled so
 * far and asks entryIn for the entry meant. entryIn hands entryOf the folder's names and a way to
 * look at one of them, and entryOf holds the matching rule without touching the disk itself. The
 * walk must go from the top, since each step builds on the spelling found before it.
 */
#include "Platform/ListedPath.h"

#include "Platform/DiskAccess.h"
#include "Platform/FileName.h"
#include "Platform/FileTree.h"
#include "Platform/Volume.h"

#include <QList>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace vorla {

namespace {

// The absolute path with the links in it resolved as `links` says, spelled as given.
std::optional<QByteArray> resolved(const QByteArray &path, FileTree::Links links) {
    if (links == FileTree::Links::follow)
        return FileTree::realPath(path);
    const qsizetype slash = path.lastIndexOf('/');
    // Neither a path without a slash nor the root has a last name that could be held back, so they
    // are resolved whole.
    if (slash < 0 || path == "/")
        return FileTree::realPath(path);
    const std::optional<QByteArray> folder = FileTree::realPath(slash == 0 ? QByteArray("/") : path.left(slash));
    if (!folder)
        return std::nullopt;
    // Only the folder was resolved, so a link in the last name survives. The root counts as an
    // empty prefix here, or "/x" would come back as "//x".
    return (*folder == "/" ? QByteArray() : *folder) + path.mid(slash);
}

bool isKind(const struct stat &a, const struct stat &b) {
    return (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
}

} // namespace

std::optional<QByteArray> ListedPath::entryOf(const QByteArray &name, const struct stat &status,
                                              const std::vector<QByteArray> &names, const Look &look) {
    if (std::find(names.begin(), names.end(), name) != names.end())
        return name;
    // Letter case is a matter of characters, so both names are compared as decoded text, while the
    // answer stays in the folder's own bytes.
    const QString wanted = FileName::decode(name);
    std::vector<std::pair<QByteArray, struct stat>> alike;
    for (const QByteArray &entry : names)
        if (QString::compare(FileName::decode(entry), wanted, Qt::CaseInsensitive) == 0)
            if (const std::optional<struct stat> found = look(entry))
                alike.emplace_back(entry, *found);
    // Its own file, unless FUSE numbered the spelling apart, or the file has several names alike.
    std::vector<const std::pair<QByteArray, struct stat> *> candidates;
    for (const auto &entry : alike)
        if (entry.second.st_dev == status.st_dev && entry.second.st_ino == status.st_ino)
            candidates.push_back(&entry);
    if (candidates.size() == 1)
        return candidates.front()->first;
    // With no entry of the same inode, the kind has to decide among all that are alike: for a
    // regular file found as "DRY.icon", a listed file "dry.icon" wins over a listed folder
    // "Dry.icon".
    if (candidates.empty())
        for (const auto &entry : alike)
            candidates.push_back(&entry);
    const std::pair<QByteArray, struct stat> *found = nullptr;
    for (const auto *entry : candidates) {
        if (!isKind(entry->second, status))
            continue;
        // A second entry of the right kind makes the answer a guess, so none is given.
        if (found)
            return std::nullopt;
        found = entry;
    }
    if (!found)
        return std::nullopt;
    return found->first;
}

std::optional<QByteArray> ListedPath::entryIn(const FolderWalker &folder, const QByteArray &folderPath,
                                              const QByteArray &name, const struct stat &status) {
    // Held outside the lambda, so that several names alike share one reading of the mount table.
    std::optional<QSet<QByteArray>> mounted;
    return entryOf(
        name, status, folder.names(), [&](const QByteArray &entry) -> std::optional<struct stat> {
            // The mount table is read only where a name is alike.
            if (!mounted)
                mounted = Volume::mountedIn(FileName::decode(folderPath), Volume::mounted());
            struct stat found;
            // The mount test has to stand before fstatat: the short circuit is what keeps a mount
            // point from being looked at.
            if (mounted->contains(entry) ||
                ::fstatat(folder.descriptor(), entry.constData(), &found, AT_SYMLINK_NOFOLLOW) != 0)
                return std::nullopt;
            return found;
        });
}

std::optional<QByteArray> ListedPath::entryIn(const FolderWalker &folder, const QByteArray &name,
                                              const struct stat &status) {
    return entryIn(folder, FileTree::pathOf(folder.descriptor()).value_or(QByteArray()), name, status);
}

std::optional<QString> ListedPath::of(const QString &path, FileTree::Links links) {
    DiskAccess::asking("ListedPath::of");
    const std::optional<QByteArray> native = FileName::encode(FileName::absolute(path));
    if (!native || native->isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> full = resolved(*native, links);
    if (!full)
        return std::nullopt;
    // Empty stands for the root, so that joining '/' and a name never doubles the slash.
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
        const std::optional<QByteArray> entry = walker.isOpen() ? entryIn(walker, folder, name, status) : std::nullopt;
        // If "/mnt" lists "dry.icon", the path "/mnt/DRY.icon" passes lstat as given and is then
        // extended here as "/mnt/dry.icon", the folder opened for the next name.
        listed += '/' + entry.value_or(name);
    }
    return FileName::decode(listed.isEmpty() ? QByteArray("/") : listed);
}

} // namespace vorla
