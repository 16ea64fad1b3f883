#include "App/Export/ExportSession.h"

#include "App/Shell/DiskName.h"
#include "Platform/Volume.h"

#include "Rendering/CancellationError.h"
#include "Rendering/DestinationMovedError.h"
#include "Rendering/ProcessRunner.h"
#include "Rendering/RenderingError.h"
#include "Support/ManualTimers.h"
#include "Support/QtPrinters.h"
#include "Support/StandInVolumes.h"
#include "Support/StuckDisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace vorla {
namespace {

using State = ExportSession::State;

// An exporter the test drives: it reports what it is told, then ends as it is told, and waits for the test (or a
// stop) in between. Its state is shared with the run, as a cancelled run may only start after the test is over.
class ScriptedExporter {
public:
    enum class Ending { files, cancellation, error };

    // An exporter that ignores its stop runs until the test ends it, as a slow one past its last check does.
    explicit ScriptedExporter(bool honoursStop = true) : m_script(std::make_shared<Script>(honoursStop)) {}
    // A run still waiting when the test is over ends as cancelled, so no worker outlives the test program.
    ~ScriptedExporter() {
        std::lock_guard lock(m_script->mutex);
        if (!m_script->ending)
            m_script->ending = Ending::cancellation;
        m_script->changed.notify_all();
    }
    ScriptedExporter(const ScriptedExporter &) = delete;
    ScriptedExporter &operator=(const ScriptedExporter &) = delete;

    ExportSession::Exporter exporter() {
        return [script = m_script](const IconBundle &, const ExportPlan &, const Tint &, const ExportBackdrop &,
                                   const QString &, const IconExporter::ProgressHandler &progress, std::stop_token stop,
                                   const std::optional<Volume> &) -> QStringList {
            // A stop wakes the wait through a callback taking the mutex, so it cannot slip in between the check
            // and the wait; registered before the lock is taken, as it runs at once when the stop came first.
            const std::stop_callback wakeOnStop(stop, [&script] {
                std::lock_guard wake(script->mutex);
                script->changed.notify_all();
            });
            std::unique_lock lock(script->mutex);
            for (;;) {
                const auto stopped = [&] { return script->honoursStop && stop.stop_requested(); };
                script->changed.wait(
                    lock, [&] { return !script->reports.isEmpty() || script->ending.has_value() || stopped(); });
                while (!script->reports.isEmpty())
                    progress(script->reports.takeFirst());
                if (stopped() && !script->ending)
                    throw CancellationError();
                if (script->ending)
                    break;
            }
            const Ending ending = *std::exchange(script->ending, std::nullopt);
            if (ending == Ending::cancellation)
                throw CancellationError();
            if (ending == Ending::error)
                std::rethrow_exception(script->error);
            return script->files;
        };
    }

    void report(qint64 completed, qint64 total) {
        std::lock_guard lock(m_script->mutex);
        m_script->reports.append({completed, total});
        m_script->changed.notify_all();
    }
    void finish(const QStringList &files) { end(Ending::files, files, nullptr); }
    void fail(std::exception_ptr error) { end(Ending::error, {}, error); }

private:
    struct Script {
        explicit Script(bool honours) : honoursStop(honours) {}
        const bool honoursStop;
        std::mutex mutex;
        std::condition_variable changed;
        QList<IconExporter::Progress> reports;
        std::optional<Ending> ending;
        QStringList files;
        std::exception_ptr error;
    };

    void end(Ending ending, const QStringList &files, std::exception_ptr error) {
        std::lock_guard lock(m_script->mutex);
        m_script->ending = ending;
        m_script->files = files;
        m_script->error = error;
        m_script->changed.notify_all();
    }

    std::shared_ptr<Script> m_script;
};

const ExportPlan plan(QStringLiteral("Icon"), {Rendition::default_}, {ExportSize::x1, ExportSize::x2});

class ExportSessionTest : public testing::Test {
protected:
    ExportSessionTest() {
        QObject::connect(&m_session, &ExportSession::stateChanged, [this] { m_states.append(m_session.state()); });
        QObject::connect(&m_session, &ExportSession::isRunningChanged,
                         [this](bool running) { m_running.append(running); });
    }

