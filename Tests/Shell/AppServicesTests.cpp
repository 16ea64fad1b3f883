/*
 * Runs AppServices against fake and real tool runners and checks its start, its end and the
 * clean-up of old scratch folders. Construction begins a search for the tool that finishes through
 * the event loop, so the tests connect or spy right after it and then wait for locatingFinished. A
 * renderer that was found warms up on the shared WorkPool::tools() pool, which outlives a single
 * test, and therefore tests that start a warm-up drain the pool before they end. Two tests use
 * tools that never answer, one inside the process and one as a real child process, to show that
 * ending the services or quitting the application stops them.
 */
#include "App/Shell/AppServices.h"
#include "Platform/WorkPool.h"

#include "Rendering/CancellationError.h"
#include "Rendering/ScratchDirectory.h"
#include "Rendering/SystemProcessRunner.h"
#include "Support/FakeToolSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>

using namespace vorla;

namespace {

using test::FakeFileSystem;
using test::FakeRunner;
using test::installedTool;

// The recording lambdas hold a reference to this object, so it has to outlive the services: the
// tests declare it first, which destroys it last.
struct Outcome {
    QStringList events;
    // Kept apart from the runner given to the search, so that the renderer's tool runs can be
    // counted on their own.
    std::shared_ptr<FakeRunner> rendererRunner = std::make_shared<FakeRunner>();
};

// Starts the services, records every signal and the wallpaper loader's call in order, and returns once the
// search has finished.
void runStart(bool installed, Outcome &outcome, std::unique_ptr<AppServices> &services) {
    services = std::make_unique<AppServices>(
        AppServices::Environment{std::make_shared<FakeFileSystem>(installed), std::make_shared<FakeRunner>(),
                                 outcome.rendererRunner, test::privateTemporaryFolder()},
        std::make_unique<Settings>(Settings::Storage::memory));
    AppServices *raw = services.get();
    // The suffix makes a wrong order visible in the text itself: a loader called once the renderer
    // exists would record “wallpapers none after the renderer” and fail the comparison.
    services->setWallpaperLoader([&outcome, raw](const std::optional<QString> &ictool) {
        outcome.events.append(QStringLiteral("wallpapers ") + ictool.value_or(QStringLiteral("none")) +
                              (raw->renderer() ? QStringLiteral(" after the renderer") : QString()));
    });
    QObject::connect(raw, &AppServices::ictoolChanged, [&outcome, raw] {
        outcome.events.append(QStringLiteral("ictool") + (raw->renderer() ? " after the renderer" : ""));
    });
    QObject::connect(raw, &AppServices::rendererChanged, [&outcome] { outcome.events.append("renderer"); });
    QObject::connect(raw, &AppServices::ictoolMissingChanged, [&outcome] { outcome.events.append("missing"); });
    QObject::connect(raw, &AppServices::locatingFinished, [&outcome] { outcome.events.append("finished"); });
    // The search must still be under way here. Had it finished inside the constructor, the
    // connections above would have missed its signals.
    EXPECT_TRUE(raw->isLocating());
    QSignalSpy finished(raw, &AppServices::locatingFinished);
    // Waiting runs the event loop that delivers the outcome. On a timeout the assertion leaves
    // just this helper: the test is marked as failed, but its caller goes on.
    ASSERT_TRUE(finished.wait());
}

TEST(AppServices, WithTheToolInstalledTheWallpapersComeFirstThenTheToolThenTheRenderer) {
    Outcome outcome;
    std::unique_ptr<AppServices> services;
    runStart(true, outcome, services);
    EXPECT_EQ(outcome.events, (QStringList{"wallpapers " + installedTool, "ictool", "renderer", "finished"}));
    EXPECT_EQ(services->ictool(), installedTool);
    ASSERT_TRUE(services->renderer());
    EXPECT_EQ(services->renderer()->ictool(), installedTool);
    EXPECT_FALSE(services->isIctoolMissing());
    EXPECT_FALSE(services->isLocating());
    // The warm-up asks the tool's version once, through the renderer's own runner, on the pool of tool runs.
    ASSERT_TRUE(WorkPool::tools().waitForDone(10000));
    EXPECT_EQ(outcome.rendererRunner->runs(), QStringList{installedTool + " --version"});
}

TEST(AppServices, WithoutTheToolTheWallpapersLoadWithNoneAndTheToolIsMissingForTheRun) {
    Outcome outcome;
    std::unique_ptr<AppServices> services;
    runStart(false, outcome, services);
    EXPECT_EQ(outcome.events, (QStringList{"wallpapers none", "missing", "finished"}));
    EXPECT_TRUE(services->isIctoolMissing());
    EXPECT_EQ(services->ictool(), std::nullopt);
    EXPECT_EQ(services->renderer(), nullptr);
    // Without a tool there is no renderer, hence no warm-up and no version query.
    EXPECT_TRUE(outcome.rendererRunner->runs().isEmpty());
}

// A tool that never answers its version query: each run waits until it is stopped.
class SilentRunner final : public ProcessRunner {
public:
    // The predicate is constantly false and nobody notifies the condition, so the stop token is
    // the one thing that ends the wait. A stop requested before the wait begins ends it at once.
    // Throwing reports a cancelled run instead of a result.
    ProcessResult run(const QString &, const QStringList &, std::stop_token stop) override {
        std::mutex mutex;
        std::condition_variable_any stopped;
        std::unique_lock lock(mutex);
        stopped.wait(lock, stop, [] { return false; });
        throw CancellationError();
    }
};

TEST(AppServices, AToolThatNeverAnswersHoldsUpNeitherTheStartNorTheEnd) {
    auto services = std::make_unique<AppServices>(
        AppServices::Environment{std::make_shared<FakeFileSystem>(true), std::make_shared<FakeRunner>(),
                                 std::make_shared<SilentRunner>(), test::privateTemporaryFolder()},
        std::make_unique<Settings>(Settings::Storage::memory));
    QSignalSpy finished(services.get(), &AppServices::locatingFinished);
    // The search has to finish while the version query is still blocked on a pool thread.
    ASSERT_TRUE(finished.wait());
    EXPECT_TRUE(services->renderer());
    // The warm-up is still waiting for the tool; ending the services must end it.
    services.reset();
    // SilentRunner leaves its wait on a stop request alone, so the pool can drain within the 10
    // seconds only if ending the services made that request.
    EXPECT_TRUE(WorkPool::tools().waitForDone(10000));
}

// The user's own applications folder in a temporary home, where the search finds a tool that never answers: it
// ignores SIGTERM and sleeps, after writing its process id to a file.
class HungToolHome final : public ToolFileSystem {
public:
    HungToolHome() {
        const QString folder = m_home.filePath("Applications/Icon Composer.app/Contents/Executables");
        QDir().mkpath(folder);
        QFile tool(folder + "/ictool");
        EXPECT_TRUE(tool.open(QIODevice::WriteOnly));
        // An ignored signal stays ignored across exec, so the sleep that replaces the shell is
        // deaf to SIGTERM as well. exec also keeps the process id, which makes the id written
        // beforehand that of the sleep. Appending with >> gives one line for each run.
        tool.write("#!/bin/sh\ntrap '' TERM; echo $$ >> '" + QFile::encodeName(pidFile()) + "'; exec sleep 600\n");
        tool.close();
        // The search asks isExecutableFile, which needs the execute permission set here.
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString homeDirectory() const override { return m_home.path(); }
    bool isExecutableFile(const QString &path) const override { return QFileInfo(path).isExecutable(); }
    QString applicationDirectory() const override { return m_home.filePath("bin"); }

    QString pidFile() const { return m_home.filePath("pids"); }
    // The ids of the tool runs started so far, once there are at least `count`; none when they do not come.
    QList<pid_t> waitForRuns(qsizetype count) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        QList<pid_t> pids;
        while (std::chrono::steady_clock::now() < end) {
            QFile file(pidFile());
            // The file is read from its start on each turn, so ids from the turn before must go or
            // they would count twice. The text ends in a newline, which leaves an empty last piece
            // to skip: “41\n” splits into “41” and “”.
            pids.clear();
            if (file.open(QIODevice::ReadOnly))
                for (const QByteArray &line : file.readAll().split('\n'))
                    if (!line.isEmpty())
                        pids.append(line.toInt());
            if (pids.size() >= count)
                return pids;
            QThread::msleep(10);
        }
        return {};
    }

private:
    QTemporaryDir m_home;
};

// The state letter follows the command name, which stands in parentheses and may itself contain
// spaces or “)”; hence the search for the last one. In “41 (sleep) S 1” it is at index 9 and the
// state at 11. A missing file means that the process is gone, and Z marks one that has ended but
// has not been reaped, which counts as not running.
bool isRunning(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype end = text.lastIndexOf(')');
    return end > 0 && end + 2 < text.size() && text.at(end + 2) != 'Z';
}

TEST(AppServices, QuittingEndsToolRunsThatNeverAnswerSoThatNothingWaitsForThem) {
    const auto home = std::make_shared<HungToolHome>();
    // Given both to the runner and to the services, and declared before the services so that it is
    // still there while they are destroyed.
    ChildProcessRegistry processes;
    auto services =
        std::make_unique<AppServices>(AppServices::Environment{home, std::make_shared<FakeRunner>(),
                                                               std::make_shared<SystemProcessRunner>(
                                                                   SystemProcessRunner::QualityOfService::userInitiated,
                                                                   SystemProcessRunner::standardTimeLimit, &processes),
                                                               test::privateTemporaryFolder(), &processes},
                                      std::make_unique<Settings>(Settings::Storage::memory));
    QSignalSpy finished(services.get(), &AppServices::locatingFinished);
    ASSERT_TRUE(finished.wait());
    ASSERT_TRUE(services->renderer());
    // A window's render, which waits for the version query that the warm-up started, and has no stop of its own.
    (void)QtConcurrent::run(&WorkPool::tools(), [renderer = services->renderer()] {
        renderImage(IconBundle(IconDocument::untitled(), {}, {}), RenderRequest(Rendition::default_, 64, 1, {}),
                    *renderer);
    });
    // Quitting before a tool process exists would prove nothing, so wait for the first one to
    // write its id.
    const QList<pid_t> runs = home->waitForRuns(1);
    ASSERT_FALSE(runs.isEmpty());

    // A quit before exec() would have no effect, so it is queued to run once the loop has started.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    // A guard against a hang, not a measurement: the application object waits for the pool when it goes.
    EXPECT_TRUE(WorkPool::tools().waitForDone(10000));
    // Checked before the services are reset, so that the quit alone must have ended the runs.
    for (const pid_t pid : runs)
        EXPECT_FALSE(isRunning(pid)) << "tool run " << pid << " outlives the quit";
    services.reset();
    // Clears up after a failure: a tool left over would sleep on for its 600 seconds, and it
    // ignores SIGTERM.
    for (const pid_t pid : runs)
        ::kill(pid, SIGKILL);
}

TEST(AppServices, AtStartTheScratchFoldersOfKilledSessionsAreRemoved) {
    const QTemporaryDir temporary;
    const QString abandoned = temporary.filePath("Vorla-0F8FAD5B-D9CB-469F-A165-70867728950E");
    // Folders inside it make sure that the removal has to be recursive.
    ASSERT_TRUE(QDir().mkpath(abandoned + "/Icon.icon/Assets"));
    // Made in the same parent folder and before the services, so that the clean-up comes across it
    // and has to tell it from the abandoned one.
    const ScratchDirectory live(temporary.path());
    AppServices services(AppServices::Environment{std::make_shared<FakeFileSystem>(false),
                                                  std::make_shared<FakeRunner>(), std::make_shared<FakeRunner>(),
                                                  temporary.path()},
                         std::make_unique<Settings>(Settings::Storage::memory));
    QSignalSpy finished(&services, &AppServices::locatingFinished);
    ASSERT_TRUE(finished.wait());
    // Nothing else is waited for, so the removal has to be done by the time the search reports its
    // end.
    EXPECT_FALSE(QFileInfo::exists(abandoned));
    EXPECT_TRUE(QFileInfo(live.path()).isDir()) << "a running session's folder stays";
}

TEST(AppServices, ALoaderSetAfterTheSearchIsCalledAtOnceWithItsOutcome) {
    Outcome outcome;
    std::unique_ptr<AppServices> services;
    runStart(false, outcome, services);
    // The outer optional tells whether the loader was called, the inner one what it was given: a
    // call without a tool leaves the outer set and the inner empty. No event loop runs between the
    // next two statements, so the call has to come from within setWallpaperLoader.
    std::optional<std::optional<QString>> late;
    services->setWallpaperLoader([&late](const std::optional<QString> &ictool) { late = ictool; });
    ASSERT_TRUE(late);
    EXPECT_EQ(*late, std::nullopt);
}

} // namespace
