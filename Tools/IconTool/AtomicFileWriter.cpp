/*
 * Each write fills a temporary file next to the destination and shares its path with the signal
 * handler through pendingPath and hasPendingPath. The path is published before the file is created
 * and withdrawn only after the rename or the failure cleanup, so a signal in between can still
 * unlink it. Failures are thrown as IconToolError.
 */
#include "Tools/IconTool/AtomicFileWriter.h"

#include "Platform/FilePieces.h"
#include "Tools/IconTool/IconToolError.h"
#include "Tools/IconTool/SignalEnding.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vorla {
namespace {

// What the signal handler may touch: a fixed buffer and a flag, no allocation.
char pendingPath[4096];
volatile sig_atomic_t hasPendingPath = 0;

void removePendingAndDie(int signal) {
    if (hasPendingPath)
        ::unlink(pendingPath);
    SignalEnding::tellAndDie(signal);
}

[[noreturn]] void fail(const QString &path, const QString &reason) {
    throw IconToolError(IconToolError::Case::output, QStringLiteral("cannot write %1: %2").arg(path, reason));
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

void AtomicFileWriter::installSignalCleanup() {
    struct sigaction action {};
    action.sa_handler = removePendingAndDie;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

void AtomicFileWriter::write(const QString &path, const QByteArray &bytes) {
    const QFileInfo target(path);
    if (target.isDir())
        fail(path, QStringLiteral("it is a folder"));
    // A sibling in the same folder keeps the rename within one directory, and the process id keeps
    // concurrent runs apart: process 812 writing out.png uses .out.png.ictool-812.
    const QByteArray temporary =
        QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                          QStringLiteral(".ictool-%1").arg(QCoreApplication::applicationPid()));
    // The terminating zero is copied too, so 4095 bytes is the longest path that fits.
    if (temporary.size() >= qsizetype(sizeof pendingPath))
        fail(path, QStringLiteral("the path is too long"));

    // Block the termination signals while the pending path changes, so the handler never sees half of it.
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&blocked, signal);
    sigprocmask(SIG_BLOCK, &blocked, &previous);
    std::memcpy(pendingPath, temporary.constData(), size_t(temporary.size()) + 1);
    hasPendingPath = 1;
    sigprocmask(SIG_SETMASK, &previous, nullptr);

    const auto forget = [&] {
        sigprocmask(SIG_BLOCK, &blocked, &previous);
        hasPendingPath = 0;
        sigprocmask(SIG_SETMASK, &previous, nullptr);
    };
    // O_NOFOLLOW makes this fail if a symbolic link already has the temporary name, rather than
    // write through it.
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Read before forget(), whose system calls may change errno.
        const QString reason = systemError();
        forget();
        fail(path, reason);
    }
    const int failure = FilePieces::writeAll(fd, bytes);
    const bool written = failure == 0;
    const QString writeError = written ? QString() : QString::fromLocal8Bit(std::strerror(failure));
    const bool closed = ::close(fd) == 0;
    // The rename runs only after a complete write and a successful close, so errno below belongs
    // to whichever of close or rename failed.
    if (!written || !closed || ::rename(temporary.constData(), QFile::encodeName(target.absoluteFilePath())) != 0) {
        const QString reason = !written ? writeError : systemError();
        ::unlink(temporary.constData());
        forget();
        fail(path, reason);
    }
    forget();
}

} // namespace vorla
