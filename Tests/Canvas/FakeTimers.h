#pragma once

#include "App/Canvas/CanvasWidget.h"
#include "App/Shell/SingleShotTimer.h"

#include <QList>

#include <chrono>
#include <memory>

namespace vorla::test {

// Single-shot timers on a time that moves only when the test advances it; due timers fire in order of their
// due time. A timer destroyed by its owner never fires.
class FakeTimers {
public:
    CanvasWidget::Timers factory() {
        return [this] { return std::make_unique<Timer>(*this); };
    }

    void advance(std::chrono::milliseconds by) {
        const std::chrono::milliseconds until = m_now + by;
        for (;;) {
            Timer *next = nullptr;
            for (Timer *timer : std::as_const(m_timers))
                if (timer->m_fire && timer->m_due <= until && (!next || timer->m_due < next->m_due))
                    next = timer;
            if (!next)
                break;
            m_now = next->m_due;
            const std::function<void()> fire = std::exchange(next->m_fire, nullptr);
            fire();
        }
        m_now = until;
    }

    // Timers waiting to fire.
    int pendingCount() const {
        int count = 0;
        for (const Timer *timer : m_timers)
            count += bool(timer->m_fire);
        return count;
    }

private:
    class Timer : public SingleShotTimer {
    public:
        explicit Timer(FakeTimers &owner) : m_owner(owner) { m_owner.m_timers.append(this); }
        ~Timer() override { m_owner.m_timers.removeOne(this); }
        void start(std::chrono::milliseconds interval, std::function<void()> fire) override {
            m_due = m_owner.m_now + interval;
            m_fire = std::move(fire);
        }
        void stop() override { m_fire = nullptr; }
        bool isActive() const override { return bool(m_fire); }

        FakeTimers &m_owner;
        std::chrono::milliseconds m_due{0};
        std::function<void()> m_fire;
    };

    std::chrono::milliseconds m_now{0};
    QList<Timer *> m_timers;
};

} // namespace vorla::test
