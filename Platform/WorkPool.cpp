#include "Platform/WorkPool.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace vorla {

namespace {

// Three thumbnails, a quick and a sharp glass render with a live one still ending, the tool's version and its search.
constexpr int toolRunsInFlight = 10;

// How much lower than the window's thread the pools' threads run. A frame's painting waits for Qt's own threads,
// which run at the window's priority: on a machine with few cores, background work at that priority takes the cores
// those threads need, and each frame waits for it.
constexpr int backgroundNiceness = 10;

QThreadPool *madeWith(int threads) {
    auto *pool = new QThreadPool(QCoreApplication::instance());
    pool->setMaxThreadCount(threads);
    // A thread's priority is its own and Qt gives no way to set it as the pool makes it: every thread is made now,
    // lowers itself, and is kept for good, so no thread made later runs at the window's priority.
    pool->setExpiryTimeout(-1);
    auto lowered = std::make_shared<QSemaphore>();
    auto made = std::make_shared<QSemaphore>();
    for (int thread = 0; thread < threads; ++thread)
        pool->start([lowered, made, threads] {
            ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), backgroundNiceness);
            lowered->release();
            // Each task holds its thread until all are running, so that each lands on a thread of its own.
            made->tryAcquire(1, std::chrono::seconds(5));
        });
    lowered->tryAcquire(threads, std::chrono::seconds(5));
    made->release(threads);
    return pool;
}

} // namespace

QThreadPool &WorkPool::computing() {
    static QThreadPool *pool = madeWith(std::max(1, QThread::idealThreadCount()));
    return *pool;
}

QThreadPool &WorkPool::tools() {
    static QThreadPool *pool = madeWith(toolRunsInFlight);
    return *pool;
}

} // namespace vorla
