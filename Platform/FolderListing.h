#pragma once

#include "Platform/Volume.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <sys/stat.h>

namespace vorla {

// What a folder holds, read by its entries' bytes (FileName) for the file dialog, asking nothing of any other disk:
// an entry where a disk is mounted, as the mount table says, is listed as a folder without a look at it, since any
// look (stat, lstat, access) asks the mounted disk, which may not answer (a share whose server went away, a stick
// whose FUSE daemon is stopped). The entries of the folder's own disk are looked at without following links: what a
// link leads to, which may lie on any disk, is filled in apart (resolved()). Reading blocks for as long as the
// folder's disk is silent: it runs off the GUI thread (DiskWork).
struct FolderListing {
    enum class Kind {
        folder,
        file,
        other,   // a device, a pipe, a socket, a link leading nowhere
        unknown, // a link whose target has not been looked at yet
    };
    struct Entry {
        QString name;
        Kind kind = Kind::unknown;
        bool link = false;
        // A disk is mounted there: its kind is folder, and nothing else about it is known.
        bool mountPoint = false;
        // That disk, as the mount table listed it as the folder was read (Volume::asMounted).
        std::optional<Volume> mounted;
        qint64 size = 0;
        // Invalid where not known.
        QDateTime modified;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    // Absolute and clean, as asked.
    QString folder;
    // Without "." and "..", in the order the system lists them; an entry gone between listing and looking is left out.
    QList<Entry> entries;
    // Why the folder could not be read (errno), else 0.
    int error = 0;
    // The volume of the folder read, found through the descriptor its entries were read by; none where it could not
    // be read, or its volume not told.
    std::optional<Volume> volume;

    // The folder's entries now.
    static FolderListing read(const QString &folder);
    // The listing with each link's target looked at, one after the other: one leading to a disk that does not answer
    // holds up only the links after it.
    FolderListing resolved() const;

    // The steps by which the disk is asked, each of which may block for as long as it is silent. Tests put others in
    // their place, process-wide, to stand in for a disk that does not answer.
    struct Steps {
        // Opens the folder at the path for reading: a descriptor, else -1 with errno set.
        std::function<int(const QString &folder)> open;
        // The status of the entry `name` of the open folder `folder` (also given as `path`), with `flags` as fstatat
        // takes them: 0, else -1 with errno set.
        std::function<int(int folder, const QByteArray &name, const QString &path, int flags, struct stat &status)>
            status;
    };
    static Steps steps();
    // Puts `steps` in place of those every listing takes, and gives the ones it replaced.
    static Steps replaceSteps(Steps steps);

    friend bool operator==(const FolderListing &, const FolderListing &) = default;
};

} // namespace vorla
