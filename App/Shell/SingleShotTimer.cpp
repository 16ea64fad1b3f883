#include "App/Shell/SingleShotTimer.h"

#include <QDeadlineTimer>
#include <QTimer>

namespace vorla {

namespace {

class EventLoopTimer final : public SingleShotTimer {
public:
    EventLoopTimer() {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (!m_deadline.hasExpired()) {
                m_timer.start(std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline.remainingTimeAsDuration()) +
                              std::chrono::milliseconds(1));
                return;
            }
            // The callback may start the timer again, replacing m_fire: call a copy.
            const std::function<void()> fire = m_fire;
            if (fire)
                fire();
        });
    }

    // A burst of restarts (a live step per mouse move) only moves the deadline; the running wait is extended
    // when it runs out, which spares re-registering the timer with the event loop each time.
    void start(std::chrono::milliseconds interval, std::function<void()> fire) override {
        m_fire = std::move(fire);
        m_deadline = QDeadlineTimer(interval);
        if (!m_timer.isActive())
            m_timer.start(interval);
    }

    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    QDeadlineTimer m_deadline;
    std::function<void()> m_fire;
};

SingleShotTimer::Factory &installedFactory() {
    static SingleShotTimer::Factory factory;
    return factory;
}

} // namespace

std::unique_ptr<SingleShotTimer> SingleShotTimer::make() {
    if (const Factory &factory = installedFactory())
        return factory();
    return std::make_unique<EventLoopTimer>();
}

void SingleShotTimer::setFactory(Factory factory) { installedFactory() = std::move(factory); }

} // namespace vorla
