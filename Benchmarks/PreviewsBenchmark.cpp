// What users wait for from the previews. Listing 24 wallpapers of 4096 pixels decodes each at its thumbnail size
// on a pool bounded by the cores, and should take at most 0.3 times as long as decoding them at full size one
// after another. A pass of the six appearance thumbnails through the stand-in renderer (cache cold) runs three
// renders at a time and should take at most 0.6 times as long as the same six renders one after another.
#include "App/Previews/AppearanceThumbnails.h"
#include "App/Previews/WallpaperLibrary.h"
#include "IconFormat/IconBundle.h"
#include "Rendering/SystemProcessRunner.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>


using namespace vorla;

namespace {

constexpr int wallpaperCount = 24;
constexpr int wallpaperSide = 4096;

// Photographs compress worse than flat colour: a gradient with noise keeps the decoder honest.
const QTemporaryDir &wallpaperFolder() {
    static const QTemporaryDir folder;
    static const bool written = [] {
        for (int i = 0; i < wallpaperCount; ++i) {
            QImage image(wallpaperSide, wallpaperSide, QImage::Format_RGB32);
            QPainter painter(&image);
            QLinearGradient gradient(0, 0, wallpaperSide, wallpaperSide);
            gradient.setColorAt(0, QColor::fromHsv(i * 15, 200, 220));
            gradient.setColorAt(1, QColor::fromHsv((i * 15 + 120) % 360, 180, 60));
            painter.fillRect(image.rect(), gradient);
            for (int y = 0; y < wallpaperSide; y += 7)
                painter.fillRect(0, y, wallpaperSide, 1, QColor(255, 255, 255, (y * 37 + i) % 64));
            painter.end();
            QImageWriter writer(folder.filePath(QStringLiteral("%1 - picture.jpeg").arg(i + 1)));
            writer.setQuality(90);
            writer.write(image);
        }
        return true;
    }();
    Q_UNUSED(written);
    return folder;
}

void scanWallpapers(benchmark::State &state) {
    const QString folder = wallpaperFolder().path();
    for (auto _ : state) {
        WallpaperLibrary library(folder);
        QEventLoop loop;
        QObject::connect(&library, &WallpaperLibrary::itemsChanged, &loop, &QEventLoop::quit);
        library.load(std::nullopt);
        loop.exec();
        if (library.items().size() != wallpaperCount)
            return state.SkipWithError("not every wallpaper was listed");
    }
    state.counters["wallpapers"] = wallpaperCount;
}
BENCHMARK(scanWallpapers)->Unit(benchmark::kMillisecond)->UseRealTime();

void decodeWallpapersAtFullSizeOneAfterAnother(benchmark::State &state) {
    const QDir folder(wallpaperFolder().path());
    for (auto _ : state) {
        for (const QString &name : folder.entryList(QDir::Files)) {
            QImageReader reader(folder.filePath(name));
            QImage image;
            if (!reader.read(&image))
                return state.SkipWithError("a wallpaper did not decode");
            benchmark::DoNotOptimize(image.constBits());
        }
    }
    state.counters["wallpapers"] = wallpaperCount;
}
BENCHMARK(decodeWallpapersAtFullSizeOneAfterAnother)->Unit(benchmark::kMillisecond)->UseRealTime();

// The stand-in renderer built with this program, a renderer with a cold cache on it for every round, and a real
// bundle.
struct Thumbnails {
    QTemporaryDir temporary;
    IconBundle bundle = IconBundle::fromContentsOf(QStringLiteral(VORLA_REAL_ICONS_DIR "/aperture"));

    // As the application makes its renderer: the tool's version is asked as soon as the renderer exists, at launch,
    // and the canvas's first glass render needs it too, so a thumbnail pass always finds it known. Asking it is
    // left out of the time: the six renders are what both sides measure.
    std::shared_ptr<IconRenderer> coldRenderer(benchmark::State &state) const {
        state.PauseTiming();
        auto renderer = std::make_shared<IconRenderer>(
            QStringLiteral(VORLA_ICTOOL_PATH),
            std::make_shared<SystemProcessRunner>(SystemProcessRunner::QualityOfService::userInitiated),
            temporary.path(), IconRenderer::standardCacheCapacity, IconRenderer::standardCacheByteLimit);
        renderer->version();
        state.ResumeTiming();
        return renderer;
    }
};

constexpr int thumbnailPixels = 56;

void renderThumbnailPass(benchmark::State &state) {
    const Thumbnails setup;
    for (auto _ : state) {
        const std::shared_ptr<IconRenderer> renderer = setup.coldRenderer(state);
        AppearanceThumbnails thumbnails;
        thumbnails.show(setup.bundle, thumbnailPixels, Tint::standard(), renderer);
        thumbnails.canvasGlassSettled(setup.bundle);
        while (thumbnails.isRendering())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (thumbnails.images().size() != 6)
            return state.SkipWithError("a thumbnail did not render");
    }
    state.counters["renders"] = 6;
}
BENCHMARK(renderThumbnailPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void renderSixThumbnailsOneAfterAnother(benchmark::State &state) {
    const Thumbnails setup;
    for (auto _ : state) {
        const std::shared_ptr<IconRenderer> renderer = setup.coldRenderer(state);
        for (const RenderRequest &request : AppearanceThumbnails::requests(thumbnailPixels, Tint::standard())) {
            if (!renderImage(setup.bundle, request, *renderer))
                return state.SkipWithError("a thumbnail did not render");
        }
    }
    state.counters["renders"] = 6;
}
BENCHMARK(renderSixThumbnailsOneAfterAnother)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