    void start(ScriptedExporter &exporter, const QString &destination = QStringLiteral("/tmp/out"),
               const std::optional<Volume> &chosenOn = std::nullopt) {
        m_session.start(exporter.exporter(), IconBundle(IconDocument::blank(), {}, {}), plan, Tint::standard(),
                        ExportBackdrop::black(), destination, chosenOn);
    }
    // Runs the event loop until the session shows the state.
    void waitFor(const State &state) {
        QEventLoop loop;
        QObject::connect(&m_session, &ExportSession::stateChanged, &loop, [&] {
            if (m_session.state() == state)
                loop.quit();
        });
        if (m_session.state() != state)
            loop.exec();
    }

    ExportSession m_session;
    QList<State> m_states;
    QList<bool> m_running;
};

TEST_F(ExportSessionTest, ARunCountsUpAndFinishesWithItsFiles) {
    ScriptedExporter exporter;
    start(exporter);
    EXPECT_EQ(m_session.state(), State::running(0, plan.stepCount()));
    EXPECT_TRUE(m_session.isRunning());
    exporter.report(0, 2);
    exporter.report(1, 2);
    waitFor(State::running(1, 2));
    exporter.finish({QStringLiteral("/tmp/out/a.png"), QStringLiteral("/tmp/out/b.png")});
    waitFor(State::finished(2));
    EXPECT_EQ(m_session.exported().size(), 2);
    EXPECT_EQ(m_running, QList<bool>({true, false}));
    EXPECT_EQ(m_states.front(), State::running(0, 2));
}

TEST_F(ExportSessionTest, ProgressNeverGoesBackAndATotalReplacesTheShownOne) {
    ScriptedExporter exporter;
    start(exporter);
    exporter.report(3, 10);
    exporter.report(2, 10);
    exporter.report(3, 12);
    waitFor(State::running(3, 12));
    EXPECT_FALSE(m_states.contains(State::running(2, 10)));
    exporter.finish({});
    waitFor(State::finished(0));
}

struct FailureCase {
    const char *name;
    std::exception_ptr error;
    const char *message;
};

// Every failure says what went wrong, in the error's own words where it has them, and where: the folder chosen and
// the disk it was being written on. The export's own working folders, in the temporary folder or hidden in the
// user's, are never named: the user never chose them.
TEST_F(ExportSessionTest, ErrorsBecomeTheirMessagesNamingTheFolderAndItsDisk) {
    const QTemporaryDir stick;
    const QString destination = stick.path() + "/My Icons";
    ASSERT_TRUE(QDir().mkpath(destination));
    const Volume photos{stick.path(), "exfat",     false,     "UUID=AAAA-AAAA", Volume::Identity::known, 1,
                        "PHOTOS",     "/dev/sdb1", 8000000000};
    const test::StandInVolumes volume(stick.path(), [&] { return photos; });
    const QString working = "Vorla-0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
    const QString temporary = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const FailureCase cases[] = {
        {"tool missing", std::make_exception_ptr(RenderingError::toolNotFound(RenderingError::Tool::ictool)),
         "Install Icon Composer to export."},
        {"tool failed", std::make_exception_ptr(RenderingError::toolFailed(RenderingError::Tool::ictool, 5, "exit 5")),
         "Icon Composer couldn't render the icon: exit 5."},
        {"tool failed silently",
         std::make_exception_ptr(RenderingError::toolFailed(RenderingError::Tool::ictool, 5, QString())),
         "Icon Composer couldn't render the icon."},
        {"tool failed on the working copy in the temporary folder",
         std::make_exception_ptr(RenderingError::toolFailed(RenderingError::Tool::ictool, 1,
                                                            "ictool: cannot read the bundle " + temporary + "/" +
                                                                working + "/Icon.icon: No such file or directory\n")),
         "Icon Composer couldn't render the icon: ictool: cannot read the bundle the export's working copy: No such "
         "file or directory."},
        {"the bundle written into the working copy hidden in a folder whose name has a space",
         std::make_exception_ptr(RenderingError::fileSystem("Could not write " + destination + "/." + working +
                                                            "/Icon.icon/icon.json: Permission denied")),
         "The files couldn't be written: Could not write the export's working copy: Permission denied."},
        {"file system", std::make_exception_ptr(RenderingError::fileSystem(QStringLiteral("No space"))),
         "The files couldn't be written: No space."},
        {"launch", std::make_exception_ptr(ProcessLaunchError(2, QStringLiteral("No such file or directory"))),
         "The icon couldn't be exported: No such file or directory."},
        {"anything else", std::make_exception_ptr(std::runtime_error("boom")), "The icon couldn't be exported: boom."},
        {"nothing told", std::make_exception_ptr(std::exception()), "The icon couldn't be exported."},
    };
    for (const bool chosen : {false, true}) {
        for (const FailureCase &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (chosen ? ", the disk chosen told" : ", the disk it began on"));
            ScriptedExporter exporter;
            start(exporter, destination, chosen ? std::optional(photos) : std::nullopt);
            exporter.fail(c.error);
            waitFor(State::failed(QString::fromUtf8(c.message) + " The export was writing into “" + destination +
                                  "”, on " + DiskName::of(photos) + "."));
            EXPECT_TRUE(m_session.exported().isEmpty());
            EXPECT_FALSE(m_session.isRunning());
        }
    }
}

