#include "Platform/DrawingTimeLimit.h"

#include <algorithm>
#include <csignal>
#include <sys/time.h>

namespace vorla {

namespace {

void arm(int which, std::chrono::microseconds delay) {
    itimerval timer{};
    timer.it_value.tv_sec = delay.count() / 1000000;
    timer.it_value.tv_usec = delay.count() % 1000000;
    ::setitimer(which, &timer, nullptr);
}

} // namespace

DrawingTimeLimit::DrawingTimeLimit(std::chrono::milliseconds limit) {
    // The profiling timer counts the processor time of every thread of the process, in the kernel too: the work
    // that Qt's pool and cairo take on for the drawing counts as the drawing's.
    std::signal(SIGPROF, SIG_DFL);
    std::signal(SIGALRM, SIG_DFL);
    arm(ITIMER_PROF, limit);
    arm(ITIMER_REAL, std::max(limit, backstop));
}

DrawingTimeLimit::~DrawingTimeLimit() {
    arm(ITIMER_PROF, std::chrono::microseconds(0));
    arm(ITIMER_REAL, std::chrono::microseconds(0));
}

} // namespace vorla
