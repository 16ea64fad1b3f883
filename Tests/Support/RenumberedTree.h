#pragma once

#include "Platform/FileTree.h"
#include "Support/OpenFolder.h"

#include <QString>

namespace vorla::test {

// Every entry of the tree at the path replaced by a copy with its name, size and times: how a disk whose file system
// makes up file numbers at each mount shows it once plugged in again. Whether it could be.
inline bool renumber(const QString &tree) {
    const EntryAt entry(tree);
    const QByteArray copy = entry.name + ".renumbered";
    if (FileTree::copy(entry.folder.get(), entry.name, entry.folder.get(), copy) != 0)
        return false;
    FileTree::remove(entry.folder.get(), entry.name);
    return FileTree::moveWithoutReplacing(entry.folder.get(), copy, entry.folder.get(), entry.name) == 0;
}

} // namespace vorla::test
