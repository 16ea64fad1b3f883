#include "Platform/DrawingTimeLimit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <ctime>
#include <sys/time.h>

namespace vorla {

namespace {

using Nanoseconds = long long;

// Less processor time than this over a whole period of the backstop is no progress: a stopped drawing's threads still
// wake now and then, and a drawing that other work leaves only a sliver of the cores to still gets far more.
constexpr Nanoseconds progress = 10'000'000;

// The process's processor time when the backstop last looked.
std::atomic<Nanoseconds> lastLook{0};
static_assert(std::atomic<Nanoseconds>::is_always_lock_free, "read and written in a signal handler");

Nanoseconds processorTime() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// Each time the backstop's wall-clock period passes: a drawing that has made no progress since the last look has
// stopped (it waits for something that never comes) and ends the process by SIGALRM, as the parent tells a stop; one
// that is only slow, because other work takes the cores, goes on.
void lookForAStop(int) {
    const Nanoseconds now = processorTime();
    if (now - lastLook.load() < progress) {
        std::signal(SIGALRM, SIG_DFL);
        std::raise(SIGALRM);
    }
    lastLook.store(now);
}

void arm(int which, std::chrono::microseconds delay, std::chrono::microseconds interval = {}) {
    itimerval timer{};
    timer.it_value.tv_sec = delay.count() / 1000000;
    timer.it_value.tv_usec = delay.count() % 1000000;
    timer.it_interval.tv_sec = interval.count() / 1000000;
    timer.it_interval.tv_usec = interval.count() % 1000000;
    ::setitimer(which, &timer, nullptr);
}

} // namespace

std::chrono::milliseconds DrawingTimeLimit::forPicture(qint64 pixels, std::chrono::milliseconds perMegapixel) {
    const double megapixels = double(std::max<qint64>(pixels, 0)) / 1e6 + double(pictureFloorMegapixels);
    return std::chrono::milliseconds(qint64(std::ceil(double(perMegapixel.count()) * megapixels)));
}

DrawingTimeLimit::DrawingTimeLimit(std::optional<std::chrono::milliseconds> limit) {
    // The profiling timer counts the processor time of every thread of the process, in the kernel too: the work
    // that Qt's pool and cairo take on for the drawing counts as the drawing's.
    if (limit) {
        std::signal(SIGPROF, SIG_DFL);
        arm(ITIMER_PROF, *limit);
    }
    lastLook.store(processorTime());
    struct sigaction action {};
    action.sa_handler = lookForAStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGALRM, &action, nullptr);
    const std::chrono::milliseconds period = std::max(limit.value_or(backstop), backstop);
    arm(ITIMER_REAL, period, period);
}

DrawingTimeLimit::~DrawingTimeLimit() {
    arm(ITIMER_PROF, std::chrono::microseconds(0));
    arm(ITIMER_REAL, std::chrono::microseconds(0));
    std::signal(SIGALRM, SIG_DFL);
}

} // namespace vorla
