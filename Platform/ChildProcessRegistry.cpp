/*
 * Keeps the ids of running children in a set whose mutex is held throughout a start, a removal and
 * the final kill, so these never interleave.
 */
#include "Platform/ChildProcessRegistry.h"

#include <signal.h>

namespace vorla {

ChildProcessRegistry &ChildProcessRegistry::application() {
    // Never destroyed: worker threads may still reap their children while the process exits.
    static ChildProcessRegistry *const registry = new ChildProcessRegistry;
    return *registry;
}

pid_t ChildProcessRegistry::start(const std::function<pid_t()> &start) {
    const std::lock_guard lock(m_mutex);
    if (m_ended)
        return -1;
    const pid_t pid = start();
    // A failed start is not recorded: endAll negates each id, and 0 would signal the editor's own
    // group.
    if (pid > 0)
        m_children.insert(pid);
    return pid;
}

void ChildProcessRegistry::forget(pid_t pid) {
    const std::lock_guard lock(m_mutex);
    m_children.erase(pid);
}

void ChildProcessRegistry::endAll() {
    const std::lock_guard lock(m_mutex);
    m_ended = true;
    for (const pid_t pid : m_children)
        ::kill(-pid, SIGKILL);
}

bool ChildProcessRegistry::hasEnded() const {
    const std::lock_guard lock(m_mutex);
    return m_ended;
}

} // namespace vorla
