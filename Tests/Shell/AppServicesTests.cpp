#include "App/Shell/AppServices.h"

#include "Rendering/CancellationError.h"
#include "Support/FakeToolSearch.h"

#include <QThreadPool>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace vorla;

namespace {

using test::FakeFileSystem;
using test::FakeRunner;
using test::installedTool;

struct Outcome {
    QStringList events;
    std::shared_ptr<FakeRunner> rendererRunner = std::make_shared<FakeRunner>();
};

// Starts the services, records every signal and the wallpaper loader's call in order, and returns once the
// search has finished.
void runStart(bool installed, Outcome &outcome, std::unique_ptr<AppServices> &services) {
    services = std::make_unique<AppServices>(
        AppServices::Environment{std::make_shared<FakeFileSystem>(installed), std::make_shared<FakeRunner>(),
                                 outcome.rendererRunner, QStringLiteral("/tmp")},
        std::make_unique<Settings>(Settings::Storage::memory));
    AppServices *raw = services.get();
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
    EXPECT_TRUE(raw->isLocating());
    QSignalSpy finished(raw, &AppServices::locatingFinished);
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
    // The warm-up asks the tool's version once, through the renderer's own runner.
    QThreadPool::globalInstance()->waitForDone();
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
    EXPECT_TRUE(outcome.rendererRunner->runs().isEmpty());
}

// A tool that never answers its version query: each run waits until it is stopped.
class SilentRunner final : public ProcessRunner {
public:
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
                                 std::make_shared<SilentRunner>(), QStringLiteral("/tmp")},
        std::make_unique<Settings>(Settings::Storage::memory));
    QSignalSpy finished(services.get(), &AppServices::locatingFinished);
    ASSERT_TRUE(finished.wait());
    EXPECT_TRUE(services->renderer());
    // The warm-up is still waiting for the tool; ending the services must end it.
    services.reset();
    QThreadPool::globalInstance()->waitForDone();
}

TEST(AppServices, ALoaderSetAfterTheSearchIsCalledAtOnceWithItsOutcome) {
    Outcome outcome;
    std::unique_ptr<AppServices> services;
    runStart(false, outcome, services);
    std::optional<std::optional<QString>> late;
    services->setWallpaperLoader([&late](const std::optional<QString> &ictool) { late = ictool; });
    ASSERT_TRUE(late);
    EXPECT_EQ(*late, std::nullopt);
}

} // namespace
