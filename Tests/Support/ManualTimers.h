#pragma once

#include "App/Shell/SingleShotTimer.h"

#include <QList>

#include <chrono>
#include <memory>
#include <utility>

namespace vorla::test {

// While it lives, every SingleShotTimer::make() gives a timer on a clock that moves only when the test advances
// it; due timers fire in order of their due time (then of their start), and one destroyed with its owner never
// fires. Timers may outlive this object: they then simply never fire.
class ManualTimers {
public:
    ManualTimers() {
        SingleShotTimer::setFactory([clock = m_clock] { return std::make_unique<Timer>(clock); });
    }
    ~ManualTimers() { SingleShotTimer::setFactory({}); }
    ManualTimers(const ManualTimers &) = delete;
    ManualTimers &operator=(const ManualTimers &) = delete;

    // Fires every timer due up to now + milliseconds, including those the fired ones start.
    void advance(int milliseconds) {
        const std::chrono::milliseconds until = m_clock->now + std::chrono::milliseconds(milliseconds);
        for (;;) {
            Timer *next = nullptr;
            for (Timer *timer : std::as_const(m_clock->timers)) {
                if (timer->m_fire && timer->m_due <= until && (!next || std::pair(timer->m_due, timer->m_order) <
                                                                            std::pair(next->m_due, next->m_order)))
                    next = timer;
            }
            if (!next)
                break;
            m_clock->now = next->m_due;
            const std::function<void()> fire = std::exchange(next->m_fire, nullptr);
            fire();
        }
        m_clock->now = until;
    }

    // Timers waiting to fire.
    int pendingCount() const {
        int count = 0;
        for (const Timer *timer : std::as_const(m_clock->timers))
            count += bool(timer->m_fire);
        return count;
    }

private:
    class Timer;
    struct Clock {
        std::chrono::milliseconds now{0};
        long starts = 0;
        QList<Timer *> timers;
    };

    class Timer : public SingleShotTimer {
    public:
        explicit Timer(std::shared_ptr<Clock> clock) : m_clock(std::move(clock)) { m_clock->timers.append(this); }
        ~Timer() override { m_clock->timers.removeOne(this); }
        void start(std::chrono::milliseconds interval, std::function<void()> fire) override {
            m_due = m_clock->now + interval;
            m_order = m_clock->starts++;
            m_fire = std::move(fire);
        }
        void stop() override { m_fire = nullptr; }
        bool isActive() const override { return bool(m_fire); }

        std::shared_ptr<Clock> m_clock;
        std::chrono::milliseconds m_due{0};
        long m_order = 0;
        std::function<void()> m_fire;
    };

    std::shared_ptr<Clock> m_clock = std::make_shared<Clock>();
};

} // namespace vorla::test
