#pragma once

#include "Platform/FileName.h"
#include "Platform/FolderListing.h"
#include "Support/StandInMountTable.h"
#include "Support/StuckDisk.h"

#include <QFileInfo>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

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
        : m_mountPoint(FileName::absolute(mountPoint)), m_table(m_mountPoint, "fuse.stuck", "stuck"), m_disk(mountPoint),
          m_state(std::make_shared<State>()) {
        FolderListing::Steps previous = FolderListing::steps();
        FolderListing::Steps stuck = previous;
        stuck.open = [mountPoint = m_mountPoint, open = previous.open, state = m_state](const QString &folder) {
            waitIfWithin(*state, mountPoint, folder, true);
            return open(folder);
        };
        stuck.status = [mountPoint = m_mountPoint, status = previous.status, state = m_state](
                           int folder, const QByteArray &name, const QString &path, int flags, struct stat &found) {
            waitIfWithin(*state, mountPoint, path, !(flags & AT_SYMLINK_NOFOLLOW));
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
        {
            const std::lock_guard guard(m_state->lock);
            m_state->answering = true;
        }
        m_state->released.notify_all();
    }
    // How many questions the listings have asked of the disk.
    int listingsAsked() const { return m_state->asked; }

private:
    struct State {
        std::mutex lock;
        std::condition_variable released;
        bool answering = false;
        std::atomic<int> asked = 0;
    };
    // By what the steps hold alone: a listing may still take them after the stand-in is gone. A question that follows
    // links asks the disk a link leads to.
    static void waitIfWithin(State &state, const QString &mountPoint, const QString &path, bool followsLinks) {
        const QString absolute = followsLinks && QFileInfo(path).isSymLink() ? QFileInfo(path).canonicalFilePath()
                                                                             : FileName::absolute(path);
        if (absolute != mountPoint && !absolute.startsWith(mountPoint + u'/'))
            return;
        ++state.asked;
        std::unique_lock guard(state.lock);
        state.released.wait(guard, [&] { return state.answering; });
    }

    QString m_mountPoint;
    StandInMountTable m_table;
    StuckDisk m_disk;
    std::shared_ptr<State> m_state;
    FolderListing::Steps m_previous;
};

} // namespace vorla::test
