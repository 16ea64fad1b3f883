#include "Platform/DrawingTimeLimit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace vorla {
namespace {

using namespace std::chrono_literals;

// How a copy of this process that ran `work` under a limit of `limit` ended: its signal, or 0 when it exited.
template <typename Work> int endOf(std::optional<std::chrono::milliseconds> limit, Work work) {
    const pid_t child = ::fork();
    if (child == 0) {
        const DrawingTimeLimit running(limit);
        work();
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// Spins until the process has used `amount` of processor time, on `threads` threads at once.
void useProcessor(std::chrono::milliseconds amount, int threads) {
    const auto used = [] {
        timespec now{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    };
    const auto until = used() + amount;
    std::vector<std::jthread> spinning;
    for (int i = 0; i < threads; ++i)
        spinning.emplace_back([&] {
            while (used() < until) {
            }
        });
}

// The limit counts the processor time of the drawing, on every thread it takes, and not the time it waits: waiting,
// as for cores that other work holds, makes it no shorter.
TEST(DrawingTimeLimit, EndsADrawingByTheProcessorTimeOfAllItsThreadsNotByTheWallClock) {
    const struct {
        const char *name;
        std::function<void()> work;
        int end;
    } cases[] = {
        {"spinning past the limit", [] { useProcessor(1500ms, 1); }, SIGPROF},
        {"spinning past it on three threads", [] { useProcessor(1500ms, 3); }, SIGPROF},
        {"spinning within it", [] { useProcessor(100ms, 1); }, 0},
        {"waiting past it", [] { std::this_thread::sleep_for(1500ms); }, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(endOf(500ms, c.work), c.end);
    }
}

// Work bounded by its size keeps only the backstop: however much processor time it takes, no clock ends it.
TEST(DrawingTimeLimit, WithoutALimitTheProcessorTimeEndsNothing) {
    EXPECT_EQ(endOf(std::nullopt, [] { useProcessor(1500ms, 2); }), 0);
}

} // namespace
} // namespace vorla
