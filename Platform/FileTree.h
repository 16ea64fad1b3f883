#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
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
    // Where the open folder or file is, as the system names it now (/proc/self/fd), never the letters it was opened
    // by: a linked folder's place, a disk's new mount point where it was moved since. An absolute path; none where the
    // system does not tell.
    static std::optional<QByteArray> pathOf(int descriptor);
    // Moves the entry `from` of the folder `fromFolder` to `to` in the folder `toFolder` (descriptors, or AT_FDCWD for
    // paths), only when nothing is at `to`: rename(2) would replace a file or an empty folder there. 0, else the errno
    // (EEXIST when something is there, EXDEV when the folders are on two file systems).
    static int moveWithoutReplacing(int fromFolder, const QByteArray &from, int toFolder, const QByteArray &to);
    // Removes the entry `name` of the folder `parent` (a descriptor, or AT_FDCWD for a path) with everything in it,
    // going on past failures. A symbolic link goes as a link. A folder is made writable first: one the user made
    // read-only would otherwise keep its contents, and itself. 0 once nothing is at the name, else the errno of the
    // first entry that stays.
    static int remove(int parent, const QByteArray &name);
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
    // The same two for the entry `name` of the open folder `folder` ("." for the folder itself).
    static int writeDenial(int folder, const QByteArray &name);
    static int treeWriteDenial(int folder, const QByteArray &name);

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

    // Copies the entry `name` of the open folder `fromFolder` to `toName` in the open folder `toFolder`, where nothing
    // may be, as mv does across file systems: everything in it, folders and files with their modes (as far as the disk
    // keeps them: FileAttributes::setMode), owner and group (where the user may give them), times, ACLs and extended
    // attributes (FileAttributes), symbolic links as links, FIFOs as FIFOs; a device or socket fails it. It reads the
    // source only through descriptors: the entry is opened once relative to `fromFolder`, without following a link, and
    // what is in it relative to that. The data reaches the disk before it returns. 0, else the errno; what was copied
    // stays.
    static int copy(int fromFolder, const QByteArray &name, int toFolder, const QByteArray &toName);

    // Told of each entry inside the item that a copy copies, once it is copied (a folder once everything in it is), by
    // its path relative to the item ("Assets/a.svg"). Tests put one in place to change the source during a copy.
    using CopyWatch = std::function<void(const QByteArray &entry)>;
    // Puts `watch` in place of the one every copy tells, process-wide, and gives the one it replaced. For tests, while
    // no copy runs.
    static CopyWatch replaceCopyWatch(CopyWatch watch);

    // What a move did.
    struct Moved {
        // 0 once the item is at its new name; else why nothing moved.
        int error = 0;
        // After a copy onto another file system, why the original could not be removed whole (errno), else 0: the
        // item is at its new name, and what could not be removed stays where it was. ENOTEMPTY where entries
        // appeared or changed in the original while it was copied (the folders holding them stay), ESTALE where the
        // entry at the original's name is no longer the one copied, or is a file changed since (nothing is removed).
        int originalKept = 0;
    };
    // Moves the entry `name` of the open folder `fromFolder` to `toName` in the open folder `toFolder` without
    // replacing anything there (EEXIST). Onto another file system, a complete copy is made under a hidden name in
    // `toFolder`, renamed to `toName`, and only then is the original removed: only what was copied, from where it was
    // copied, through the descriptors the copy read. An entry that appeared or changed while it was copied stays, and
    // so does an original no longer at its name. Nothing is copied where `fromFolder` may not be changed (EROFS on a
    // read-only disk, EACCES), as the move would leave the original. Whether a folder keeps what it holds when
    // renamed (Volume::keepsFoldersWhenRenamed) is the caller's to ask, who knows the disks the folders are on.
    static Moved move(int fromFolder, const QByteArray &name, int toFolder, const QByteArray &toName);

    // Moves the symbolic link `name` of the open folder `fromFolder` to `toName` in the open folder `toFolder` so that
    // it still leads where it led: a relative link is rewritten to be relative to its new folder, both resolved
    // through the descriptors. Never replaces what is at `toName`. The same on one file system and across two. 0,
    // else the errno (EEXIST when something is at `toName`).
    static int moveLink(int fromFolder, const QByteArray &name, int toFolder, const QByteArray &toName);
};

} // namespace vorla
