#include "Tools/IconTool/IsolatedRun.h"

#include "Platform/DrawingTimeLimit.h"
#include "Rendering/RenderingError.h"
#include "Tools/IconTool/SignalEnding.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorla {
namespace {

// What the signal handler may touch.
volatile sig_atomic_t workerPid = 0;

// The time limit the copy's drawing works under, in milliseconds: a page the tool and its copy share.
std::atomic<qint64> *sharedTimeLimit = nullptr;
static_assert(std::atomic<qint64>::is_always_lock_free, "shared between processes");

// The worker cleans up after itself on the signal; the tool waits for that, then tells the signal and dies of it.
void endWorkerAndDie(int signal) {
    if (workerPid > 0) {
        ::kill(pid_t(workerPid), signal);
        while (::waitpid(pid_t(workerPid), nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    SignalEnding::tellAndDie(signal);
}

[[noreturn]] void work(const std::function<int()> &body, int errorOutput, pid_t tool, const sigset_t &unblocked) {
    SignalEnding::keepQuiet();
    ::sigprocmask(SIG_SETMASK, &unblocked, nullptr);
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != tool)
        ::_exit(1);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::dup2(errorOutput, STDERR_FILENO);
    ::close(errorOutput);
    const int status = body();
    std::fflush(nullptr);
    ::_exit(status);
}

QByteArray readAll(int fd) {
    // A line is what the work prints; far more is noise from the libraries and is cut.
    constexpr qsizetype limit = 64 * 1024;
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return bytes;
        bytes.append(buffer, std::min<qsizetype>(count, limit - bytes.size()));
    }
}

QByteArray seconds(std::chrono::milliseconds duration) {
    return QByteArray::number(double(duration.count()) / 1000, 'g', 3);
}

} // namespace

void IsolatedRun::tellTimeLimit(std::chrono::milliseconds limit) {
    if (sharedTimeLimit)
        sharedTimeLimit->store(limit.count());
}

int IsolatedRun::run(const std::function<int()> &body) {
    if (!sharedTimeLimit) {
        void *page = ::mmap(nullptr, sizeof(std::atomic<qint64>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                            -1, 0);
        if (page != MAP_FAILED)
            sharedTimeLimit = new (page) std::atomic<qint64>(DrawingTimeLimit::standard.count());
    }
    // Without a pipe or a fork the work runs here, unprotected, rather than not at all.
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0)
        return body();
    // Held back until each side has its handling in place: the copy, quiet, and the tool, ready to pass them on.
    sigset_t termination, unblocked;
    sigemptyset(&termination);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&termination, signal);
    ::sigprocmask(SIG_BLOCK, &termination, &unblocked);
    const pid_t tool = ::getpid();
    const pid_t worker = ::fork();
    if (worker < 0) {
        ::sigprocmask(SIG_SETMASK, &unblocked, nullptr);
        ::close(errorPipe[0]);
        ::close(errorPipe[1]);
        return body();
    }
    if (worker == 0) {
        ::close(errorPipe[0]);
        work(body, errorPipe[1], tool, unblocked);
    }
    workerPid = worker;
    struct sigaction action {};
    action.sa_handler = endWorkerAndDie;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    ::sigprocmask(SIG_SETMASK, &unblocked, nullptr);

    ::close(errorPipe[1]);
    const QByteArray errorOutput = readAll(errorPipe[0]);
    ::close(errorPipe[0]);
    int status = 0;
    while (::waitpid(worker, &status, 0) < 0 && errno == EINTR) {
    }
    workerPid = 0;
    if (WIFEXITED(status)) {
        std::fwrite(errorOutput.constData(), 1, size_t(errorOutput.size()), stderr);
        return WEXITSTATUS(status);
    }
    const int signal = WTERMSIG(status);
    const std::chrono::milliseconds limit(sharedTimeLimit ? sharedTimeLimit->load() : 0);
    // The editor knows a time limit's end by its words, as a failure that a later run may not meet.
    if (signal == SIGPROF)
        std::fprintf(stderr, "ictool: drawing the artwork %s %s s of processor time\n", RenderingError::timeLimitWords,
                     seconds(limit).constData());
    else if (signal == SIGALRM)
        std::fprintf(stderr, "ictool: drawing the artwork stopped: it %s %s s without progress\n",
                     RenderingError::timeLimitWords, seconds(std::max(limit, DrawingTimeLimit::backstop)).constData());
    // Nothing of ours sends the copy SIGKILL: the kernel does when memory runs out, the machine's or a limit's.
    else if (signal == SIGKILL)
        std::fputs("ictool: drawing the artwork ran out of memory, and the system ended it\n", stderr);
    else
        std::fprintf(stderr, "ictool: drawing the artwork crashed (signal %d, %s)\n", signal, strsignal(signal));
    return 1;
}

} // namespace vorla
