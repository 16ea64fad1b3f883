/*
 * Replaces the canvas clock with one that stands still until advance() is called. after() queues
 * an entry shared with the handle it returns, and destroying that handle cancels the call.
 */
#pragma once

#include "App/Canvas/CanvasClock.h"

#include <QList>

#include <memory>

namespace vorla::test {

// Time that moves only when the test advances it; due calls run in order of their due time.
class FakeCanvasClock : public CanvasClock {
public:
    TimePoint now() const override { return m_now; }

    std::unique_ptr<Pending> after(std::chrono::milliseconds delay, std::function<void()> call) override {
        auto entry = std::make_shared<Entry>(Entry{m_now + delay, std::move(call)});
        m_entries.append(entry);
        return std::make_unique<Handle>(entry);
    }

    void advance(std::chrono::milliseconds by) {
        const TimePoint until = m_now + by;
        // The search starts over after each call, because a call may schedule or cancel others.
        // Advancing 100 ms past a call due at 30 that schedules another 50 later runs that one
        // too, at 80.
        for (;;) {
            std::shared_ptr<Entry> next;
            // The strict comparison lets calls with equal due times run in the order they were
            // scheduled.
            for (const auto &entry : std::as_const(m_entries))
                if (!entry->cancelled && !entry->ran && entry->due <= until && (!next || entry->due < next->due))
                    next = entry;
            if (!next)
                break;
            m_now = next->due;
            // Marked before the call, so an advance from inside it does not run the same entry
            // again.
            next->ran = true;
            next->call();
        }
        m_now = until;
    }

    // Delayed calls neither run nor cancelled.
    int pendingCount() const {
        int count = 0;
        for (const auto &entry : m_entries)
            count += !entry->cancelled && !entry->ran;
        return count;
    }

private:
    struct Entry {
        TimePoint due;
        std::function<void()> call;
        bool cancelled = false;
        bool ran = false;
    };
    struct Handle : Pending {
        explicit Handle(std::shared_ptr<Entry> entry) : entry(std::move(entry)) {}
        ~Handle() override { entry->cancelled = true; }
        std::shared_ptr<Entry> entry;
    };

    TimePoint m_now{std::chrono::seconds(1000)};
    QList<std::shared_ptr<Entry>> m_entries;
};

} // namespace vorla::test
