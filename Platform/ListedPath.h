#pragma once

#include "Platform/FileTree.h"
#include "Platform/FolderWalker.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

#include <sys/stat.h>

namespace vorla {

// A path spelled as its disk lists it. A disk that compares names without case (exFAT, FAT) finds "DRY.icon" where
// its folder lists "dry.icon"; through FUSE each spelling even gets an inode number of its own, so devices and inodes
// cannot tell that the two are one entry. The listing can, whatever the file system: a name that is found although
// its folder lists no entry spelled so is another spelling of an entry the folder lists. Names are bytes (FileName).
class ListedPath {
public:
    // The absolute path with every symbolic link in it resolved (with Links::keep, all but one that the path itself
    // names) and each name as its folder lists it; two paths lead to the same entry when these are equal. None when
    // nothing is at the path. A name whose folder cannot be listed stays as given.
    static std::optional<QString> of(const QString &path, FileTree::Links links = FileTree::Links::follow);

    // Which of a folder's entries the name, found in that folder with `status` (links not followed), is: the entry
    // spelled so; else the one with the same file (device and inode); else the one of the same kind spelled so but
    // for letter case. None when no entry, or more than one, answers.
    static std::optional<QByteArray> entryOf(const QByteArray &name, const struct stat &status,
                                             const std::vector<FolderWalker::Entry> &entries);
};

} // namespace vorla
