#include "Platform/DiskWork.h"

#include <atomic>
#include <csignal>
#include <mutex>

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vorla {

namespace {

std::mutex &holdLock() {
    static std::mutex lock;
    return lock;
}

DiskWork::Hold &currentHold() {
    static DiskWork::Hold hold;
    return hold;
}

std::atomic<int> &workUnderWay() {
    static std::atomic<int> count = 0;
    return count;
}

// The keeper: a copy of this process sharing its table of open files, which waits, signals blocked, until every
// thread of this process has ended (it is then a child of another process), and then ends itself, closing the files.
// Made with the system call alone, without the library's fork and its handlers: a process with other threads may do
// next to nothing in a copy of itself.
void startKeeper() {
    const pid_t editor = ::getpid();
    sigset_t all;
    sigfillset(&all);
    const timespec aWhile{0, 50'000'000};
    if (::syscall(SYS_clone, CLONE_FILES, nullptr, nullptr, nullptr, 0L) != 0)
        return;
    ::syscall(SYS_rt_sigprocmask, SIG_BLOCK, &all, nullptr, _NSIG / 8);
    while (::syscall(SYS_getppid) == editor)
        ::syscall(SYS_nanosleep, &aWhile, nullptr);
    ::syscall(SYS_exit_group, 0);
}

} // namespace

DiskWork::Hold DiskWork::replaceHold(Hold hold) {
    const std::lock_guard guard(holdLock());
    return std::exchange(currentHold(), std::move(hold));
}

DiskWork::Running::Running() {
    ++workUnderWay();
}

DiskWork::Running::~Running() {
    --workUnderWay();
}

void DiskWork::handOverFilesIfBusy() {
    if (underWay() > 0)
        startKeeper();
}

int DiskWork::underWay() {
    return workUnderWay();
}

void DiskWork::hold(const QString &path) {
    Hold current;
    {
        const std::lock_guard guard(holdLock());
        current = currentHold();
    }
    if (current)
        current(path);
}

} // namespace vorla
