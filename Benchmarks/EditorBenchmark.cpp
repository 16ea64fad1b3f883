// How long one edit takes: applying a property command copies the document, changes the copy and swaps it in.
// Asset bytes are shared between the copies, so a document carrying 100 MB of artwork should edit about as fast
// as one without; the cost should grow with the number of layers, not faster.
#include "Editor/EditorDocument.h"
#include "IconFormat/IconBundle.h"
#include "IconFormat/IconDocument.h"

#include <benchmark/benchmark.h>

using namespace vorla;

namespace {

constexpr int layersPerGroup = 20;
constexpr qsizetype assetsBytes = 100 * 1024 * 1024;

// `layerCount` layers in groups of twenty, each layer with its own asset when `withAssets`; the assets then hold
// 100 MB in all.
EditorDocument document(int layerCount, bool withAssets) {
    IconDocument icon;
    std::map<AssetName, QByteArray> assets;
    const qsizetype assetSize = assetsBytes / layerCount;
    for (int i = 0; i < layerCount; ++i) {
        if (i % layersPerGroup == 0)
            icon.groups.append(IconGroup());
        IconLayer layer;
        const AssetName name(QStringLiteral("layer %1.png").arg(i));
        layer.name = name.rawValue;
        layer.imageName = Specializable<AssetName>::plain(name);
        layer.opacity = Specializable<double>::plain(1);
        icon.groups.last().layers.append(layer);
        if (withAssets) {
            QByteArray bytes(assetSize, char(i));
            bytes.replace(0, 4, "\x89PNG");
            assets.emplace(name, bytes);
        }
    }
    return EditorDocument(IconBundle(icon, assets, {}));
}

void applyPropertyCommand(benchmark::State &state) {
    EditorDocument edited = document(int(state.range(0)), state.range(1) != 0);
    const LayerID target = edited.layerIDs().last().last();
    IconLayer faded = *edited.layer(target);
    faded.opacity = Specializable<double>::plain(0.5);
    // Each round applies the inverse of the round before, so every round is one real edit.
    EditorCommand next = EditorCommand::setLayer(target, faded);
    for (auto _ : state) {
        next = edited.apply(next);
        benchmark::DoNotOptimize(next);
    }
    state.counters["layers"] = double(state.range(0));
}

} // namespace

BENCHMARK(applyPropertyCommand)
    ->ArgNames({"layers", "assets"})
    ->Args({100, 0})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
