/*
 * A one-shot wall-clock timer ends the process through SIGALRM's default action unless the
 * destructor disarms it first.
 */
#include "Tools/IconTool/DrawingTimeLimit.h"

#include <csignal>
#include <sys/time.h>

namespace vorla {

namespace {

void arm(std::chrono::microseconds delay) {
    itimerval timer{};
    // 1500 ms becomes 1 s and 500000 µs.
    timer.it_value.tv_sec = delay.count() / 1000000;
    timer.it_value.tv_usec = delay.count() % 1000000;
    ::setitimer(ITIMER_REAL, &timer, nullptr);
}

} // namespace

DrawingTimeLimit::DrawingTimeLimit(std::chrono::milliseconds limit) {
    std::signal(SIGALRM, SIG_DFL);
    arm(limit);
}

DrawingTimeLimit::~DrawingTimeLimit() {
    arm(std::chrono::microseconds(0));
}

} // namespace vorla
