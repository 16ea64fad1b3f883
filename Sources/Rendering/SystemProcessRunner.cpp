#include "Rendering/SystemProcessRunner.h"

#include "Rendering/CancellationError.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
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
    explicit Child(pid_t pid) : m_pid(pid) {}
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
    bool m_reaped = false;
};

class SpawnAttributes {
public:
    SpawnAttributes() {
        posix_spawnattr_init(&m_attributes);
        posix_spawnattr_setpgroup(&m_attributes, 0);
        sigset_t signalSet;
        sigemptyset(&signalSet);
        posix_spawnattr_setsigmask(&m_attributes, &signalSet);
        // Ignored signals survive exec; the tool must see SIGTERM and SIGPIPE with their default meaning.
        sigfillset(&signalSet);
        posix_spawnattr_setsigdefault(&m_attributes, &signalSet);
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
    const posix_spawnattr_t *get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

// posix_spawn accepts no batch policy, but the child inherits the policy of the thread that starts it: the
// starting thread takes it on just for the spawn.
class BatchPolicyWhileSpawning {
public:
    explicit BatchPolicyWhileSpawning(bool wanted) {
        if (!wanted || pthread_getschedparam(pthread_self(), &m_policy, &m_parameters) != 0 || m_policy != SCHED_OTHER)
            return;
        const sched_param batch{};
        m_switched = pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch) == 0;
    }
    ~BatchPolicyWhileSpawning() {
        if (m_switched)
            pthread_setschedparam(pthread_self(), m_policy, &m_parameters);
    }

private:
    int m_policy = SCHED_OTHER;
    sched_param m_parameters{};
    bool m_switched = false;
};

class FileActions {
public:
    FileActions(int input, int output, int errorOutput) {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawn_file_actions_adddup2(&m_actions, input, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&m_actions, output, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&m_actions, errorOutput, STDERR_FILENO);
    }
    ~FileActions() { posix_spawn_file_actions_destroy(&m_actions); }
    const posix_spawn_file_actions_t *get() const { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

pid_t spawn(const QString &executable, const QStringList &arguments,
            SystemProcessRunner::QualityOfService qualityOfService, int input, int output, int errorOutput) {
    std::vector<QByteArray> texts;
    texts.push_back(QFile::encodeName(executable));
    for (const QString &argument : arguments)
        texts.push_back(argument.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &text : texts) {
        // A C argument ends at the first NUL: refuse rather than pass a shortened argument.
        if (text.contains('\0'))
            throwLaunchError(EINVAL);
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    const SpawnAttributes attributes;
    const BatchPolicyWhileSpawning policy(qualityOfService == SystemProcessRunner::QualityOfService::utility);
    const FileActions actions(input, output, errorOutput);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, argv.front(), actions.get(), attributes.get(), argv.data(), environ);
    if (error != 0)
        throwLaunchError(error);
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

} // namespace

ProcessResult SystemProcessRunner::run(const QString &executable, const QStringList &arguments, std::stop_token stop) {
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
    Child child(
        spawn(executable, arguments, m_qualityOfService, nullInput.get(), output.write.get(), errorOutput.write.get()));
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
        if (killAt && !killed) {
            const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(*killAt - Clock::now());
            timeout = int(std::max<std::chrono::milliseconds::rep>(0, remaining.count()));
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
                    child.signalGroup(SIGTERM);
                    killAt = Clock::now() + terminateGrace;
                }
            } else if (entry.fd == exitNotice.get()) {
                exitNotice.reset();
            } else if (entry.fd == outputDrain.fd()) {
                outputDrain.readAvailable();
            } else {
                errorDrain.readAvailable();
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
