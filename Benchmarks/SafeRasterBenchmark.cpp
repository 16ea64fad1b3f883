// What drawing artwork in the helper process costs against drawing it in-process: a real SVG asset at 1024 pixels
// through a warm helper and through Raster itself, and the first request of a helper just started (and one that
// starts it). The helper's work is another process's CPU time, so every case is timed by the wall clock.
#include "Platform/ArtworkDrawer.h"
#include "Platform/Raster.h"
#include "Platform/SafeRaster.h"

#include <QFile>

#include <memory>

#include <benchmark/benchmark.h>

namespace vorla {
namespace {

const QSize drawnSize(1024, 1024);

// The shared real icons found at configure time; VORLA_REAL_ICONS names another folder.
QByteArray asset() {
    static const QByteArray bytes = [] {
        QStringList folders = {QStringLiteral(VORLA_REAL_ICONS_DIR)};
        if (qEnvironmentVariableIsSet("VORLA_REAL_ICONS"))
            folders.prepend(qEnvironmentVariable("VORLA_REAL_ICONS"));
        for (const QString &folder : folders) {
            QFile file(folder + "/sequel-ace/Assets/sequel-ace-logo.svg");
            if (file.open(QIODevice::ReadOnly))
                return file.readAll();
        }
        return QByteArray();
    }();
    return bytes;
}

ArtworkDrawingProtocol::Request request() {
    return {ArtworkDrawingProtocol::Kind::stretched, drawnSize, {}, asset()};
}

void inProcess(benchmark::State &state) {
    if (asset().isEmpty())
        state.SkipWithError("no real SVG asset found; set VORLA_REAL_ICONS");
    for (auto _ : state)
        benchmark::DoNotOptimize(Raster::image(asset(), drawnSize));
}
BENCHMARK(inProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void throughWarmHelper(benchmark::State &state) {
    ArtworkDrawer drawer(SafeRaster::helperPath(), ArtworkDrawer::standardLimits());
    if (drawer.draw(request()).isNull())
        state.SkipWithError("the helper drew nothing");
    for (auto _ : state)
        benchmark::DoNotOptimize(drawer.draw(request()));
}
BENCHMARK(throughWarmHelper)->Unit(benchmark::kMillisecond)->UseRealTime();

// A helper just started (and up): what a request costs after the helper was replaced or recycled.
void firstRequestOfAStartedHelper(benchmark::State &state) {
    if (asset().isEmpty())
        state.SkipWithError("no real SVG asset found; set VORLA_REAL_ICONS");
    for (auto _ : state) {
        state.PauseTiming();
        auto drawer = std::make_unique<ArtworkDrawer>(SafeRaster::helperPath(), ArtworkDrawer::standardLimits());
        drawer->prestart();
        state.ResumeTiming();
        benchmark::DoNotOptimize(drawer->draw(request()));
        state.PauseTiming(); // ending the helper is not part of the request
        drawer.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(firstRequestOfAStartedHelper)->Unit(benchmark::kMillisecond)->UseRealTime();

// The very first request, which starts the helper too.
void firstRequestStartingTheHelper(benchmark::State &state) {
    if (asset().isEmpty())
        state.SkipWithError("no real SVG asset found; set VORLA_REAL_ICONS");
    for (auto _ : state) {
        auto drawer = std::make_unique<ArtworkDrawer>(SafeRaster::helperPath(), ArtworkDrawer::standardLimits());
        benchmark::DoNotOptimize(drawer->draw(request()));
        state.PauseTiming();
        drawer.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(firstRequestStartingTheHelper)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace vorla

BENCHMARK_MAIN();
