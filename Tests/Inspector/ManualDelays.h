#pragma once

#include "App/Inspector/Delays.h"

#include <QPointer>

#include <algorithm>
#include <functional>
#include <vector>

namespace vorla::test {

// A clock for the inspector's delays that moves only when a test advances it; calls whose context object
// is gone are dropped, as the timers drop them.
class ManualDelays {
public:
    ManualDelays() {
        Delays::setScheduler([this](int milliseconds, QObject *context, std::function<void()> call) {
            m_pending.push_back({m_now + milliseconds, m_sequence++, QPointer<QObject>(context), std::move(call)});
        });
    }
    ~ManualDelays() { Delays::setScheduler({}); }
    ManualDelays(const ManualDelays &) = delete;
    ManualDelays &operator=(const ManualDelays &) = delete;

    // Runs every call due up to now + milliseconds, in time order, including those they schedule.
    void advance(int milliseconds) {
        const long target = m_now + milliseconds;
        for (;;) {
            auto next = std::min_element(m_pending.begin(), m_pending.end(), [](const Pending &a, const Pending &b) {
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
            if (next == m_pending.end() || next->due > target)
                break;
            Pending pending = std::move(*next);
            m_pending.erase(next);
            m_now = pending.due;
            if (pending.context)
                pending.call();
        }
        m_now = target;
    }

    std::size_t pendingCount() const { return m_pending.size(); }

private:
    struct Pending {
        long due;
        long sequence;
        QPointer<QObject> context;
        std::function<void()> call;
    };

    long m_now = 0;
    long m_sequence = 0;
    std::vector<Pending> m_pending;
};

} // namespace vorla::test
