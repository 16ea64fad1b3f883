#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <sys/types.h>

namespace vorla {

// The child processes started and not yet reaped, each the leader of a process group of its own, so that quitting
// can end them all at once: nothing started for the editor may outlive it, and a tool that does not answer must
// not hold up the quit. Thread-safe.
class ChildProcessRegistry {
public:
    // The editor's own, ended when it quits.
    static ChildProcessRegistry &application();

    // Runs `start`, which starts one child as the leader of a new process group and returns its id, and records the
    // child; `start` runs under the registry's lock, so that no child can slip past endAll(). Once the registry
    // has ended nothing starts and the result is -1; whatever `start` throws passes through.
    pid_t start(const std::function<pid_t()> &start);
    // To be called before the child is reaped, so that endAll() never signals an id that may belong to another
    // process by then.
    void forget(pid_t pid);
    // Kills the group of every recorded child (SIGKILL: nothing of theirs is wanted any more, and a grace period
    // would hold up the quit) and refuses every later start.
    void endAll();
    bool hasEnded() const;

private:
    mutable std::mutex m_mutex;
    std::set<pid_t> m_children;
    bool m_ended = false;
};

} // namespace vorla
