#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>

namespace vorla {

// A file or a folder with everything in it, on disk, by its names' bytes (FileName): Qt's file calls would not find
// an entry whose name is not UTF-8 (QDir::removeRecursively would leave it behind).
class FileTree {
public:
    enum class Links { follow, keep };

    // The status of the entry at the path; none when there is none (or the path has no bytes to name it by).
    static std::optional<struct stat> status(const QString &path, Links links = Links::follow);
    // Moves the entry `from` to `to`, both in the folder `parent` (a descriptor, or AT_FDCWD for paths), only when
    // nothing is at `to`: rename(2) would replace a file or an empty folder there. 0, else the errno (EEXIST when
    // something is there).
    static int moveWithoutReplacing(int parent, const QByteArray &from, const QByteArray &to);
    // The same for two paths; EINVAL for a path that has no bytes.
    static int moveWithoutReplacing(const QString &from, const QString &to);
    // Removes the entry `name` of the folder `parent` (a descriptor, or AT_FDCWD for a path) with everything in it,
    // ignoring failures. A symbolic link goes as a link. A folder is made writable first: one the user made
    // read-only would otherwise keep its contents, and itself.
    static void remove(int parent, const QByteArray &name);
    // The same for the entry at the path.
    static void remove(const QString &path);
};

} // namespace vorla
