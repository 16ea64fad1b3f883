#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace vorla::test {

// What the questions to a stand-in for a disk that stops answering pass through: while the disk does not answer, each
// waits until it answers again (answerAgain()), or the gate's limit passes, or the gate goes, which lets every question
// still waiting go, so that no test can hang on it. A stand-in's steps pass by a Passage, which keeps what they wait on
// alive: a step may still be taken, or be waiting, after the stand-in is gone.
class DiskGate {
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<std::chrono::milliseconds> limit;
        bool answering = false;
        int asked = 0;
        int waiting = 0;
    };

public:
    class Passage {
    public:
        // Counts the question, and waits while the disk does not answer.
        void hold() const {
            State &state = *m_state;
            std::unique_lock lock(state.mutex);
            ++state.asked;
            if (state.answering)
                return;
            ++state.waiting;
            state.changed.notify_all();
            const auto answered = [&] { return state.answering; };
            if (state.limit)
                state.changed.wait_for(lock, *state.limit, answered);
            else
                state.changed.wait(lock, answered);
            --state.waiting;
            state.changed.notify_all();
        }

    private:
        friend class DiskGate;
        explicit Passage(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        std::shared_ptr<State> m_state;
    };

    // The disk does not answer from the start. Without a limit a question waits until the disk answers again or the
    // gate goes.
    explicit DiskGate(std::optional<std::chrono::milliseconds> limit = std::nullopt)
        : m_state(std::make_shared<State>()) {
        m_state->limit = limit;
    }
    ~DiskGate() { answerAgain(); }
    DiskGate(const DiskGate &) = delete;
    DiskGate &operator=(const DiskGate &) = delete;

    Passage passage() const { return Passage(m_state); }

    // The disk answers from now on, the questions waiting first.
    void answerAgain() {
        const std::lock_guard lock(m_state->mutex);
        m_state->answering = true;
        m_state->changed.notify_all();
    }
    void stopAnswering() {
        const std::lock_guard lock(m_state->mutex);
        m_state->answering = false;
    }
    // Answers again, and waits up to `bound` for the questions waiting to leave: whether they all did.
    bool drain(std::chrono::milliseconds bound) {
        answerAgain();
        std::unique_lock lock(m_state->mutex);
        return m_state->changed.wait_for(lock, bound, [this] { return m_state->waiting == 0; });
    }

    // How many questions have passed, or are waiting.
    int asked() const {
        const std::lock_guard lock(m_state->mutex);
        return m_state->asked;
    }
    // How many questions are waiting now.
    int waiting() const {
        const std::lock_guard lock(m_state->mutex);
        return m_state->waiting;
    }
    // Whether `count` questions have come to wait within `bound`.
    bool waitsFor(int count, std::chrono::milliseconds bound = std::chrono::seconds(5)) const {
        std::unique_lock lock(m_state->mutex);
        return m_state->changed.wait_for(lock, bound, [&] { return m_state->waiting >= count; });
    }

private:
    std::shared_ptr<State> m_state;
};

} // namespace vorla::test
