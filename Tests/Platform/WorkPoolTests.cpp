#include "Platform/WorkPool.h"

#include <QMutex>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

namespace vorla {
namespace {

int niceness() {
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
}

// On a machine with few cores, background work at the window's own priority takes the cores that a frame's painting
// waits for: every thread of either pool runs below the thread that made it, whichever of them a task lands on.
TEST(WorkPool, EveryThreadOfEitherPoolRunsBelowTheWindowsThread) {
    const int window = niceness();
    for (QThreadPool *pool : {&WorkPool::computing(), &WorkPool::tools()}) {
        QMutex lock;
        QList<int> seen;
        // Each task holds its thread a moment, so that the pool spreads them over all its threads.
        for (int task = 0; task < 2 * pool->maxThreadCount(); ++task)
            pool->start([&lock, &seen] {
                ::usleep(20'000);
                const QMutexLocker locked(&lock);
                seen.append(niceness());
            });
        ASSERT_TRUE(pool->waitForDone(10'000));
        EXPECT_EQ(seen, QList<int>(2 * pool->maxThreadCount(), std::min(window + 10, 19)));
    }
}

} // namespace
} // namespace vorla
