// What users wait for when they export: the default choices (Default and Dark at 1x and the iOS sizes) of a real
// bundle through the stand-in renderer. Going through a window's ExportSession (pool, progress hops, state)
// should cost at most 1.05 times calling the exporter directly on the same thread.
//
// The same export of a bundle whose one layer is a large picture (6000 x 4000, or 12000 x 8000 with alpha), scaled to
// fit the icon or, as a logo layer holds a photograph pasted at its own size, at 0.95: drawn far larger than the
// icon, which shows a part of it. Beside it, ImageMagick's convert reading that picture once and writing the same sizes
// in one process, and the floor: one decoding of the picture and its scalings to those sizes, in this process. The
// export's peakMiB counter is the most memory the exporting process held, the bundle's bytes included. The export
// should take at most as long as convert. Run them pinned to the same cores, e.g. `taskset -c 0,1
// build/Benchmarks/ExportBenchmark`.
#include "App/Export/ExportChoices.h"
#include "App/Export/ExportSession.h"
#include "IconFormat/IconBundle.h"
#include "Rendering/SystemProcessRunner.h"

#include "Platform/Raster.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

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
        const QStringList files =
            setup.exporter->exportIcon(setup.bundle, setup.plan, Tint::standard(), ExportBackdrop::black(),
                                       setup.newFolder(), [](const IconExporter::Progress &) {});
        if (files.size() != setup.plan.fileNames().size())
            return state.SkipWithError("the export did not write every file");
    }
    state.counters["files"] = double(setup.plan.fileNames().size());
}
BENCHMARK(exportDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();

// A photograph's worth of detail: smooth colour over the whole picture with a little grain, which PNG cannot
// squeeze away; with alpha, a transparent margin and a soft edge.
QByteArray largePicturePng(int width, int height, bool alpha) {
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QRandomGenerator grain(7);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = int(grain.bounded(9)) - 4;
            const int red = std::clamp(255 * x / width + noise, 0, 255);
            const int blue = std::clamp(255 - 255 * x / width + noise, 0, 255);
            const int green = std::clamp(128 + 100 * y / height - 50 + noise, 0, 255);
            const int edge = std::min({x, y, width - 1 - x, height - 1 - y});
            line[x] = qRgba(red, green, blue, alpha ? std::clamp(edge - width / 40, 0, 255) : 255);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A bundle whose one layer is the picture, scaled to fill most of the canvas (the picture of a user's photo icon), or
// at 0.95 where the fourth argument is 1 (a photograph pasted whole, only its middle in the icon).
struct LargePictureSetup {
    QTemporaryDir temporary;
    QString picturePath = temporary.filePath(QStringLiteral("picture.png"));
    IconBundle bundle;
    ExportPlan plan{QStringLiteral("Photo"), ExportChoices().renditions, ExportChoices().sizes};
    int folders = 0;

    explicit LargePictureSetup(const benchmark::State &state) : bundle(IconDocument::untitled(), {}, {}) {
        const int width = int(state.range(0)), height = int(state.range(1));
        const QByteArray png = largePicturePng(width, height, state.range(2) != 0);
        QFile file(picturePath);
        if (file.open(QIODevice::WriteOnly))
            file.write(png);
        const QByteArray json = QStringLiteral(R"({"groups":[{"layers":[{"image-name":"picture.png",
            "position":{"scale":%1,"translation-in-points":[0,0]}}]}]})")
                                    .arg(state.range(3) != 0 ? 0.95 : 900.0 / width)
                                    .toUtf8();
        bundle = IconBundle(IconDocument::fromJsonData(json), {{AssetName("picture.png"), png}}, {});
    }

    // The pixel size of every file the plan writes.
    QList<qint64> filePixels() const {
        QList<qint64> pixels;
        for (const ExportFile &file : plan.files())
            pixels.append(file.size.pixels());
        return pixels;
    }

    QString newFolder() {
        const QString path = temporary.filePath(QString::number(++folders));
        QDir().mkpath(path);
        return path;
    }
};

void pictureArguments(benchmark::internal::Benchmark *benchmark) {
    benchmark->ArgNames({"width", "height", "alpha", "larger"})
        ->Args({6000, 4000, 0, 0})
        ->Args({6000, 4000, 0, 1})
        ->Args({12000, 8000, 1, 0})
        ->Args({12000, 8000, 1, 1})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// The most memory this process held since the last forgetPeakMemory(), in MiB. The renderer tool's runs are not in
// it: each draws from the shrunk copy.
double peakMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// Making the picture holds it whole, decoded: only what follows counts.
void forgetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void exportLargePicture(benchmark::State &state) {
    LargePictureSetup setup(state);
    forgetPeakMemory();
    const IconExporter exporter(
        QStringLiteral(VORLA_ICTOOL_PATH),
        std::make_shared<SystemProcessRunner>(SystemProcessRunner::QualityOfService::userInitiated));
    for (auto _ : state) {
        const QStringList files =
            exporter.exportIcon(setup.bundle, setup.plan, Tint::standard(), ExportBackdrop::black(), setup.newFolder(),
                                [](const IconExporter::Progress &) {});
        if (files.size() != setup.plan.fileNames().size())
            return state.SkipWithError("the export did not write every file");
    }
    state.counters["files"] = double(setup.plan.fileNames().size());
    state.counters["peakMiB"] = peakMemory();
}
BENCHMARK(exportLargePicture)->Apply(pictureArguments);

// One convert reads the picture once and writes every size of the plan from it, each fitted into its square.
void convertLargePicture(benchmark::State &state) {
    LargePictureSetup setup(state);
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty())
        return state.SkipWithError("ImageMagick's convert is not installed (scripts/setup.sh installs it)");
    for (auto _ : state) {
        const QString folder = setup.newFolder();
        QStringList arguments{setup.picturePath};
        int index = 0;
        for (const qint64 pixels : setup.filePixels()) {
            const QString size = QStringLiteral("%1x%1").arg(pixels);
            arguments << QStringLiteral("(") << QStringLiteral("+clone") << QStringLiteral("-resize") << size
                      << QStringLiteral("-write") << QDir(folder).filePath(QStringLiteral("%1.png").arg(++index))
                      << QStringLiteral("+delete") << QStringLiteral(")");
        }
        arguments << QStringLiteral("null:");
        QProcess process;
        process.start(convert, arguments);
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            return state.SkipWithError("convert failed");
    }
    state.counters["files"] = double(setup.filePixels().size());
}
BENCHMARK(convertLargePicture)->Apply(pictureArguments);

// The least any export of the picture does: decode it once, at the largest size written where its format allows
// (PNG and JPEG are shrunk as they are read), then scale that to every size, area averaged.
void decodeAndScaleLargePicture(benchmark::State &state) {
    LargePictureSetup setup(state);
    const QByteArray &png = setup.bundle.assets.begin()->second;
    const QList<qint64> sizes = setup.filePixels();
    const int largest = int(*std::max_element(sizes.begin(), sizes.end()));
    for (auto _ : state) {
        const QImage picture = Raster::picture(png, largest);
        if (picture.isNull())
            return state.SkipWithError("the picture could not be decoded");
        for (const qint64 pixels : sizes)
            benchmark::DoNotOptimize(
                picture.scaled(int(pixels), int(pixels), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}
BENCHMARK(decodeAndScaleLargePicture)->Apply(pictureArguments);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
