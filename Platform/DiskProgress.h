#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>

namespace vorla {

// How far work at a disk has come: each read and each entry listed that the disk answered counts one, on the thread
// that made the call, into the counter that work was given. A long read that goes on counting is only long; one whose
// count stays put waits for its disk.
class DiskProgress {
public:
    DiskProgress() = default;

    // The count so far; any thread may read it.
    quint64 steps() const { return m_steps->load(std::memory_order_relaxed); }

    // While it lives, the calls of the thread that made it count into `progress` (a copy of it shares the count).
    class Counting {
    public:
        explicit Counting(const DiskProgress &progress);
        ~Counting();
        Counting(const Counting &) = delete;
        Counting &operator=(const Counting &) = delete;

    private:
        std::shared_ptr<std::atomic<quint64>> m_steps;
        std::atomic<quint64> *m_previous;
    };

    // A call of this thread that the disk answered: counted where the thread counts, else nothing.
    static void step();

private:
    std::shared_ptr<std::atomic<quint64>> m_steps = std::make_shared<std::atomic<quint64>>(0);
};

} // namespace vorla
