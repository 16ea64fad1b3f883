#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace vorla {

// A wait that calls back once, on the GUI thread. Behaviour that depends on time (idle commits, debounces,
// banners that clear) takes one of these, so tests fire it by hand instead of sleeping.
class SingleShotTimer {
public:
    virtual ~SingleShotTimer() = default;
    // Calls `fire` once, `interval` from now, unless stopped or started again first; starting again replaces
    // both the wait and the callback.
    virtual void start(std::chrono::milliseconds interval, std::function<void()> fire) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    using Factory = std::function<std::unique_ptr<SingleShotTimer>()>;

    // A timer on the Qt event loop, or what the installed factory makes.
    static std::unique_ptr<SingleShotTimer> make();
    // Replaces what make() gives (tests put their own clock under every view that waits, however deep inside
    // other views it is made); an empty factory restores the event loop's timers.
    static void setFactory(Factory factory);
};

} // namespace vorla
