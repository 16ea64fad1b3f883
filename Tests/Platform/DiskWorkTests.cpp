#include "Platform/DiskWork.h"
#include "Support/OwnMountNamespace.h"
#include "Support/ScratchDisk.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace vorla;

namespace {

constexpr char workFileVariable[] = "VORLA_DISK_WORK_FILE";
constexpr char signalFolderVariable[] = "VORLA_DISK_WORK_SIGNALS";
constexpr char stoppedDiskVariable[] = "VORLA_DISK_WORK_STOPPED_DISK";

// Whether `done` holds within `ms`, asked every few milliseconds.
template <typename Condition> bool holdsWithin(Condition done, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

bool touch(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

} // namespace

// The process the test below starts, as the editor: its disk work keeps a file open on a disk that stops answering,
// and waits there, as the process ends.
TEST(DiskWorkEnd, AProcessWhoseWorkWaitsAtADiskThatStopped) {
    const QString path = qEnvironmentVariable(workFileVariable);
    const QString signalFolder = qEnvironmentVariable(signalFolderVariable);
    if (path.isEmpty() || signalFolder.isEmpty())
        GTEST_SKIP() << "started by DiskWorkEnd.InsideItsOwnMountNamespace…";
    const QString opened = signalFolder + "/opened";
    const QString stopped = signalFolder + "/stopped";
    // The work goes on after the test: it holds only copies.
    (void)DiskWork::run([path, opened, stopped] {
        const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (file < 0 || ::write(file, "x", 1) != 1 || !touch(opened))
            return false;
        holdsWithin([&] { return QFile::exists(stopped); }, 20000);
        // Waits for the disk, the file open.
        ::fsync(file);
        ::close(file);
        return true;
    });
    ASSERT_TRUE(holdsWithin([&] { return QFile::exists(stopped); }, 20000));
    // Time for the work to ask the disk.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    DiskWork::handOverFilesIfBusy();
}

// Run by the test below in a mount namespace of its own, where no other process or test sees its disk.
TEST(DiskWorkEnd, InsideItsOwnMountNamespaceAProcessEndsWhileItsWorkWaitsForAStoppedDisk) {
    if (qEnvironmentVariable(stoppedDiskVariable).isEmpty())
        GTEST_SKIP() << "run in a mount namespace of its own by DiskWorkEnd.AProcessEnds…";
    test::ScratchDisk disk(test::ScratchDisk::Kind::exfatFuse);
    if (disk.unavailable())
        GTEST_SKIP() << disk.unavailable()->toStdString();
    const std::optional<pid_t> daemon = test::OwnMountNamespace::daemonToldOutside(disk.mountPoint(), stoppedDiskVariable);
    ASSERT_TRUE(daemon);

    QTemporaryDir signalFolder;
    QProcess worker;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(stoppedDiskVariable);
    environment.insert(workFileVariable, disk.path("work"));
    environment.insert(signalFolderVariable, signalFolder.path());
    // Under the address sanitizer, its leak check stops every thread as the process ends, which a thread waiting in
    // the kernel for the stopped disk never does: the check would wait for the disk, and is not what is tried here.
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
    worker.setProcessEnvironment(environment);
    worker.setProcessChannelMode(QProcess::MergedChannels);
    worker.setStandardInputFile(QProcess::nullDevice());
    worker.start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=DiskWorkEnd.AProcessWhoseWorkWaitsAtADiskThatStopped"});
    ASSERT_TRUE(holdsWithin([&] { return QFile::exists(signalFolder.filePath("opened")); }, 20000));
    bool endedAtOnce = false;
    {
        const test::StoppedDaemon stopped(*daemon);
        EXPECT_TRUE(touch(signalFolder.filePath("stopped")));
        endedAtOnce = worker.waitForFinished(10000);
    }
    // The disk answers again: whatever waited for it ends now.
    if (!endedAtOnce)
        worker.waitForFinished(20000);
    const QString output = QString::fromLocal8Bit(worker.readAll());
    EXPECT_TRUE(endedAtOnce) << "the process waited for the stopped disk as it ended:\n" << output.toStdString();
    EXPECT_EQ(worker.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// A process whose disk work keeps a file open on a real exFAT disk through FUSE whose daemon is stopped ends at once:
// the kernel would close that file as the process ends, which waits for the disk. In a mount namespace of its own
// (root only); the daemon is always let go and the run bounded.
TEST(DiskWorkEnd, AProcessEndsWhileItsWorkWaitsForAStoppedDisk) {
    const test::OwnMountNamespace::Run run = test::OwnMountNamespace::run(
        "DiskWorkEnd.InsideItsOwnMountNamespaceAProcessEndsWhileItsWorkWaitsForAStoppedDisk", stoppedDiskVariable);
    if (run.unavailable)
        GTEST_SKIP() << run.unavailable->toStdString();
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
}
