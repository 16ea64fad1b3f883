#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vorla {

// The copies a save writes beside its destination before putting them in its place: hidden siblings named after it
// (".X.icon.vorla-1a2b3c4d", with at most the first 200 bytes of its name, in whole characters), each with a marker
// beside it (the same name and ".marker") that the save writes before anything is renamed. The marker names the
// destination, says whether the copy holds the new version or the previous one and whether it is complete; it never
// becomes part of the saved tree. A save holds an exclusive lock (flock) on its copies and markers until it ends, so
// that what an interrupted save left (nobody holds it: the lock ended with its process) can be told from what a save is
// doing now, in this process or another.
//
// A move onto another disk (FileTree::move) copies the entry under such a name in the folder it moves to, marked the
// same way, with where the original is. The move puts its copy at the entry's name, on disk, before it removes
// anything of the original: a copy still under its hidden name is one whose move never touched its original. So it is
// never put at the name: an original out of sight (its stick out) would come back beside it, and one the user removed
// since would come back. A partial copy goes: it is never the only whole copy. A whole one goes where its original is
// still there; elsewhere it may be the only copy of the user's data, and is kept, hidden, until its original is seen
// again; the user is told of it once (recoverMissing), by its name.
//
// Only marked copies are ever put back or removed: an entry that merely bears such a name is never touched.
class StagingCopies {
public:
    // The system calls by which a save puts its copy in place of what is at the destination's name, each giving 0 or
    // an errno, and what follows at once. Tests put others in their place to stand in for a file system without an
    // atomic exchange, for a save killed between two steps, for a trash that fails, or for a program that acts the
    // moment a save is done.
    struct Steps {
        // Swaps the entries `a` and `b` of the folder (renameat2 with RENAME_EXCHANGE).
        std::function<int(int folder, const QByteArray &a, const QByteArray &b)> exchange;
        // Renames `from` to `to` in the folder, replacing what is there (renameat).
        std::function<int(int folder, const QByteArray &from, const QByteArray &to)> rename;
        // Called once the new copy is at the destination's name, before anything else is done.
        std::function<void()> placed;
        // Moves the entry `name` of the folder to the trash (Trash::moveToTrash): the failure in words, none when it is
        // there.
        std::function<std::optional<QString>(int folder, const QByteArray &name)> trash;
    };
    // The steps that every save takes.
    static const Steps &steps();
    // Puts `steps` in place of the ones every save takes, process-wide, and gives the ones it replaced. For tests.
    static Steps replaceSteps(Steps steps);

    // What a copy holds: a save's new version or the version it replaces, or a move's copy of its original.
    enum class Role { newVersion, previousVersion, moved };

    // A fresh name for a copy of the entry `name`.
    static QByteArray newName(const QByteArray &name);
    // The entry `name` in the folder `parent`, opened and locked; -1 with errno when it is locked already
    // (EWOULDBLOCK) or is no longer the one at that name (ENOENT: a clean-up removed it meanwhile). The lock lasts
    // until the descriptor is closed.
    static int lock(int parent, const QByteArray &name);

    // Writes the marker of the copy `copy` of the entry `name`, on disk before it returns, and gives it open and
    // locked; -1 with errno on failure.
    static int mark(int parent, const QByteArray &copy, const QByteArray &name, Role role, bool complete);
    // Writes the marker of the copy `copy`, which a move of the entry `from` of the open folder `fromFolder` makes
    // under the name `name` in the folder `parent`, naming where that original is (its folder as the system names it
    // now, the disk it is on, and the entry as it is now); on disk before it returns, and given open and locked; -1
    // with errno on failure.
    static int markMove(int parent, const QByteArray &copy, const QByteArray &name, int fromFolder,
                        const QByteArray &from);
    // Notes in the marker open as `marker` that its copy is complete, on disk before it returns: 0, else the errno.
    static int markComplete(int marker);
    // Removes the marker of the copy `copy`.
    static void unmark(int parent, const QByteArray &copy);
    // Removes the copy `copy`, then its marker. Where the copy could not be removed whole (an I/O error, its disk
    // pulled) its marker stays, so that a later look knows what is left for a copy and removes it.
    static void discard(int parent, const QByteArray &copy);

    // Puts right what interrupted saves and moves of the entry `name` in the folder `parent` left, where no save or
    // move holds it now. When nothing is at the name, the copy holding a complete new version, else the one holding
    // the previous version, is put back there, never deleted. When a folder or regular file is at the name, the marked
    // copies of saves are removed with their markers. Anything else at the name leaves them alone. A move's copy goes
    // or stays as said above. Gives the copy it put back, if any.
    static std::optional<QByteArray> recover(int parent, const QByteArray &name);
    // The same for the entry at the path, or what a symbolic link there names, as it is opened.
    static std::optional<QByteArray> recover(const QString &path);
    // Whether recover would put a copy back at the path, where nothing is.
    static bool recoverable(const QString &path);

    // A whole copy that a stopped move left under its hidden name, kept for the user since its original is not where
    // it was.
    struct Kept {
        // The entry it is a copy of, and the copy's own name, in the folder looked at.
        QByteArray name;
        QByteArray copy;
        // Where the original was, as the system named it when the move began.
        QByteArray original;
    };
    // What a look at a folder did, and found for the user to hear of.
    struct Look {
        // The entries put back.
        QList<QByteArray> restored;
        // The copies kept that no look told of before: each is told of once, as its marker then notes.
        QList<Kept> kept;
    };
    // Puts back, in the folder at the path, each entry missing from it that interrupted saves left marked copies of,
    // as recover does, and settles the moves' copies of those entries. Copies of an entry that is there are left
    // alone: a folder merely shown is no reason to remove them. Only the names of the folder's entries are looked at
    // until a marker is met, so that a large folder costs one listing.
    static Look recoverMissing(const QString &folder);
};

} // namespace vorla
