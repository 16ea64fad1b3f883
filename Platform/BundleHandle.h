#pragma once

#include "Platform/FileTree.h"
#include "Platform/FileTreeFingerprint.h"
#include "Platform/FileWrapper.h"
#include "Platform/HoldingFolder.h"
#include "Platform/SaveChecks.h"
#include "Platform/TreeAttributes.h"
#include "Platform/Volume.h"
#include "Platform/WriterLock.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include <sys/stat.h>

namespace vorla {

// A bundle on its disk as an action finds it: the folder holding it, opened once, and the disk that folder lies on,
// found through that descriptor and compared with the disk the document read or last wrote the bundle on. Every action
// on the bundle (reading it, its fingerprint, the save's write, a rename, a move, the Trash) acts relative to the
// descriptor, never through the path again: a descriptor opened on one stick keeps naming it when another stick is
// mounted over the path, so an action lands on the stick checked, or fails where it is gone; the other is never
// touched. A document opened through a symbolic link has its link renamed, moved and trashed, in the folder holding
// the link, opened once as well and its disk checked as the bundle's: another stick mounted where the link's folder
// was holds another link of that name; the bundle's folder is the one read and written.
//
// Blocking: use it on a thread that may wait for a disk. Movable, not copyable: it owns its descriptors.
class BundleHandle {
public:
    // Opens the folder holding the bundle at `location` and finds where the bundle is, its folder's disk compared with
    // `was` (none: any disk is its own). `path` is the entry the document names, where it is a link to `location`: the
    // folder holding it is opened too, and its disk compared with `linkWas` (none: any).
    static BundleHandle open(const QString &location, const std::optional<Volume> &was,
                             const std::optional<QString> &path = std::nullopt,
                             const std::optional<Volume> &linkWas = std::nullopt);

    // Whether the folder holding the bundle, and the one holding its link, lie on the disks the document knows (here),
    // or on none any more (missing: a disk unplugged, its mount point left empty), or on another disk mounted in its
    // place, or one that may be.
    SaveChecks::Whereabouts disk() const { return m_disk; }
    // The same, and, on that disk, whether anything is at the bundle's name once what an interrupted save left beside
    // it is put back there: missing when nothing is.
    SaveChecks::Whereabouts whereabouts();
    // The volume of the folder holding the bundle, found through its descriptor; none where it could not be told.
    const std::optional<Volume> &volume() const { return m_volume; }
    // The volume of the folder holding the link, found through its descriptor; none without a link, or where it could
    // not be told.
    const std::optional<Volume> &linkVolume() const { return m_linkVolume; }
    const QString &location() const { return m_location; }

    // The bundle's status, links not followed; none where nothing is there.
    std::optional<struct stat> status() const;
    // Of the bundle as it is now (FileTreeFingerprint).
    FileTreeFingerprint fingerprint() const;
    // What the bundle holds now that a save keeps (TreeAttributes).
    TreeAttributes attributes() const;
    // The bundle's tree (FileWrapper::fromPath, through the descriptor). Throws FileWrapperError.
    FileWrapper read() const;
    // The path of the bundle with its name as its folder lists it, where that differs from the one asked (a disk that
    // ignores case); none where it is the same or cannot be told.
    std::optional<QString> spelledOnDisk() const;
    // Why the user may not replace the bundle (SaveChecks::denial): none where they may.
    std::optional<QString> denial() const;

    // Waits until no other writer, in this process or another of the user's, holds the bundle, then holds it itself
    // until the handle is destroyed: taken before a save's checks and kept until its tree has landed, so that of two
    // saves of the bundle the later one checks against what the earlier one left, rather than land first and be
    // written over. The lock is the bundle's own (WriterLock), which only the user's processes can take: no other
    // user's process holds a save, nor a save of another bundle of its folder. `waiting` is called once, before a
    // wait for another writer. Where the user has no folder for the lock, the save goes on without it.
    void holdAgainstOtherWriters(const std::function<void()> &waiting = {});

    // Writes `tree` in place of the bundle, as FileWrapper::write does, under the name `spelledOnDisk` gives where it
    // gives one. Throws FileWrapperError.
    FileTreeFingerprint write(const FileWrapper &tree, const QByteArray &marker, FileWrapper::Previous previous,
                              const std::optional<QString> &spelledOnDisk = std::nullopt) const;

    // What is at `name` in the folder holding the entry that a rename renames.
    enum class Existing {
        free,      // nothing
        sameEntry, // the entry itself under another spelling of its name, on a folder that ignores case
        otherItem, // something else, or it cannot be told
    };
    Existing existing(const QByteArray &name) const;
    // Renames the entry to `name` in its folder, never replacing anything there, or, `sameEntry`, to another spelling
    // of its own name. 0, else the errno: EEXIST where something is there, ENOTSUP where the disk would empty a folder
    // it renames (Volume::keepsFoldersWhenRenamed).
    int rename(const QByteArray &name, bool sameEntry) const;
    // What a move into another folder did: the move, and the volume of the folder the bundle is in now.
    struct Moved {
        // The folder at the path chosen is no longer on the disk it was chosen on (another disk is mounted where that
        // was, or none): nothing moved.
        bool notWhereChosen = false;
        FileTree::Moved moved;
        // The volume of the folder the bundle is in now (where nothing moved since the folder chosen is no longer
        // where it was chosen, the one found there), and of the folder its link is in now; none without a link.
        std::optional<Volume> volume;
        std::optional<Volume> linkVolume;
        // The bundle there, taken where `unchanged` was given and held: as it was before the move.
        std::optional<FileTreeFingerprint> disk;
    };
    // Moves the entry into the folder at `folder` (opened once), under its own name, never replacing anything there
    // (FileTree::move); a link moves as a link, still leading where it led. Only onto the disk `chosen` the folder was
    // chosen on (none: any). `known` is the bundle as the document knows it: where the bundle was that before the
    // move, the result holds it as it is after.
    Moved moveInto(const QString &folder, const std::optional<Volume> &chosen,
                   const std::optional<FileTreeFingerprint> &known) const;
    // Moves the entry to the Trash of its disk (Trash::moveToTrash): the failure in words, none once it is there.
    std::optional<QString> moveToTrash() const;

private:
    BundleHandle() = default;
    // Where the entry that renames, moves and the Trash act on is: the link's folder, or the bundle's own.
    const HoldingFolder &entry() const { return m_link ? m_linkHolder : m_bundle; }

    QString m_location;
    HoldingFolder m_bundle;
    std::optional<Volume> m_volume;
    SaveChecks::Whereabouts m_disk = SaveChecks::Whereabouts::missing;
    bool m_link = false;
    HoldingFolder m_linkHolder;
    std::optional<Volume> m_linkVolume;
    WriterLock m_writerLock;
};

} // namespace vorla
