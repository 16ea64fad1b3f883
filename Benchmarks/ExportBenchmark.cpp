// What users wait for when they export: the default choices (Default and Dark at 1x and the iOS sizes) of a real
// bundle through the stand-in renderer. Going through a window's ExportSession (pool, progress hops, state)
// should cost at most 1.05 times calling the exporter directly on the same thread.
#include "App/Export/ExportChoices.h"
#include "App/Export/ExportSession.h"
#include "IconFormat/IconBundle.h"
#include "Rendering/SystemProcessRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vorla;

namespace {

// The stand-in renderer built with this program, a real bundle and a fresh folder for every export.
struct Setup {
    QTemporaryDir temporary;
    IconBundle bundle = IconBundle::fromContentsOf(QStringLiteral(VORLA_REAL_ICONS_DIR "/aperture"));
    ExportPlan plan{QStringLiteral("Aperture"), ExportChoices().renditions, ExportChoices().sizes};
    std::shared_ptr<const IconExporter> exporter = std::make_shared<IconExporter>(
        QStringLiteral(VORLA_ICTOOL_PATH),
        std::make_shared<SystemProcessRunner>(SystemProcessRunner::QualityOfService::userInitiated));
    int folders = 0;

    QString newFolder() {
        const QString path = temporary.filePath(QString::number(++folders));
        QDir().mkpath(path);
        return path;
    }
};

void exportThroughSession(benchmark::State &state) {
    Setup setup;
    for (auto _ : state) {
        ExportSession session;
        QEventLoop loop;
        QObject::connect(&session, &ExportSession::isRunningChanged, &loop, [&loop](bool running) {
            if (!running)
                loop.quit();
        });
        session.start(ExportSession::exporting(setup.exporter), setup.bundle, setup.plan, Tint::standard(),
                      ExportBackdrop::black(), setup.newFolder());
        loop.exec();
        if (session.state().phase() != ExportSession::State::Phase::finished ||
            session.exported().size() != setup.plan.fileNames().size())
            return state.SkipWithError("the export did not write every file");
    }
    state.counters["files"] = double(setup.plan.fileNames().size());
}
BENCHMARK(exportThroughSession)->Unit(benchmark::kMillisecond)->UseRealTime();

void exportDirectly(benchmark::State &state) {
    Setup setup;
    for (auto _ : state) {
        const QStringList files = setup.exporter->exportIcon(setup.bundle, setup.plan, Tint::standard(),
                                                             ExportBackdrop::black(), setup.newFolder(),
                                                             [](const IconExporter::Progress &) {});
        if (files.size() != setup.plan.fileNames().size())
            return state.SkipWithError("the export did not write every file");
    }
    state.counters["files"] = double(setup.plan.fileNames().size());
}
BENCHMARK(exportDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
