#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <optional>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace vorla::test {

// Runs one test of this program again in a mount namespace of its own (root only), where no other process or test sees
// the disks it mounts: a real disk whose FUSE daemon it stops is seen by nobody else. The test inside finds, in the
// environment variable `variable`, a file to write its daemon's process id into; whatever happens inside, that daemon
// is let go (SIGCONT) once the run is over or its time is up, so that no run can hang on it.
class OwnMountNamespace {
public:
    struct Run {
        // Why it could not run (no root, no unshare, no FUSE, no namespace); none when it ran.
        std::optional<QString> unavailable;
        bool finished = false;
        int exitCode = 0;
        QString output;
    };

    static Run run(const QString &testName, const char *variable, int timeLimit = 60000) {
        Run run;
        if (::geteuid() != 0) {
            run.unavailable = QStringLiteral("mounting a disk needs root");
            return run;
        }
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (unshare.isEmpty() || !QFile::exists(QStringLiteral("/dev/fuse"))) {
            run.unavailable = QStringLiteral("no unshare or no /dev/fuse");
            return run;
        }
        QTemporaryDir scratch;
        const QString daemonFile = scratch.filePath(QStringLiteral("daemon"));
        QProcess inside;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(variable), daemonFile);
        inside.setProcessEnvironment(environment);
        inside.setProcessChannelMode(QProcess::MergedChannels);
        inside.setStandardInputFile(QProcess::nullDevice());
        inside.start(unshare, {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                               QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + testName});
        run.finished = inside.waitForFinished(timeLimit);
        QFile told(daemonFile);
        if (told.open(QIODevice::ReadOnly))
            if (const pid_t daemon = told.readAll().toInt(); daemon > 0) {
                ::kill(daemon, SIGCONT);
                if (!run.finished)
                    ::kill(daemon, SIGTERM);
            }
        if (!run.finished) {
            inside.kill();
            inside.waitForFinished(5000);
        }
        run.exitCode = inside.exitCode();
        run.output = QString::fromLocal8Bit(inside.readAll());
        if (run.finished && run.exitCode != 0 && !run.output.contains(QStringLiteral("[  FAILED  ]")))
            run.unavailable = QStringLiteral("no mount namespace of its own: ") + run.output;
        else if (run.output.contains(QStringLiteral("[  SKIPPED ] 1 test")))
            run.unavailable = run.output.section(QStringLiteral("Skipped"), 1).left(200);
        return run;
    }

    // Runs the test named in a mount namespace of its own, and expects it to pass there; skips where it cannot run.
    static void expectPassed(const char *testName, const char *variable) {
        const Run inside = run(QString::fromLatin1(testName), variable);
        if (inside.unavailable)
            GTEST_SKIP() << inside.unavailable->toStdString();
        ASSERT_TRUE(inside.finished) << inside.output.toStdString();
        EXPECT_EQ(inside.exitCode, 0) << inside.output.toStdString();
        EXPECT_TRUE(inside.output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << inside.output.toStdString();
    }

    // Inside the run: the FUSE daemon serving the mount point, told to the run outside through the file that the
    // environment variable `variable` names, so that it is let go whatever happens inside; none where it is not found
    // or cannot be told.
    static std::optional<pid_t> daemonToldOutside(const QString &mountPoint, const char *variable) {
        const std::optional<pid_t> daemon = fuseDaemonOf(mountPoint);
        QFile told(qEnvironmentVariable(variable));
        if (!daemon || !told.open(QIODevice::WriteOnly) || told.write(QByteArray::number(*daemon)) <= 0)
            return std::nullopt;
        return daemon;
    }

    // The FUSE daemon serving the mount point, found by its command line.
    static std::optional<pid_t> fuseDaemonOf(const QString &mountPoint) {
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const pid_t pid = entry.toInt(&number);
            QFile command(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
            if (number && command.open(QIODevice::ReadOnly) &&
                command.readAll().split('\0').contains(QFile::encodeName(mountPoint)))
                return pid;
        }
        return std::nullopt;
    }
};

// A FUSE daemon stopped while it lives, as a disk that stops answering; let go as it goes. It is stopped once made: a
// daemon still running a moment after the signal (a loaded machine) would take a request first and keep it.
class StoppedDaemon {
public:
    explicit StoppedDaemon(pid_t daemon) : m_daemon(daemon) {
        ::kill(m_daemon, SIGSTOP);
        const QDeadlineTimer deadline(5000);
        while (!isStopped() && !deadline.hasExpired())
            QThread::msleep(5);
    }
    ~StoppedDaemon() { ::kill(m_daemon, SIGCONT); }
    StoppedDaemon(const StoppedDaemon &) = delete;
    StoppedDaemon &operator=(const StoppedDaemon &) = delete;

private:
    // As /proc tells it: the state follows the command's name, which ends with the last ")".
    bool isStopped() const {
        QFile status(QStringLiteral("/proc/%1/stat").arg(m_daemon));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = status.readAll();
        const qsizetype end = line.lastIndexOf(')');
        return end >= 0 && line.size() > end + 2 && (line.at(end + 2) == 'T' || line.at(end + 2) == 't');
    }

    pid_t m_daemon;
};

} // namespace vorla::test
