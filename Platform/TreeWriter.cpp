#include "Platform/TreeWriter.h"

#include "Platform/Descriptor.h"
#include "Platform/DiskAccess.h"
#include "Platform/FileName.h"
#include "Platform/HelperProgram.h"
#include "Platform/TreeWritingProtocol.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <system_error>

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace vorla {
namespace {

std::atomic<TreeWriter::Where> &where() {
    static std::atomic<TreeWriter::Where> current = TreeWriter::Where::helper;
    return current;
}

FileWrapperError writeError(const QString &path, const QString &reason) {
    return FileWrapperError(QStringLiteral("Couldn't write \"%1\": %2").arg(FileName::displayed(path), reason));
}

// The helper's process: started with the socket as its standard input and output, its errors where ours go, in a
// process group of its own (a Ctrl+C in the editor's terminal must not cut a save short), with no signal blocked or
// ignored.
pid_t spawnHelper(const QByteArray &executable, int socket) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t mask;
    sigemptyset(&mask);
    posix_spawnattr_setsigmask(&attributes, &mask);
    sigfillset(&mask);
    posix_spawnattr_setsigdefault(&attributes, &mask);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, socket, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, socket, STDOUT_FILENO);
    // Nothing else of ours: a file it held open would be closed only as it ends, and a pipe that another process
    // reads to its end would stay open as long as the helper waits for its disk.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    char *argv[] = {const_cast<char *>(executable.constData()), nullptr};
    pid_t pid = 0;
    const int failure = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failure != 0) {
        errno = failure;
        return -1;
    }
    return pid;
}

// Keeps SIGPIPE from this thread while it lives: a helper that died early must not take the editor with it. A write
// to it then fails instead, and the signal it raised is taken back before the thread may receive signals again.
class NoBrokenPipeSignal {
public:
    NoBrokenPipeSignal() {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
    }
    ~NoBrokenPipeSignal() {
        const timespec now{0, 0};
        while (::sigtimedwait(&m_pipe, nullptr, &now) == SIGPIPE) {
        }
        ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    NoBrokenPipeSignal(const NoBrokenPipeSignal &) = delete;
    NoBrokenPipeSignal &operator=(const NoBrokenPipeSignal &) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_previous;
};

void reap(pid_t pid) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

FileTreeFingerprint TreeWriter::write(const FileWrapper &tree, const QString &path, const QByteArray &marker,
                                      FileWrapper::Previous previous) {
    if (where() == Where::here)
        return tree.write(path, marker, previous);
    DiskAccess::asking("TreeWriter::write");
    const QString program = HelperProgram::path(QStringLiteral("vorla-write"));
    int sockets[2];
    // Close-on-exec, so that no other child started meanwhile holds the helper's end open.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        throw writeError(path, QString::fromStdString(std::generic_category().message(errno)));
    Descriptor ours(sockets[0]);
    Descriptor theirs(sockets[1]);
    const pid_t pid = spawnHelper(QFile::encodeName(program), theirs.get());
    if (pid < 0)
        throw writeError(path, QStringLiteral("the program that writes it (%1) could not be started: %2")
                                   .arg(program, QString::fromStdString(std::generic_category().message(errno))));
    theirs = Descriptor();

    TreeWritingProtocol::Request request{tree, path, marker, previous, uid_t(::setfsuid(uid_t(-1))),
                                         gid_t(::setfsgid(gid_t(-1)))};
    QFile socket;
    socket.open(ours.get(), QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::DontCloseHandle);
    const NoBrokenPipeSignal noBrokenPipeSignal;
    const bool sent = TreeWritingProtocol::send(socket, request) && ::shutdown(ours.get(), SHUT_WR) == 0;
    std::optional<TreeWritingProtocol::Reply> reply = sent ? TreeWritingProtocol::receiveReply(socket) : std::nullopt;
    socket.close();
    ours = Descriptor();
    reap(pid);
    if (!reply)
        throw writeError(path, QStringLiteral("the program that writes it (%1) ended before it said whether it wrote")
                                   .arg(program));
    if (!reply->written)
        throw FileWrapperError(reply->failure, std::move(reply->newVersionKept));
    return std::move(*reply->written);
}

TreeWriter::Where TreeWriter::replaceWhere(Where where) {
    return vorla::where().exchange(where);
}

} // namespace vorla
