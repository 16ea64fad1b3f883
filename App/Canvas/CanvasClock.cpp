/*
 * Implements the canvas clock in real time: now() reads the steady clock, and after() wraps a
 * one-shot QTimer in a handle whose destruction cancels the call.
 */
#include "App/Canvas/CanvasClock.h"

#include <QTimer>

namespace vorla {
namespace {

class TimerCall : public CanvasClock::Pending {
public:
    // The timer has no parent, so this handle owns it until the destructor hands it to
    // deleteLater().
    TimerCall(std::chrono::milliseconds delay, std::function<void()> call) : m_timer(new QTimer) {
        m_timer->setSingleShot(true);
        QObject::connect(m_timer, &QTimer::timeout, [call = std::move(call)] { call(); });
        m_timer->start(delay);
    }
    // The call itself often replaces its own handle: the timer must outlive its signal.
    ~TimerCall() override {
        // Deletion waits for the event loop, so the timer is stopped now to keep it from firing in
        // between.
        m_timer->stop();
        m_timer->deleteLater();
    }

private:
    QTimer *m_timer;
};

class SystemClock : public CanvasClock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
    std::unique_ptr<Pending> after(std::chrono::milliseconds delay, std::function<void()> call) override {
        return std::make_unique<TimerCall>(delay, std::move(call));
    }
};

} // namespace

std::shared_ptr<CanvasClock> CanvasClock::system() {
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}

} // namespace vorla
