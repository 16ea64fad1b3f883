#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace vorla {

// The canvas's time: the steady clock and single-shot delays (the glass pacing after edits, the sharp pass
// after zooming, the refit after preview). Tests replace it so that nothing waits on real time.
class CanvasClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // A delayed call; destroying it cancels the call if it has not run yet.
    class Pending {
    public:
        virtual ~Pending() = default;
    };

    virtual ~CanvasClock() = default;
    virtual TimePoint now() const = 0;
    // Runs the call once on the GUI thread after the delay, unless the returned handle is destroyed first.
    [[nodiscard]] virtual std::unique_ptr<Pending> after(std::chrono::milliseconds delay, std::function<void()> call) = 0;

    // Real time, with QTimer.
    static std::shared_ptr<CanvasClock> system();
};

} // namespace vorla
