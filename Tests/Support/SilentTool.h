#pragma once

#include "Rendering/CancellationError.h"
#include "Rendering/ProcessRunner.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace vorla::test {

// A renderer tool that answers nothing until it is let go: every run waits until then (or until its own stop), and
// then fails. Nothing waits for it forever: openAfter() lets it go after a bound.
class SilentTool final : public ProcessRunner {
public:
    ProcessResult run(const QString &, const QStringList &, std::stop_token stop) override {
        std::unique_lock lock(m_mutex);
        ++m_runs;
        m_changed.notify_all();
        m_changed.wait(lock, stop, [&] { return m_open; });
        if (!m_open)
            throw CancellationError();
        return {1, {}, {}};
    }

    // Whether some run reached the tool within `bound`.
    bool waitForARun(std::chrono::milliseconds bound) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, bound, [&] { return m_runs > 0; });
    }
    void open() {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // Lets every run go after `bound`, or as soon as `stop` is requested.
    void openAfter(std::chrono::milliseconds bound, std::stop_token stop) {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait_for(lock, stop, bound, [&] { return m_open; });
        }
        open();
    }
    bool isOpen() {
        const std::lock_guard lock(m_mutex);
        return m_open;
    }

private:
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    int m_runs = 0;
    bool m_open = false;
};

} // namespace vorla::test
