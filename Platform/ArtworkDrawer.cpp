#include "Platform/ArtworkDrawer.h"

#include "Platform/HelperSpawn.h"

#include <QThread>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

namespace vorla {
namespace {

using Clock = std::chrono::steady_clock;

// An event file descriptor that becomes readable when the stop token is requested, so that a wait for the helper
// can watch for both at once. Without a token that can stop, there is nothing to watch (-1, which poll skips).
class StopSignal {
public:
    explicit StopSignal(std::stop_token stop) {
        if (!stop.stop_possible())
            return;
        m_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_fd >= 0)
            m_callback.emplace(std::move(stop), Wake{m_fd});
    }
    ~StopSignal() {
        m_callback.reset();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    StopSignal(const StopSignal &) = delete;
    StopSignal &operator=(const StopSignal &) = delete;

    int fd() const { return m_fd; }

private:
    struct Wake {
        int fd;
        void operator()() const {
            const eventfd_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
        }
    };
    int m_fd = -1;
    std::optional<std::stop_callback<Wake>> m_callback;
};

// Waits until the socket is ready for `events`; false when the deadline passes, the stop signal fires or the socket
// fails.
bool waitFor(int socket, short events, Clock::time_point deadline, int stopFd) {
    for (;;) {
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (remaining <= 0)
            return false;
        pollfd fds[2] = {{socket, events, 0}, {stopFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, int(std::min<long long>(remaining, 60'000)));
        if (ready < 0 && errno != EINTR)
            return false;
        if (fds[1].revents)
            return false;
        if (fds[0].revents & events)
            return true;
        if (fds[0].revents)
            return false;
    }
}

} // namespace

// One running helper process and our end of its socket. Destroying it kills and reaps the process.
class ArtworkDrawer::Helper {
public:
    static std::unique_ptr<Helper> start(const QString &path, std::chrono::milliseconds timeLimit,
                                         ChildProcessRegistry &registry) {
        int sockets[2];
        // Close-on-exec, so that no other child started meanwhile holds the helper's end open.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
            return nullptr;
        // The helper counts a drawing's processor time itself: only it sees that time, whatever else takes the cores.
        QByteArray executable = path.toLocal8Bit();
        QByteArray option = "--time-limit";
        QByteArray limit = QByteArray::number(qint64(timeLimit.count()));
        char *argv[] = {executable.data(), option.data(), limit.data(), nullptr};
        // A group of its own, as the registry that ends it at quit expects; librsvg's dying words would only clutter
        // the editor's own error output.
        HelperSpawn settings(sockets[1], sockets[1]);
        settings.discardErrors();
        const pid_t pid = registry.start([&] {
            pid_t started = 0;
            return ::posix_spawn(&started, argv[0], settings.actions(), settings.attributes(), argv, environ) == 0
                       ? started
                       : -1;
        });
        ::close(sockets[1]);
        if (pid <= 0) {
            ::close(sockets[0]);
            return nullptr;
        }
        ::fcntl(sockets[0], F_SETFL, ::fcntl(sockets[0], F_GETFL) | O_NONBLOCK);
        return std::unique_ptr<Helper>(new Helper(pid, sockets[0], registry));
    }

    ~Helper() {
        ::close(m_socket);
        m_registry.forget(m_pid);
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    Helper(const Helper &) = delete;
    Helper &operator=(const Helper &) = delete;

    pid_t pid() const { return m_pid; }
    int servedCount() const { return m_servedCount; }
    bool isReady() const { return m_ready; }

    // A new helper says it is up before its first request, so that loading its libraries is not counted
    // against the time limit of a drawing.
    bool awaitReady(Clock::time_point deadline, int stopFd) {
        if (m_ready)
            return true;
        char mark = 0;
        char *into = &mark;
        qsizetype count = 1;
        m_ready = receiveExactly(into, count, deadline, stopFd) && mark == ArtworkDrawingProtocol::readyMark;
        return m_ready;
    }
    void countServed() { ++m_servedCount; }

    // An idle helper says nothing; anything to read, or a closed socket, means it has died or gone wrong.
    bool isIdleAndAlive() const {
        pollfd fd{m_socket, POLLIN, 0};
        return ::poll(&fd, 1, 0) == 0;
    }

    bool send(const QByteArray &bytes, Clock::time_point deadline, int stopFd) {
        const char *data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            if (!waitFor(m_socket, POLLOUT, deadline, stopFd))
                return false;
            // Never SIGPIPE: a helper that died must not take us with it.
            const ssize_t sent = ::send(m_socket, data, size_t(left), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (sent <= 0)
                return false;
            data += sent;
            left -= sent;
        }
        return true;
    }

    // The reply, for which the helper may take as long as it makes progress: it ends a drawing that passes its
    // processor time itself, and one that stopped too, so that this wait ends on the backstop only when the helper
    // has stopped as a whole (used no processor time over it).
    std::optional<ArtworkDrawingProtocol::Reply> receive(const ArtworkDrawingProtocol::Request &request,
                                                         std::chrono::milliseconds backstop, int stopFd) {
        Clock::time_point deadline = Clock::now() + backstop;
        std::optional<std::chrono::nanoseconds> lastLook = processorTime();
        return ArtworkDrawingProtocol::readReply(
            [&](char *buffer, qsizetype count) {
                // A wait past the deadline goes on where it was, the bytes already read kept.
                while (!receiveExactly(buffer, count, deadline, stopFd)) {
                    const std::optional<std::chrono::nanoseconds> now = processorTime();
                    if (Clock::now() < deadline || !now || !lastLook || *now == *lastLook)
                        return false;
                    lastLook = now;
                    deadline = Clock::now() + backstop;
                }
                return true;
            },
            request);
    }

private:
    Helper(pid_t pid, int socket, ChildProcessRegistry &registry)
        : m_pid(pid), m_socket(socket), m_registry(registry) {}

    // The processor time the helper has used, all of its threads together; none when it cannot be read.
    std::optional<std::chrono::nanoseconds> processorTime() const {
        clockid_t clock;
        timespec used{};
        if (::clock_getcpuclockid(m_pid, &clock) != 0 || ::clock_gettime(clock, &used) != 0)
            return std::nullopt;
        return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
    }

    // Reads `count` bytes to `buffer`; both are left at what is still to read when it fails.
    bool receiveExactly(char *&buffer, qsizetype &count, Clock::time_point deadline, int stopFd) {
        while (count > 0) {
            if (!waitFor(m_socket, POLLIN, deadline, stopFd))
                return false;
            const ssize_t got = ::recv(m_socket, buffer, size_t(count), MSG_DONTWAIT);
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (got <= 0)
                return false;
            buffer += got;
            count -= got;
        }
        return true;
    }

    pid_t m_pid;
    int m_socket;
    ChildProcessRegistry &m_registry;
    bool m_ready = false;
    int m_servedCount = 0;
};

ArtworkDrawer::Limits ArtworkDrawer::standardLimits() {
    return {standardTimeLimit, 500, qint64(256) * 1024 * 1024, qBound(1, QThread::idealThreadCount(), 4)};
}

ArtworkDrawer::ArtworkDrawer(QString helperPath, Limits limits, ChildProcessRegistry &registry)
    : m_helperPath(std::move(helperPath)), m_limits(limits), m_registry(registry) {}

ArtworkDrawer::~ArtworkDrawer() = default;

void ArtworkDrawer::setRequestSentObserver(std::function<void(pid_t)> observer) {
    m_requestSentObserver = std::move(observer);
}

std::optional<ArtworkDrawingProtocol::Reply> ArtworkDrawer::exchange(const ArtworkDrawingProtocol::Request &request,
                                                                     std::stop_token stop) {
    if (stop.stop_requested())
        return std::nullopt;
    const StopSignal stopSignal(stop);
    std::unique_ptr<Helper> helper = takeHelper(stopSignal.fd());
    if (!helper)
        return std::nullopt;
    std::optional<ArtworkDrawingProtocol::Reply> reply;
    const bool ready = helper->awaitReady(Clock::now() + backstop, stopSignal.fd());
    if (ready &&
        helper->send(ArtworkDrawingProtocol::encodedRequest(request), Clock::now() + backstop, stopSignal.fd())) {
        if (m_requestSentObserver)
            m_requestSentObserver(helper->pid());
        reply = helper->receive(request, std::max(m_limits.timeLimit, backstop), stopSignal.fd());
    }
    if (!reply) {
        // Whatever state it is in, it cannot be trusted with the next request. Its successor starts now, so
        // that it is up by the time the next request comes.
        helper = Helper::start(m_helperPath, m_limits.timeLimit, m_registry);
        giveBack(std::move(helper));
        return std::nullopt;
    }
    helper->countServed();
    if (helper->servedCount() >= m_limits.requestsPerHelper || reply->residentBytes > m_limits.residentBytesPerHelper)
        helper = Helper::start(m_helperPath, m_limits.timeLimit, m_registry);
    giveBack(std::move(helper));
    return reply;
}

QImage ArtworkDrawer::draw(const ArtworkDrawingProtocol::Request &request, std::stop_token stop) {
    const auto reply = exchange(request, std::move(stop));
    return reply ? reply->image : QImage();
}

std::optional<QSizeF> ArtworkDrawer::measure(const QByteArray &bytes, std::stop_token stop) {
    const auto reply = exchange({ArtworkDrawingProtocol::Kind::measure, {}, {}, bytes}, std::move(stop));
    return reply ? reply->naturalSize : std::nullopt;
}

void ArtworkDrawer::prestart() {
    int count = 0;
    {
        const std::lock_guard lock(m_mutex);
        count = std::max(1, m_limits.helperCount) - m_busyHelperCount - int(m_idleHelpers.size());
        m_busyHelperCount += std::max(0, count);
    }
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<Helper> helper = Helper::start(m_helperPath, m_limits.timeLimit, m_registry);
        if (helper && !helper->awaitReady(Clock::now() + backstop, -1))
            helper.reset();
        giveBack(std::move(helper));
    }
}

std::unique_ptr<ArtworkDrawer::Helper> ArtworkDrawer::takeHelper(int stopFd) {
    std::unique_ptr<Helper> helper;
    {
        std::unique_lock lock(m_mutex);
        m_helperFreed.wait(
            lock, [&] { return !m_idleHelpers.empty() || m_busyHelperCount < std::max(1, m_limits.helperCount); });
        if (!m_idleHelpers.empty()) {
            helper = std::move(m_idleHelpers.back());
            m_idleHelpers.pop_back();
        }
        ++m_busyHelperCount;
    }
    // A helper that was started ahead is checked by its first word; one that has served, by its silence since.
    if (helper && !(helper->isReady() ? helper->isIdleAndAlive() : helper->awaitReady(Clock::now() + backstop, stopFd)))
        helper.reset();
    if (!helper)
        helper = Helper::start(m_helperPath, m_limits.timeLimit, m_registry);
    if (!helper) {
        // Once the registry has ended, the application is quitting: there is nothing to warn about.
        static std::once_flag warned;
        if (!m_registry.hasEnded())
            std::call_once(warned, [&] {
                qWarning("The artwork drawing helper %s could not be started", qPrintable(m_helperPath));
            });
        giveBack(nullptr);
    }
    return helper;
}

void ArtworkDrawer::giveBack(std::unique_ptr<Helper> helper) {
    {
        const std::lock_guard lock(m_mutex);
        --m_busyHelperCount;
        if (helper)
            m_idleHelpers.push_back(std::move(helper));
    }
    m_helperFreed.notify_one();
}

} // namespace vorla
