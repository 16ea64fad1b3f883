#pragma once

#include <QByteArray>
#include <QString>

namespace vorla {

// The copies a save writes beside its destination before swapping them in: hidden siblings named after it, so that
// one left by a crash is recognisable. A save holds an exclusive lock (flock) on its copy from its creation to the end
// of the save, so that a copy an interrupted save left behind (nobody holds it: the lock ended with its process) can
// be told from one being written now, in this process or another.
class StagingCopies {
public:
    // A fresh name for a copy of the entry `name`.
    static QByteArray newName(const QByteArray &name);
    // The entry `name` in the folder `parent`, opened and locked; -1 when it is locked already or is no longer the
    // one at that name (a clean-up removed it meanwhile). The lock lasts until the descriptor is closed.
    static int lock(int parent, const QByteArray &name);
    // Removes the copies of `name` in the folder `parent` that interrupted saves left behind: only entries with
    // exactly those names, folders or regular files, that no save holds, whatever they hold: an entry of another
    // program's that happens to bear such a name goes too.
    static void removeAbandoned(int parent, const QByteArray &name);
    // The same for the bundle at the path, when it is opened.
    static void removeAbandoned(const QString &path);
};

} // namespace vorla
