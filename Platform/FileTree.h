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
    // The path with every link in it resolved; none when it leads nowhere.
    static std::optional<QByteArray> realPath(const QByteArray &path);
    // Moves the entry `from` to `to`, both in the folder `parent` (a descriptor, or AT_FDCWD for paths), only when
    // nothing is at `to`: rename(2) would replace a file or an empty folder there. 0, else the errno (EEXIST when
    // something is there).
    static int moveWithoutReplacing(int parent, const QByteArray &from, const QByteArray &to);
    // The same from the folder `fromFolder` into the folder `toFolder`.
    static int moveWithoutReplacing(int fromFolder, const QByteArray &from, int toFolder, const QByteArray &to);
    // The same for two paths; EINVAL for a path that has no bytes, ENOTSUP for a folder whose disk would empty it
    // (keepsWhenRenamed).
    static int moveWithoutReplacing(const QString &from, const QString &to);
    // Whether the entry at the path keeps what it holds when renamed: anything but a folder on a disk whose program
    // empties a folder it renames (Volume::keepsFoldersWhenRenamed).
    static bool keepsWhenRenamed(const QString &path);
    // Removes the entry `name` of the folder `parent` (a descriptor, or AT_FDCWD for a path) with everything in it,
    // ignoring failures. A symbolic link goes as a link. A folder is made writable first: one the user made
    // read-only would otherwise keep its contents, and itself.
    static void remove(int parent, const QByteArray &name);
    // The same for the entry at the path.
    static void remove(const QString &path);

    // Where a symbolic link at the path finally leads: an absolute path with no link in it. None when the path is no
    // link, or one that leads nowhere.
    static std::optional<QString> linkTarget(const QString &path);

    // Why the user may not write the entry at the path, as their effective ids would be told (errno); 0 when they
    // may, or when nothing is there. A symbolic link at the path is followed.
    static int writeDenial(const QString &path);
    // The same for the folder or file at the path and every folder and regular file in it (links inside not
    // followed): the first denial met, else 0.
    static int treeWriteDenial(const QString &path);

    // What is at a path that a saved tree would replace.
    enum class Occupant {
        nothing,
        // A folder, empty or holding a regular file of the marker's name, or a symbolic link to such a folder.
        replaceable,
        // Anything else, links to it and links that lead nowhere included.
        other,
    };
    static Occupant occupant(int parent, const QByteArray &name, const QByteArray &marker);
    static Occupant occupant(const QString &path, const QByteArray &marker);

    // Copies the folder or file `from` to `to`, where nothing may be, as mv does across file systems: everything in
    // it, folders and files with their modes (as far as the disk keeps them: FileAttributes::setMode), group (where
    // the user may give it), times, ACLs and extended attributes (FileAttributes), symbolic links as links, FIFOs as
    // FIFOs; a device or socket fails it. The data reaches the disk before it returns. 0, else the errno; what was
    // copied stays.
    static int copy(const QString &from, const QString &to);
    // What a move did.
    struct Moved {
        // 0 once the item is at `to`; else why nothing moved.
        int error = 0;
        // After a copy onto another file system, why the original could not be removed whole (errno), else 0: the
        // item is at `to`, and what could not be removed stays at `from`.
        int originalKept = 0;
    };
    // Moves the entry `from` to `to` without replacing anything there. Onto another file system, a complete copy is
    // made under a hidden name beside `to`, renamed to `to`, and only then is `from` removed; nothing is copied where
    // the folder holding `from` may not be changed (EROFS on a read-only disk, EACCES), as the move would leave the
    // original. Fails with EEXIST when something is at `to`.
    static Moved move(const QString &from, const QString &to);

    // Moves the symbolic link `from` to `to` so that it still leads where it led: a relative link is rewritten to be
    // relative to its new folder. Never replaces what is at `to`. The same on one file system and across two.
    // 0, else the errno (EEXIST when something is at `to`).
    static int moveLink(const QString &from, const QString &to);
};

} // namespace vorla