// The folder chosen is no longer on the disk it was chosen on as the export begins (the exporter finds another disk
// there, or the empty folder a mount point leaves): the words say nothing was exported, and name the folder and both
// disks, where the other stands in the first one's place.
TEST_F(ExportSessionTest, AFolderNoLongerOnTheDiskChosenIsSaidToBeSoNamingTheDisks) {
    const QString destination = QStringLiteral("/media/user/STICK/Icons");
    const Volume photos{"/media/user/STICK", "exfat",   false, "UUID=AAAA-AAAA", Volume::Identity::known, 1, "PHOTOS",
                        "/dev/sdb1",         8000000000};
    Volume backup = photos;
    backup.disk = "UUID=BBBB-BBBB";
    backup.label = "BACKUP";
    backup.device = "/dev/sdc1";
    const Volume system{"/", "ext4", false, "UUID=1234", Volume::Identity::known, 3};
    const struct {
        const char *name;
        std::optional<Volume> there;
        QString words;
    } cases[] = {
        {"another stick", backup,
         "Nothing was exported into “/media/user/STICK/Icons”: the disk you chose, " + DiskName::of(photos) +
             ", is no longer there; the disk " + DiskName::of(backup) + " is in its place."},
        {"its mount point left empty", system,
         "Nothing was exported into “/media/user/STICK/Icons”: the disk you chose, " + DiskName::of(photos) +
             ", is no longer there."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedExporter exporter;
        start(exporter, destination, photos);
        exporter.fail(std::make_exception_ptr(DestinationMovedError(c.there)));
        waitFor(State::failed(c.words));
    }
}

// A stick swapped at the destination's folder while the export ran: its failure names a path that now leads to the
// other stick, so the words say which disk stands there now and which one the export was writing on.
TEST_F(ExportSessionTest, AFailureAfterAnotherDiskTookTheDestinationsPlaceSaysWhichDiskIsWhich) {
    const QTemporaryDir stick;
    const QString destination = stick.path() + "/Icons";
    const Volume photos{QString(), "exfat",  false,       "UUID=AAAA-AAAA", Volume::Identity::known,
                        1,         "PHOTOS", "/dev/sdb1", 8000000000};
    const Volume backup{QString(), "exfat",  false,       "UUID=BBBB-BBBB", Volume::Identity::known,
                        2,         "BACKUP", "/dev/sdc1", 16000000000};
    // The stick pulled: its mount point is a folder of the system's own disk, which has no label.
    const Volume system{"/", "ext4", false, "UUID=1234-ABCD", Volume::Identity::known, 3, QString(), "/dev/vda"};
    const auto now = std::make_shared<std::atomic<const Volume *>>(&photos);
    const test::StandInVolumes sticks(stick.path(), [now] { return **now; });
    const auto placed = [&](Volume volume) {
        volume.mountPoint = stick.path();
        return DiskName::of(volume);
    };
    const QString words = QStringLiteral("The files couldn't be written: No such file or directory.");
    const struct {
        const char *what;
        const Volume *there;
        QString said;
    } cases[] = {
        {"the same stick", &photos,
         words + QStringLiteral(" The export was writing into “%1”, on %2.").arg(destination, placed(photos))},
        {"swapped", &backup,
         words + QStringLiteral(" “%1” is now on another disk, %2; the export was writing on %3.")
                     .arg(destination, placed(backup), placed(photos))},
        {"pulled", &system,
         words + QStringLiteral(" “%1” is now on another disk, “/” (/dev/vda, UUID 1234-ABCD); the export was "
                                "writing on %2.")
                     .arg(destination, placed(photos))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        *now = &photos;
        ScriptedExporter exporter;
        start(exporter, destination);
        // Under way: the disk it began on is known.
        exporter.report(1, 2);
        waitFor(State::running(1, 2));
        *now = c.there;
        exporter.fail(std::make_exception_ptr(RenderingError::fileSystem(QStringLiteral("No such file or directory"))));
        QEventLoop loop;
        QObject::connect(&m_session, &ExportSession::stateChanged, &loop, [&] {
            if (m_session.state().phase() == State::Phase::failed)
                loop.quit();
        });
        if (m_session.state().phase() != State::Phase::failed)
            loop.exec();
        EXPECT_EQ(m_session.state().message(), c.said);
    }
}

TEST_F(ExportSessionTest, CancellingShowsNothingAndAReportAfterwardsIsDropped) {
    ScriptedExporter exporter(false);
    start(exporter);
    m_session.cancel();
    EXPECT_EQ(m_session.state(), State::idle());
    EXPECT_FALSE(m_session.isRunning());
    EXPECT_TRUE(m_session.exported().isEmpty());
    // An exporter that still returns its files ends the run as finished; its late report changes nothing.
    exporter.report(1, 2);
    exporter.finish({QStringLiteral("/tmp/out/a.png")});
    waitFor(State::finished(1));
    EXPECT_FALSE(m_states.contains(State::running(1, 2)));
    EXPECT_EQ(m_running, QList<bool>({true, false}));
}

TEST_F(ExportSessionTest, ASecondStartLeavesTheFirstRunsLateResultUnseen) {
    ScriptedExporter first;
    start(first);
    ScriptedExporter second;
    start(second);
    first.report(1, 2);
    first.finish({QStringLiteral("/tmp/out/old.png")});
    second.report(1, 2);
    waitFor(State::running(1, 2));
    second.finish({QStringLiteral("/tmp/out/new.png")});
    waitFor(State::finished(1));
    EXPECT_EQ(m_session.exported(), QStringList({QStringLiteral("/tmp/out/new.png")}));
}

TEST_F(ExportSessionTest, AnEqualStateNotifiesNoOne) {
    m_session.setState(State::idle());
    EXPECT_TRUE(m_states.isEmpty());
    EXPECT_TRUE(m_running.isEmpty());
    m_session.setState(State::failed(QStringLiteral("x")));
    m_session.setState(State::failed(QStringLiteral("x")));
    EXPECT_EQ(m_states.size(), 1);
    EXPECT_TRUE(m_running.isEmpty());
}

TEST_F(ExportSessionTest, ListenersOfTheStateReadTheRunningFlagAlreadyChanged) {
    QList<bool> seen;
    QObject::connect(&m_session, &ExportSession::stateChanged, [this, &seen] { seen.append(m_session.isRunning()); });
    m_session.setState(State::running(0, 3));
    m_session.setState(State::finished(3));
    EXPECT_EQ(seen, (QList<bool>{true, false}));
}

TEST_F(ExportSessionTest, AListenerThatResetsTheStateLeavesOneConsistentStory) {
    // A banner's "idle unless running" runs inside the notice of a finished run.
    QObject::connect(&m_session, &ExportSession::stateChanged, [this] {
        if (m_session.state().phase() == State::Phase::finished)
            m_session.setState(State::idle());
    });
    m_session.setState(State::running(0, 3));
    m_session.setState(State::finished(3));
    EXPECT_EQ(m_session.state(), State::idle());
    EXPECT_FALSE(m_session.isRunning());
    EXPECT_EQ(m_running, (QList<bool>{true, false}));
}

// An export into a disk that stops answering says so while it waits, and no more once the disk answers again. The
// exporter waits on a thread of its own, not on the global pool, which the application waits for as it quits.
TEST(ExportSessionDisk, ADestinationThatDoesNotAnswerIsSaidSoAndHoldsNoPoolThatQuittingWaitsFor) {
    QTemporaryDir folder;
    test::ManualTimers timers;
    ExportSession session;
    ScriptedExporter exporter;
    const auto shows = [&session](const State &state) {
        return QTest::qWaitFor([&] { return session.state() == state; }, 5000);
    };
    {
        // Work of the surroundings (the tool's search) ends first: then whatever runs on the pool is the disk's.
        ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
        const test::StuckDisk disk(folder.path());
        session.start(exporter.exporter(), IconBundle(IconDocument::blank(), {}, {}), plan, Tint::standard(),
                      ExportBackdrop::black(), folder.filePath(QStringLiteral("Out")));
        exporter.report(1, 2);
        ASSERT_TRUE(shows(State::running(1, 2)));
        EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);
        timers.advance(int(DiskProbe::moment.count()) - 1);
        EXPECT_FALSE(session.state().isWaitingForDisk()) << "a disk has a moment to answer";
        timers.advance(1);
        EXPECT_EQ(session.state(), State::running(1, 2, true));
        // Progress made meanwhile (renders in the temporary folder) does not make the disk answer.
        exporter.report(2, 3);
        EXPECT_TRUE(shows(State::running(2, 3, true)));
        timers.advance(int(DiskProbe::moment.count()));
        EXPECT_EQ(session.state(), State::running(2, 3, true));
        EXPECT_GT(disk.asked(), 0);
    }
    EXPECT_TRUE(shows(State::running(2, 3)));
    exporter.finish({folder.filePath(QStringLiteral("Out/a.png"))});
    EXPECT_TRUE(shows(State::finished(1)));
    timers.advance(int(DiskProbe::moment.count()) * 2);
    EXPECT_EQ(session.state(), State::finished(1));
}

constexpr char quittingVariable[] = "VORLA_TEST_QUIT_WHILE_EXPORTING";

// Run by QuittingEndsTheProcessWhileAnExportWaitsForItsDisk in a process of its own: an export whose write waits for a
// silent disk (for longer than the test above allows) and ignores its stop, as a write stuck in the kernel does; the
// window goes and the program ends, which is what quitting does.
TEST(ExportSessionDisk, InsideAChildProcessAnExportWaitsForItsDisk) {
    if (qEnvironmentVariableIsEmpty(quittingVariable))
        GTEST_SKIP() << "run in a process of its own by QuittingEndsTheProcessWhileAnExportWaitsForItsDisk";
    auto session = std::make_unique<ExportSession>();
    const auto writing = std::make_shared<std::atomic<bool>>(false);
    session->start(
        [writing](const IconBundle &, const ExportPlan &, const Tint &, const ExportBackdrop &, const QString &,
                  const IconExporter::ProgressHandler &, std::stop_token,
                  const std::optional<Volume> &) -> QStringList {
            *writing = true;
            std::this_thread::sleep_for(std::chrono::seconds(60));
            return {};
        },
        IconBundle(IconDocument::blank(), {}, {}), plan, Tint::standard(), ExportBackdrop::black(),
        QStringLiteral("/tmp/out"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return writing->load(); }, 5000));
    session.reset();
}

// Quit ends the process at once while an export waits for a disk that does not answer: nothing the application waits
// for as it ends holds the export.
TEST(ExportSessionDisk, QuittingEndsTheProcessWhileAnExportWaitsForItsDisk) {
    if (!qEnvironmentVariableIsEmpty(quittingVariable))
        GTEST_SKIP() << "the child's own run";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(quittingVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setStandardInputFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ExportSessionDisk.InsideAChildProcessAnExportWaitsForItsDisk")});
    const bool finished = child.waitForFinished(20000);
    if (!finished) {
        child.kill();
        child.waitForFinished(5000);
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(finished) << "the process waited for the export:\n" << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace
} // namespace vorla
