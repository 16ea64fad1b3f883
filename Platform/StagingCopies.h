#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace vorla {

// The copies a save writes beside its destination before swapping them in: hidden siblings named after it, so that
// one left by a crash is recognisable. A save holds an exclusive lock (flock) on its copy from its creation to the end
// of the save, so that a copy an interrupted save left behind (nobody holds it: the lock ended with its process) can
// be told from one being written now, in this process or another.
class StagingCopies {
public:
    // The system calls by which a save puts its copy in place of what is at the destination's name, each giving 0 or
    // an errno, and what follows at once. Tests put others in their place to stand in for a file system without an
    // atomic exchange, for a save killed between two steps, or for a program that acts the moment a save is done.
    struct Steps {
        // Swaps the entries `a` and `b` of the folder (renameat2 with RENAME_EXCHANGE).
        std::function<int(int folder, const QByteArray &a, const QByteArray &b)> exchange;
        // Renames `from` to `to` in the folder, replacing what is there (renameat).
        std::function<int(int folder, const QByteArray &from, const QByteArray &to)> rename;
        // Called once the new copy is at the destination's name, before anything else is done.
        std::function<void()> placed;
    };
    // The steps that every save takes.
    static const Steps &steps();
    // Puts `steps` in place of the ones every save takes, process-wide, and gives the ones it replaced. For tests.
    static Steps replaceSteps(Steps steps);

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
