#pragma once

#include "Platform/DiskWork.h"
#include "Platform/FileName.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace vorla::test {

// Stands in, while it lives, for a disk under a folder that stops answering as a document is read or written there:
// every DiskWork on a path in the folder (the folder itself included) waits before it starts, until the disk answers
// again (answerAgain()), or `limit` passes, or the stand-in goes, which lets every wait go so that no test can hang on
// it. Work on other paths goes on at once.
class StuckDiskWork {
public:
    explicit StuckDiskWork(const QString &folder, std::chrono::milliseconds limit = std::chrono::seconds(20))
        : m_state(std::make_shared<State>()),
          m_previous(
              DiskWork::replaceHold([folder = FileName::absolute(folder), limit, state = m_state](const QString &path) {
                  const QString absolute = FileName::absolute(path);
                  if (absolute != folder && !absolute.startsWith(folder + u'/'))
                      return;
                  std::unique_lock lock(state->mutex);
                  ++state->waiting;
                  state->changed.notify_all();
                  state->changed.wait_for(lock, limit, [&] { return state->answering; });
                  --state->waiting;
                  state->changed.notify_all();
              })) {}
    ~StuckDiskWork() {
        answerAgain();
        std::unique_lock lock(m_state->mutex);
        m_state->changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_state->waiting == 0; });
        lock.unlock();
        DiskWork::replaceHold(std::move(m_previous));
    }
    StuckDiskWork(const StuckDiskWork &) = delete;
    StuckDiskWork &operator=(const StuckDiskWork &) = delete;

    void answerAgain() {
        const std::lock_guard lock(m_state->mutex);
        m_state->answering = true;
        m_state->changed.notify_all();
    }
    // Whether `count` pieces of work have come to wait for the disk within `bound`.
    bool waitsFor(int count, std::chrono::milliseconds bound = std::chrono::seconds(5)) {
        std::unique_lock lock(m_state->mutex);
        return m_state->changed.wait_for(lock, bound, [&] { return m_state->waiting >= count; });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool answering = false;
        int waiting = 0;
    };
    std::shared_ptr<State> m_state;
    DiskWork::Hold m_previous;
};

} // namespace vorla::test
