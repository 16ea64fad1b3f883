#pragma once

#include "Platform/FileTree.h"
#include "Platform/FolderWalker.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include <sys/stat.h>

namespace vorla {

// A path spelled as its disk lists it. A disk that compares names without case (exFAT, FAT) finds "DRY.icon" where
// its folder lists "dry.icon"; through FUSE each spelling even gets an inode number of its own, so devices and inodes
// cannot tell that the two are one entry. The listing can, whatever the file system: a name that is found although
// its folder lists no entry spelled so is another spelling of an entry the folder lists. Names are bytes (FileName).
// Only the entries whose names could be the one sought are looked at: any other may be where a disk is mounted that
// does not answer (a share beside the folder of a bundle), and a look at it would wait for that disk.
class ListedPath {
public:
    // The absolute path with every symbolic link in it resolved (with Links::keep, all but one that the path itself
    // names) and each name as its folder lists it; two paths lead to the same entry when these are equal. None when
    // nothing is at the path. A name whose folder cannot be listed stays as given.
    static std::optional<QString> of(const QString &path, FileTree::Links links = FileTree::Links::follow);

    // The status of an entry of the folder, links not followed; none where it cannot be looked at.
    using Look = std::function<std::optional<struct stat>(const QByteArray &name)>;
    // Which of a folder's entries, listed by `names`, the name found in that folder with `status` (links not
    // followed) is: the entry spelled so; else, of those spelled so but for letter case, the one with the same file
    // (device and inode), else the one of the same kind. None when no entry, or more than one, answers. Only entries
    // spelled so but for letter case are looked at, through `look`.
    static std::optional<QByteArray> entryOf(const QByteArray &name, const struct stat &status,
                                             const std::vector<QByteArray> &names, const Look &look);
    // The same of the open folder at the path `folderPath`, which is listed: an entry that the mount table names as a
    // mount point is never looked at.
    static std::optional<QByteArray> entryIn(const FolderWalker &folder, const QByteArray &folderPath,
                                             const QByteArray &name, const struct stat &status);
    // The same of an open folder known by its descriptor alone, its path as the system names it now (/proc/self/fd):
    // another folder may have taken the path it was opened by.
    static std::optional<QByteArray> entryIn(const FolderWalker &folder, const QByteArray &name,
                                             const struct stat &status);
};

} // namespace vorla
