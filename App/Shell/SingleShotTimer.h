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

    // A timer on the Qt event loop.
    static std::unique_ptr<SingleShotTimer> make();
};

} // namespace vorla
