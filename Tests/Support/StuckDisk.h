#pragma once

#include "Platform/DiskProbe.h"
#include "Platform/FileName.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace vorla::test {

// Stands in, while it lives, for a disk under a folder that does not answer: every question about a path in the
// folder (the folder itself included) waits until the disk answers again (answerAgain()), or until the stand-in goes,
// which always lets every question still waiting go, so that no test can hang on it. Other paths are asked of the
// disks they are on.
class StuckDisk {
public:
    explicit StuckDisk(const QString &folder)
        : m_state(std::make_shared<State>()),
          m_previous(
              DiskProbe::replaceQuestion([folder = FileName::absolute(folder), state = m_state,
                                          system = DiskProbe::Question(&DiskProbe::ofSystem)](const QString &path) {
                  const QString absolute = FileName::absolute(path);
                  if (absolute == folder || absolute.startsWith(folder + u'/')) {
                      ++state->asked;
                      std::unique_lock guard(state->lock);
                      state->released.wait(guard, [&] { return state->answering; });
                  }
                  return system(path);
              })) {}
    ~StuckDisk() {
        answerAgain();
        DiskProbe::replaceQuestion(std::move(m_previous));
    }
    StuckDisk(const StuckDisk &) = delete;
    StuckDisk &operator=(const StuckDisk &) = delete;

    // The disk answers from now on, the questions waiting first.
    void answerAgain() {
        {
            const std::lock_guard guard(m_state->lock);
            m_state->answering = true;
        }
        m_state->released.notify_all();
    }
    // How many questions the disk has been asked.
    int asked() const { return m_state->asked; }

private:
    struct State {
        std::mutex lock;
        std::condition_variable released;
        bool answering = false;
        std::atomic<int> asked = 0;
    };
    std::shared_ptr<State> m_state;
    DiskProbe::Question m_previous;
};

} // namespace vorla::test
