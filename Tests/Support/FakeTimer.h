#pragma once

#include "App/Shell/SingleShotTimer.h"

#include <chrono>
#include <functional>
#include <memory>

namespace vorla::test {

// A timer that fires only when the test says so. Its state stays readable through a shared handle after the
// owner has taken the timer.
class FakeTimer : public SingleShotTimer {
public:
    struct State {
        std::function<void()> fire;
        std::chrono::milliseconds interval{0};
        int starts = 0;
    };

    FakeTimer() : m_state(std::make_shared<State>()) {}

    void start(std::chrono::milliseconds interval, std::function<void()> fire) override {
        m_state->fire = std::move(fire);
        m_state->interval = interval;
        ++m_state->starts;
    }
    void stop() override { m_state->fire = nullptr; }
    bool isActive() const override { return bool(m_state->fire); }

    const std::shared_ptr<State> &state() const { return m_state; }

    // Fires the pending wait, as the event loop would once its interval is over.
    static void elapse(State &state) {
        if (const std::function<void()> fire = std::exchange(state.fire, nullptr))
            fire();
    }

private:
    std::shared_ptr<State> m_state;
};

} // namespace vorla::test
