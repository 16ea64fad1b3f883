#pragma once

#include <QObject>

#include <functional>

namespace vorla {

// Runs a call once after a delay on the GUI thread, dropped when the context object is gone by then. The
// inspector's timed steps (reverting a field, premaking views) go through it so that tests replace the clock
// with one they advance by hand instead of sleeping.
class Delays {
public:
    using Scheduler = std::function<void(int milliseconds, QObject *context, std::function<void()> call)>;

    static void after(int milliseconds, QObject *context, std::function<void()> call);

    // Replaces the scheduler (tests); an empty one restores the timer-driven default.
    static void setScheduler(Scheduler scheduler);
};

} // namespace vorla
