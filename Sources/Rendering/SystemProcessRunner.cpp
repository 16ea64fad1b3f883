#include "Rendering/SystemProcessRunner.h"

#include "Rendering/CancellationError.h"

#include "Platform/ChildProcessRegistry.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

namespace vorla {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void throwLaunchError(int errorNumber) {
    throw ProcessLaunchError(errorNumber, qt_error_string(errorNumber));
}

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(FileDescriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept {
        reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    ~FileDescriptor() { reset(); }

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    void reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

FileDescriptor checked(int fd) {
    if (fd < 0)
        throwLaunchError(errno);
    return FileDescriptor(fd);
}

struct Pipe {
    FileDescriptor read;
    FileDescriptor write;
};

// Close-on-exec everywhere: a sibling child started by another thread at the same moment must not inherit
// our writing ends, or end of file would wait for that sibling too.
Pipe makePipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throwLaunchError(errno);
    return {FileDescriptor(fds[0]), FileDescriptor(fds[1])};
}

qint32 statusOf(int waitStatus) {
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return WTERMSIG(waitStatus);
    return -1;
}

// The started child, ended and reaped on every way out of a run so that no process outlives it. Until it is
// reaped its pid is also the id of its process group, so signalling the group cannot reach a stranger.
class Child {
public:
    Child(pid_t pid, ChildProcessRegistry &registry) : m_pid(pid), m_registry(registry) {}
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    ~Child() {
        if (m_reaped)
            return;
        signalGroup(SIGKILL);
        reap();
    }

    pid_t pid() const { return m_pid; }
    void signalGroup(int signalNumber) const { ::kill(-m_pid, signalNumber); }

    qint32 reap() {
        m_registry.forget(m_pid);
        int waitStatus = 0;
        pid_t result;
        do {
            result = ::waitpid(m_pid, &waitStatus, 0);
        } while (result < 0 && errno == EINTR);
        m_reaped = true;
        return result == m_pid ? statusOf(waitStatus) : -1;
    }

private:
    pid_t m_pid;
    ChildProcessRegistry &m_registry;
    bool m_reaped = false;
};

// How much lower than the thread that starts it a tool runs.
constexpr int toolNiceness = 10;

// What the child of vfork needs, prepared beforehand: until it execs it shares the parent's memory and may only
// make system calls.
struct SpawnPlan {
    const char *path;
    char *const *argv;
    char *const *envp;
    int input;
    int output;
    int errorOutput;
    bool batchPolicy;
    pid_t parent;
};

[[noreturn]] void becomeChild(const SpawnPlan &plan, volatile int *failure) {
    // Ignored signals survive exec; the tool must see SIGTERM and SIGPIPE with their default meaning.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
        ::sigaction(signalNumber, &byDefault, nullptr);
    // A group of its own, so that cancelling reaches whatever the tool starts in turn.
    ::setpgid(0, 0);
    // Killed with us even when we are killed ourselves. The parent is this thread, which waits for the child.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != plan.parent) {
        *failure = ECHILD;
        ::_exit(127);
    }
    if (plan.batchPolicy && ::sched_getscheduler(0) == SCHED_OTHER) {
        const sched_param batch{};
        ::sched_setscheduler(0, SCHED_BATCH, &batch);
    }
    // A tool's run takes whole cores for seconds: below the editor's own threads, a frame's painting among them, it
    // takes only the time they leave.
    [[maybe_unused]] const int niceness = ::nice(toolNiceness);
    ::dup2(plan.input, STDIN_FILENO);
    ::dup2(plan.output, STDOUT_FILENO);
    ::dup2(plan.errorOutput, STDERR_FILENO);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(plan.path, plan.argv, plan.envp);
    *failure = errno;
    ::_exit(127);
}

// posix_spawn cannot ask for the parent-death signal, so this is vfork and exec by hand, as posix_spawn does it:
// every signal blocked around the vfork, so that no handler of ours runs in the child.
pid_t spawnChild(const SpawnPlan &plan) {
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    volatile int failure = 0;
    const pid_t pid = ::vfork();
    if (pid == 0)
        becomeChild(plan, &failure);
    const int forkError = errno;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (pid < 0)
        throwLaunchError(forkError);
    if (failure != 0) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        throwLaunchError(failure);
    }
    return pid;
}

