#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vorla {

// The user's trash, laid out as the desktop keeps it: an item moved there can be put back from the file manager. The
// user is the file-system user of the calling thread (setfsuid), whose rights every step is taken with. An item on the
// home folder's disk goes to the home trash ($XDG_DATA_HOME/Trash); any other to the trash at the top of its disk,
// found by walking up from its folder's descriptor while the mount stays the same, never by the letters of a path. A
// disk the system keeps for itself (tmpfs, "/usr"…) has none.
class Trash {
public:
    // Moves the entry `name` of the open folder `folder` to the trash of its disk, with a record of where it really
    // is, which Put Back reads: the folder as the system names it now, never the letters it was reached by (a linked
    // folder's would send it back where it never was). Nothing after `folder` was opened is found by a path again: a
    // stick swapped in at the path meanwhile is never touched. The entry goes under the name its folder lists it by
    // (which a disk that ignores case may spell otherwise than `name`), shortened where its record's name would be too
    // long for a folder, a symbolic link as a link. The failure in the system's words, or ours where the disk has no
    // Trash or is read-only; none when it is there. What cannot go stays where it is.
    static std::optional<QString> moveToTrash(int folder, const QByteArray &name);
    // Whether moveToTrash would take it: exactly, on the same checks. It may make the user's trash at the top of the
    // disk where it is missing, as a file manager does when first used there, but removes one that it made and that
    // turns out unusable.
    static bool canTrash(int folder, const QByteArray &name);
    // The same question for the entry at a path: its folder opened once (by the path's bytes, FileName), then the
    // above. Moving it goes through a folder opened by the one who looked at its disk.
    static bool canTrash(const QString &path);
};

} // namespace vorla
