#pragma once

#include <pthread.h>
#include <sched.h>

#include <stop_token>
#include <thread>
#include <vector>

namespace vorla::test {

// Other work holding cores, as a compile does: threads that spin on the cores given, at the test's own priority,
// until the holder is destroyed (also when a test fails midway).
class BusyCores {
public:
    BusyCores(const std::vector<int> &cores, int threadsPerCore) {
        for (const int core : cores)
            for (int i = 0; i < threadsPerCore; ++i)
                m_threads.emplace_back([core](std::stop_token stop) {
                    pinToCore(core);
                    while (!stop.stop_requested()) {
                    }
                });
    }

    // The cores this process may run on.
    static std::vector<int> allowedCores() {
        cpu_set_t set;
        CPU_ZERO(&set);
        std::vector<int> cores;
        if (::sched_getaffinity(0, sizeof set, &set) == 0)
            for (int core = 0; core < CPU_SETSIZE; ++core)
                if (CPU_ISSET(core, &set))
                    cores.push_back(core);
        return cores;
    }

    // Keeps the calling thread, or the process a child has just become, on one core.
    static void pinToCore(int core) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(core, &set);
        ::sched_setaffinity(0, sizeof set, &set);
    }

private:
    std::vector<std::jthread> m_threads;
};

// Keeps the calling thread on one core while it lives, and so every process it starts meanwhile.
class ThreadOnCore {
public:
    explicit ThreadOnCore(int core) {
        CPU_ZERO(&m_before);
        ::sched_getaffinity(0, sizeof m_before, &m_before);
        BusyCores::pinToCore(core);
    }
    ~ThreadOnCore() { ::sched_setaffinity(0, sizeof m_before, &m_before); }
    ThreadOnCore(const ThreadOnCore &) = delete;
    ThreadOnCore &operator=(const ThreadOnCore &) = delete;

private:
    cpu_set_t m_before;
};

} // namespace vorla::test
