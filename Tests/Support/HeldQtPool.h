#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vorla::test {

// Every thread of Qt's global pool kept busy until the helper ends, or until a bound passes: Qt 6.4 splits large
// fills and scalings across that pool and the painting thread waits for the parts, so a paint that ends while the
// pool is held waited for none.
class HeldQtPool {
public:
    explicit HeldQtPool(std::chrono::seconds bound = std::chrono::seconds(15))
        : m_pool(*QThreadPool::globalInstance()), m_threads(m_pool.maxThreadCount()) {
        for (int thread = 0; thread < m_threads; ++thread)
            m_pool.start([this] { m_gate.acquire(); });
        m_release = std::jthread([this, bound](std::stop_token stop) {
            std::mutex mutex;
            std::unique_lock lock(mutex);
            std::condition_variable_any().wait_for(lock, stop, bound, [] { return false; });
            m_released = true;
            m_gate.release(m_threads);
        });
    }
    ~HeldQtPool() {
        m_release.request_stop();
        m_release.join();
        m_pool.waitForDone(10000);
    }
    HeldQtPool(const HeldQtPool &) = delete;
    HeldQtPool &operator=(const HeldQtPool &) = delete;

    // Whether the bound passed and the pool went on.
    bool released() const { return m_released; }

private:
    QThreadPool &m_pool;
    const int m_threads;
    QSemaphore m_gate;
    std::atomic<bool> m_released = false;
    std::jthread m_release;
};

} // namespace vorla::test
