/*
 * Prepares the attributes and file actions that posix_spawn takes; no process is started here. The
 * child carries out file actions in the order they were added, so the two standard descriptors
 * come first, then whatever discardErrors() and give() add, and closeOthers() has to be last.
 */
#include "Platform/HelperSpawn.h"

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace vorla {

HelperSpawn::HelperSpawn(int input, int output) {
    posix_spawnattr_init(&m_attributes);
    sigset_t mask;
    sigemptyset(&mask);
    posix_spawnattr_setsigmask(&m_attributes, &mask);
    sigfillset(&mask);
    posix_spawnattr_setsigdefault(&m_attributes, &mask);
    posix_spawnattr_setpgroup(&m_attributes, 0);
    posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    posix_spawn_file_actions_init(&m_actions);
    posix_spawn_file_actions_adddup2(&m_actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&m_actions, output, STDOUT_FILENO);
}

HelperSpawn::~HelperSpawn() {
    posix_spawn_file_actions_destroy(&m_actions);
    posix_spawnattr_destroy(&m_attributes);
}

void HelperSpawn::discardErrors() {
    posix_spawn_file_actions_addopen(&m_actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
}

bool HelperSpawn::give(int descriptor, int number) {
    m_lastGiven = number;
    // Close-on-exec: the helper has it at `number`, placed by dup2, which clears the flag there.
    const Descriptor &copy = m_given.emplace_back(::fcntl(descriptor, F_DUPFD_CLOEXEC, number + 1));
    return copy.valid() && posix_spawn_file_actions_adddup2(&m_actions, copy.get(), number) == 0;
}

// With nothing given, m_lastGiven is still 2, so closing starts at 3 and the three standard
// descriptors stay open.
void HelperSpawn::closeOthers() {
    posix_spawn_file_actions_addclosefrom_np(&m_actions, m_lastGiven + 1);
}

} // namespace vorla
