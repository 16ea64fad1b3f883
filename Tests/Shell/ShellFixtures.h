#pragma once

#include "App/Shell/SingleShotTimer.h"
#include "Editor/EditorDocument.h"
#include "IconFormat/IconBundle.h"
#include "IconFormat/IconDocument.h"

#include <QByteArray>

#include <chrono>
#include <functional>

namespace vorla::test {

// Two groups: Front with layers a and b, Back with c.
inline EditorDocument twoGroups() {
    static const QByteArray json = R"({"groups": [
        {"name": "Front", "layers": [{"name": "a", "image-name": "a.svg"}, {"name": "b"}]},
        {"name": "Back", "opacity": 0.5, "layers": [{"name": "c"}]}]})";
    return EditorDocument(IconBundle(IconDocument::fromJsonData(json), {}, {}));
}

inline IconLayer renamed(IconLayer layer, const QString &name) {
    layer.name = name;
    return layer;
}

// A timer the test fires by hand; it records what it was last asked for.
class ManualTimer final : public SingleShotTimer {
public:
    struct State {
        std::function<void()> fire;
        std::chrono::milliseconds interval{0};
        int starts = 0;
    };

    explicit ManualTimer(State &state) : m_state(state) {}

    void start(std::chrono::milliseconds interval, std::function<void()> fire) override {
        m_state.interval = interval;
        m_state.fire = std::move(fire);
        ++m_state.starts;
    }
    void stop() override { m_state.fire = nullptr; }
    bool isActive() const override { return bool(m_state.fire); }

    // Runs the pending callback as the event loop would when the wait ran out.
    static void runOut(State &state) {
        std::function<void()> fire = std::exchange(state.fire, nullptr);
        if (fire)
            fire();
    }

private:
    State &m_state;
};

} // namespace vorla::test
