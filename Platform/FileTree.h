#pragma once

#include <QByteArray>
#include <QString>

namespace vorla {

// A file or a folder with everything in it, on disk, by its names' bytes (FileName): QDir::removeRecursively would
// not find an entry whose name is not UTF-8, and leave it behind.
class FileTree {
public:
    // Removes the entry `name` of the folder `parent` (a descriptor, or AT_FDCWD for a path) with everything in it,
    // ignoring failures. A symbolic link goes as a link. A folder is made writable first: one the user made
    // read-only would otherwise keep its contents, and itself.
    static void remove(int parent, const QByteArray &name);
    // The same for the entry at the path.
    static void remove(const QString &path);
};

} // namespace vorla
