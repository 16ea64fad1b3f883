#pragma once

#include <spawn.h>

namespace vorla {

// How a helper process is started (posix_spawn): its standard input and output given, in a process group of its own,
// with no signal blocked or ignored (ignored signals survive exec, and a helper must die of SIGPIPE and its time
// limits as usual). Its errors go where ours go unless discarded.
class HelperSpawn {
public:
    HelperSpawn(int input, int output);
    ~HelperSpawn();
    HelperSpawn(const HelperSpawn &) = delete;
    HelperSpawn &operator=(const HelperSpawn &) = delete;

    // Its error output goes nowhere.
    void discardErrors();
    // No other file of ours stays open in it.
    void closeOthers();

    const posix_spawnattr_t *attributes() const { return &m_attributes; }
    const posix_spawn_file_actions_t *actions() const { return &m_actions; }

private:
    posix_spawnattr_t m_attributes;
    posix_spawn_file_actions_t m_actions;
};

} // namespace vorla
