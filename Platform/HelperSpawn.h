#pragma once

#include "Platform/Descriptor.h"

#include <spawn.h>

#include <vector>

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
    // It has `descriptor` as its descriptor `number`: above its standard error and above any number given before, and
    // before closeOthers(). Whether it could be given (the system had a descriptor to spare).
    bool give(int descriptor, int number);
    // No other file of ours stays open in it.
    void closeOthers();

    const posix_spawnattr_t *attributes() const { return &m_attributes; }
    const posix_spawn_file_actions_t *actions() const { return &m_actions; }

private:
    posix_spawnattr_t m_attributes;
    posix_spawn_file_actions_t m_actions;
    // Copies of the descriptors given, numbered above the numbers they go to, so that putting one in its place never
    // closes another still to be placed; ours until the helper has started.
    std::vector<Descriptor> m_given;
    int m_lastGiven = 2;
};

} // namespace vorla