// The texts as a C array ending in a null pointer, pointing into `texts`.
std::vector<char *> nullTerminated(std::vector<QByteArray> &texts) {
    std::vector<char *> pointers;
    for (QByteArray &text : texts) {
        // A C string ends at the first NUL: refuse rather than pass a shortened one.
        if (text.contains('\0'))
            throwLaunchError(EINVAL);
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Our own environment with `extra` ("NAME=value" each) set over it.
std::vector<QByteArray> environmentWith(const QStringList &extra) {
    std::vector<QByteArray> texts;
    QList<QByteArray> names;
    for (const QString &entry : extra) {
        texts.push_back(QFile::encodeName(entry));
        names.append(texts.back().left(texts.back().indexOf('=') + 1));
    }
    for (char **entry = environ; *entry; ++entry) {
        const QByteArray text(*entry);
        if (std::none_of(names.begin(), names.end(), [&](const QByteArray &name) { return text.startsWith(name); }))
            texts.push_back(text);
    }
    return texts;
}

pid_t spawn(const QString &executable, const QStringList &arguments, const QStringList &environment,
            SystemProcessRunner::QualityOfService qualityOfService, int input, int output, int errorOutput,
            ChildProcessRegistry &registry) {
    std::vector<QByteArray> texts;
    texts.push_back(QFile::encodeName(executable));
    for (const QString &argument : arguments)
        texts.push_back(argument.toUtf8());
    const std::vector<char *> argv = nullTerminated(texts);
    std::vector<QByteArray> environmentTexts = environmentWith(environment);
    const std::vector<char *> envp = nullTerminated(environmentTexts);

    const SpawnPlan plan{argv.front(),
                         argv.data(),
                         envp.data(),
                         input,
                         output,
                         errorOutput,
                         qualityOfService == SystemProcessRunner::QualityOfService::utility,
                         ::getpid()};
    const pid_t pid = registry.start([&] { return spawnChild(plan); });
    // The application is quitting: nothing starts any more.
    if (pid < 0)
        throw CancellationError();
    return pid;
}

// One output pipe read to its end; what goes beyond the limit is read and dropped.
class Drain {
public:
    explicit Drain(FileDescriptor fd) : m_fd(std::move(fd)) {}

    bool isOpen() const { return m_fd.isOpen(); }
    int fd() const { return m_fd.get(); }
    QByteArray bytes() const { return m_bytes; }

    void readAvailable() {
        std::array<char, 65536> buffer;
        ssize_t count;
        do {
            count = ::read(m_fd.get(), buffer.data(), buffer.size());
        } while (count < 0 && errno == EINTR);
        if (count > 0) {
            const qsizetype room = SystemProcessRunner::outputLimit - m_bytes.size();
            m_bytes.append(buffer.data(), std::min<qsizetype>(room, count));
            return;
        }
        if (count < 0)
            m_bytes.clear();
        m_fd.reset();
    }

private:
    FileDescriptor m_fd;
    QByteArray m_bytes;
};

// The processor time, in clock ticks, that the processes of the group have used, with that of the children they
// have reaped: a tool that forks its drawing counts it once the copy has ended.
qint64 processorTicksOfGroup(pid_t group) {
    qint64 ticks = 0;
    DIR *processes = ::opendir("/proc");
    if (!processes)
        return ticks;
    while (const dirent *entry = ::readdir(processes)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        char path[sizeof entry->d_name + 16];
        std::snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char text[1024];
        const ssize_t count = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        if (count <= 0)
            continue;
        text[count] = '\0';
        // The command's name, in parentheses, may hold anything: the fields start after its last ')'.
        const char *fields = std::strrchr(text, ')');
        long long processGroup = 0;
        unsigned long long user = 0, system = 0;
        long long childrenUser = 0, childrenSystem = 0;
        if (fields &&
            std::sscanf(fields + 1, " %*c %*d %lld %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu %lld %lld", &processGroup,
                        &user, &system, &childrenUser, &childrenSystem) == 5 &&
            processGroup == group)
            ticks += qint64(user + system) + childrenUser + childrenSystem;
    }
    ::closedir(processes);
    return ticks;
}

} // namespace

SystemProcessRunner::SystemProcessRunner(QualityOfService qualityOfService, std::chrono::milliseconds timeLimit,
                                         ChildProcessRegistry *registry)
    : m_qualityOfService(qualityOfService), m_timeLimit(timeLimit), m_registry(registry) {}

ProcessResult SystemProcessRunner::run(const QString &executable, const QStringList &arguments, std::stop_token stop) {
    return runWithEnvironment(executable, arguments, {}, std::move(stop));
}

ProcessResult SystemProcessRunner::runWithEnvironment(const QString &executable, const QStringList &arguments,
                                                      const QStringList &environment, std::stop_token stop) {
    const FileDescriptor wake = checked(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    const std::stop_callback onStop(stop, [fd = wake.get()] {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
    });
    if (stop.stop_requested())
        throw CancellationError();

    const FileDescriptor nullInput = checked(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    Pipe output = makePipe();
    Pipe errorOutput = makePipe();
    Child child(spawn(executable, arguments, environment, m_qualityOfService, nullInput.get(), output.write.get(),
                      errorOutput.write.get(), *m_registry),
                *m_registry);
    Clock::time_point deadline = Clock::now() + m_timeLimit;
    qint64 ticksAtLastLook = 0;
    // Only the child and its descendants may hold the writing ends, so end of file means they are done.
    output.write.reset();
    errorOutput.write.reset();
    // Readable once the child has ended; the libc wrapper's header lacks C linkage in this glibc.
    FileDescriptor exitNotice = checked(int(::syscall(SYS_pidfd_open, child.pid(), 0)));

    Drain outputDrain(std::move(output.read));
    Drain errorDrain(std::move(errorOutput.read));
    bool cancelled = false;
    bool killed = false;
    std::optional<Clock::time_point> killAt;
    const auto terminate = [&] {
        child.signalGroup(SIGTERM);
        killAt = Clock::now() + terminateGrace;
    };

    while (true) {
        const bool exited = !exitNotice.isOpen();
        // After SIGKILL, a descendant that escaped the group may still hold a pipe; its output is not wanted.
        if (exited && (killed || (!outputDrain.isOpen() && !errorDrain.isOpen())))
            break;

        std::array<pollfd, 4> fds{};
        nfds_t count = 0;
        for (int fd : {wake.get(), exitNotice.get(), outputDrain.fd(), errorDrain.fd()}) {
            if (fd >= 0)
                fds[count++] = pollfd{fd, POLLIN, 0};
        }
        int timeout = -1;
        if (!killed) {
            const Clock::time_point next = killAt ? *killAt : deadline;
            const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
            timeout = int(std::clamp<std::chrono::milliseconds::rep>(remaining.count(), 0, 60'000));
        }
        if (::poll(fds.data(), count, timeout) < 0 && errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "poll");

        for (nfds_t index = 0; index < count; ++index) {
            const pollfd &entry = fds[index];
            if (entry.revents == 0)
                continue;
            if (entry.fd == wake.get()) {
                uint64_t value;
                [[maybe_unused]] const ssize_t read = ::read(entry.fd, &value, sizeof value);
                if (!cancelled) {
                    cancelled = true;
                    if (!killAt)
                        terminate();
                }
            } else if (entry.fd == exitNotice.get()) {
                exitNotice.reset();
            } else if (entry.fd == outputDrain.fd()) {
                outputDrain.readAvailable();
            } else {
                errorDrain.readAvailable();
            }
        }
        // A child that made no progress (it and everything it started used no processor time) over the time limit
        // is ended as if cancelled, but its status and output are the result. One that is only slow, on cores that
        // other work keeps busy, goes on.
        if (!killAt && Clock::now() >= deadline) {
            const qint64 ticks = processorTicksOfGroup(child.pid());
            if (ticks > ticksAtLastLook) {
                ticksAtLastLook = ticks;
                deadline = Clock::now() + m_timeLimit;
            } else {
                terminate();
            }
        }
        if (killAt && !killed && Clock::now() >= *killAt) {
            child.signalGroup(SIGKILL);
            killed = true;
        }
    }

    const qint32 status = child.reap();
    if (cancelled || stop.stop_requested())
        throw CancellationError();
    return ProcessResult{status, outputDrain.bytes(), errorDrain.bytes()};
}

} // namespace vorla
