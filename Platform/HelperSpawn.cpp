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

void HelperSpawn::closeOthers() {
    posix_spawn_file_actions_addclosefrom_np(&m_actions, STDERR_FILENO + 1);
}

} // namespace vorla
