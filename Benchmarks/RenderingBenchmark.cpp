// What users wait for from the renderer tool. A preview that hits the render cache should cost next to nothing
// next to one that runs the tool (target: a hit 100 times faster than a miss); an export of the default choices
// (22 files from 20 renders) runs three renders at a time and should take at most half as long as the same
// renders one after another. Runs the stand-in renderer built beside this program; without it, it says so.
// Every preview after an edit first computes the cache key of the bundle: on a bundle of 200 layers and 100 MB of
// artwork, the key after a one-layer edit should cost at most 0.05 times the bundle's first key.
#include "IconFormat/IconBundle.h"
#include "IconFormat/IconDocument.h"
#include "Rendering/AppleTools.h"
#include "Rendering/IconExporter.h"
#include "Rendering/AssetDigests.h"
#include "Rendering/IconRenderer.h"
#include "Rendering/RenderCache.h"
#include "Rendering/ScratchDirectory.h"
#include "Rendering/SystemProcessRunner.h"

#include <QDir>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>

using namespace vorla;

namespace {

const QByteArray circleSVG = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="1024">
<circle cx="512" cy="512" r="300" fill="#3a7bd5"/><rect x="200" y="700" width="624" height="120" fill="#f5a623"/>
</svg>)";

IconBundle sampleBundle() {
    IconDocument document = IconDocument::untitled();
    IconLayer layer;
    layer.name = QStringLiteral("circle");
    layer.imageName = Specializable<AssetName>::plain(AssetName("circle.svg"));
    IconGroup group;
    group.layers.append(layer);
    document.groups.append(group);
    return IconBundle(document, {{AssetName("circle.svg"), circleSVG}}, {});
}

std::optional<QString> standInTool() {
    SystemProcessRunner runner(SystemProcessRunner::QualityOfService::userInitiated);
    try {
        return AppleTools::locateIctool(SystemToolFileSystem(), runner);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::shared_ptr<ProcessRunner> systemRunner() {
    return std::make_shared<SystemProcessRunner>(SystemProcessRunner::QualityOfService::userInitiated);
}

const ExportPlan defaultChoices("Icon", {Rendition::default_, Rendition::dark},
                                {ExportSize::x1, ExportSize::homeScreen});

// The cache keeps one image and two sizes take turns, so every round runs the tool.
void renderMissingTheCache(benchmark::State &state) {
    const std::optional<QString> ictool = standInTool();
    if (!ictool)
        return state.SkipWithError("no renderer tool beside the program");
    const QTemporaryDir temporary;
    IconRenderer renderer(*ictool, systemRunner(), temporary.path(), 1, IconRenderer::standardCacheByteLimit);
    const IconBundle bundle = sampleBundle();
    renderer.version();
    qint64 round = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.render(bundle, RenderRequest(Rendition::default_, 512 + (round++ % 2), 1)));
}
BENCHMARK(renderMissingTheCache)->Unit(benchmark::kMillisecond)->UseRealTime();

void renderHittingTheCache(benchmark::State &state) {
    const std::optional<QString> ictool = standInTool();
    if (!ictool)
        return state.SkipWithError("no renderer tool beside the program");
    const QTemporaryDir temporary;
    IconRenderer renderer(*ictool, systemRunner(), temporary.path(), IconRenderer::standardCacheCapacity,
                          IconRenderer::standardCacheByteLimit);
    const IconBundle bundle = sampleBundle();
    const RenderRequest request(Rendition::default_, 512, 1);
    renderer.render(bundle, request);
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.render(bundle, request));
}
BENCHMARK(renderHittingTheCache)->Unit(benchmark::kMicrosecond)->UseRealTime();

void exportDefaultChoices(benchmark::State &state) {
    const std::optional<QString> ictool = standInTool();
    if (!ictool)
        return state.SkipWithError("no renderer tool beside the program");
    const QTemporaryDir destination;
    const IconExporter exporter(*ictool,
                                std::make_shared<SystemProcessRunner>(SystemProcessRunner::QualityOfService::utility));
    const IconBundle bundle = sampleBundle();
    for (auto _ : state) {
        benchmark::DoNotOptimize(exporter.exportIcon(bundle, defaultChoices, Tint::standard(), ExportBackdrop::black(),
                                                     destination.path(), [](const IconExporter::Progress &) {}));
    }
    state.counters["files"] = double(defaultChoices.fileNames().size());
}
BENCHMARK(exportDefaultChoices)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same twenty renders of the same scratch bundle, each waiting for the one before.
void renderDefaultChoicesOneAfterAnother(benchmark::State &state) {
    const std::optional<QString> ictool = standInTool();
    if (!ictool)
        return state.SkipWithError("no renderer tool beside the program");
    const QTemporaryDir temporary;
    const std::shared_ptr<ProcessRunner> runner = systemRunner();
    const IconBundle bundle = sampleBundle();
    const QString input = writeForTool(bundle, QStringLiteral("Icon"), temporary.path());
    for (auto _ : state) {
        for (const ExportRender &render : defaultChoices.renders()) {
            const QString output = QDir(temporary.path()).filePath(QStringLiteral("out.png"));
            const RenderRequest request(render.rendition, render.pixels, 1, Tint::standard());
            benchmark::DoNotOptimize(runner->run(*ictool, request.toolArguments(input, output), {}));
        }
    }
    state.counters["renders"] = double(defaultChoices.renders().size());
}
BENCHMARK(renderDefaultChoicesOneAfterAnother)->Unit(benchmark::kMillisecond)->UseRealTime();

// 200 layers, each with its own 500 KB of artwork.
const IconBundle &largeBundle() {
    static const IconBundle bundle = [] {
        IconDocument document = IconDocument::untitled();
        std::map<AssetName, QByteArray> assets;
        QRandomGenerator random(7);
        for (int g = 0; g < 4; ++g) {
            IconGroup group;
            for (int l = 0; l < 50; ++l) {
                const AssetName name(QStringLiteral("artwork %1-%2.png").arg(g).arg(l));
                IconLayer layer;
                layer.name = name.rawValue;
                layer.imageName = Specializable<AssetName>::plain(name);
                group.layers.append(layer);
                QByteArray bytes(500 * 1024, Qt::Uninitialized);
                random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
                assets.emplace(name, bytes);
            }
            document.groups.append(group);
        }
        return IconBundle(document, assets, {});
    }();
    return bundle;
}

const QString toolVersion = QStringLiteral("26.0 (17A5241e)");

void renderKeyOfANewBundle(benchmark::State &state) {
    const IconBundle &bundle = largeBundle();
    for (auto _ : state) {
        AssetDigests assetDigests;
        benchmark::DoNotOptimize(RenderCache::Key::digestOf(bundle, toolVersion, assetDigests));
    }
}
BENCHMARK(renderKeyOfANewBundle)->Unit(benchmark::kMillisecond);

// Each round changes one layer's artwork, as an edit of a shape does: new bytes in a buffer of their own.
void renderKeyAfterAOneLayerEdit(benchmark::State &state) {
    const IconBundle &bundle = largeBundle();
    AssetDigests assetDigests;
    RenderCache::Key::digestOf(bundle, toolVersion, assetDigests);
    char round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        IconBundle edited = bundle;
        edited.assets.begin()->second[0] = ++round;
        state.ResumeTiming();
        benchmark::DoNotOptimize(RenderCache::Key::digestOf(edited, toolVersion, assetDigests));
    }
}
BENCHMARK(renderKeyAfterAOneLayerEdit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
