#pragma once

#include "Platform/FileName.h"
#include "Platform/FolderListing.h"
#include "Support/DiskGate.h"
#include "Support/StandInMountTable.h"
#include "Support/StuckDisk.h"

#include <QFileInfo>
#include <QString>

#include <fcntl.h>

namespace vorla::test {

// Stands in, while it lives, for a disk mounted at a folder (made by the test) that does not answer: the mount table
// the listings read names the folder as a mount point, and every question about a path in the folder (the folder
// itself included), whether a listing's (opening it, the status of an entry) or DiskProbe's, waits until the disk
// answers again (answerAgain()), or until the stand-in goes, which always lets every question still waiting go, so
// that no test can hang on it.
class StuckMount {
public:
    explicit StuckMount(const QString &mountPoint)
        : m_mountPoint(FileName::absolute(mountPoint)), m_table(m_mountPoint, "fuse.stuck", "stuck"),
          m_disk(mountPoint) {
        FolderListing::Steps previous = FolderListing::steps();
        FolderListing::Steps stuck = previous;
        stuck.open = [mountPoint = m_mountPoint, open = previous.open, gate = m_gate.passage()](const QString &folder) {
            waitIfWithin(gate, mountPoint, folder, true);
            return open(folder);
        };
        stuck.status = [mountPoint = m_mountPoint, status = previous.status, gate = m_gate.passage()](
                           int folder, const QByteArray &name, const QString &path, int flags, struct stat &found) {
            waitIfWithin(gate, mountPoint, path, !(flags & AT_SYMLINK_NOFOLLOW));
            return status(folder, name, path, flags, found);
        };
        m_previous = FolderListing::replaceSteps(std::move(stuck));
    }
    ~StuckMount() {
        answerAgain();
        FolderListing::replaceSteps(std::move(m_previous));
    }
    StuckMount(const StuckMount &) = delete;
    StuckMount &operator=(const StuckMount &) = delete;

    // The disk answers from now on, the questions waiting first.
    void answerAgain() {
        m_disk.answerAgain();
        m_gate.answerAgain();
    }
    // How many questions the listings have asked of the disk.
    int listingsAsked() const { return m_gate.asked(); }

private:
    // By what the steps hold alone: a listing may still take them after the stand-in is gone. A question that follows
    // links asks the disk a link leads to.
    static void waitIfWithin(const DiskGate::Passage &gate, const QString &mountPoint, const QString &path,
                             bool followsLinks) {
        const QString absolute = followsLinks && QFileInfo(path).isSymLink() ? QFileInfo(path).canonicalFilePath()
                                                                             : FileName::absolute(path);
        if (FileName::isWithin(absolute, mountPoint))
            gate.hold();
    }

    QString m_mountPoint;
    StandInMountTable m_table;
    StuckDisk m_disk;
    DiskGate m_gate;
    FolderListing::Steps m_previous;
};

} // namespace vorla::test
