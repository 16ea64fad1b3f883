#include "App/Shell/SingleShotTimer.h"

#include <QTimer>

namespace vorla {

namespace {

class EventLoopTimer final : public SingleShotTimer {
public:
    EventLoopTimer() {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The callback may start the timer again, replacing m_fire: call a copy.
            const std::function<void()> fire = m_fire;
            if (fire)
                fire();
        });
    }

    void start(std::chrono::milliseconds interval, std::function<void()> fire) override {
        m_fire = std::move(fire);
        m_timer.start(interval);
    }

    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_fire;
};

} // namespace

std::unique_ptr<SingleShotTimer> SingleShotTimer::make() { return std::make_unique<EventLoopTimer>(); }

} // namespace vorla
