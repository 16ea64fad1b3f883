// How long edits take. Applying a property command changes the document in place and never copies it, so a
// document carrying 100 MB of artwork should edit about as fast as one without, and the cost should grow with
// the number of layers, not faster. Pasting many groups and selecting many elements look identities up once per
// element, so they too should grow linearly: ten times the elements, about ten times the time.
#include "Benchmarks/Support/LargeDocuments.h"
#include "Editor/EditorDocument.h"
#include "Editor/ElementClip.h"
#include "Editor/Operations/ClipAndPaste.h"
#include "Editor/Selection.h"
#include "IconFormat/IconBundle.h"
#include "IconFormat/IconDocument.h"

#include <benchmark/benchmark.h>

using namespace vorla;

namespace {

// `layerCount` layers in groups of twenty, each layer with its own asset when `withAssets`; the assets then hold
// 100 MB in all.
EditorDocument document(int layerCount, bool withAssets) {
    return LargeDocuments::layers(
        {.layers = layerCount, .layersPerGroup = 20, .assetBytes = withAssets ? 100 * 1024 * 1024 : 0});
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

// `groupCount` groups of one layer each, all showing one small asset.
EditorDocument manyGroups(int groupCount) {
    IconDocument icon;
    IconLayer layer;
    layer.imageName = Specializable<AssetName>::plain(AssetName(QStringLiteral("dot.svg")));
    for (int i = 0; i < groupCount; ++i) {
        IconGroup group;
        group.layers = {layer};
        icon.groups.append(group);
    }
    std::map<AssetName, QByteArray> assets{{AssetName(QStringLiteral("dot.svg")), QByteArray("<svg/>")}};
    return EditorDocument(IconBundle(icon, assets, {}));
}

QList<ElementID> everyGroup(const EditorDocument &document) {
    return QList<ElementID>(document.groupIDs().cbegin(), document.groupIDs().cend());
}

void pasteManyGroups(benchmark::State &state) {
    const EditorDocument source = manyGroups(int(state.range(0)));
    const ElementClip copied = *clip(source, everyGroup(source));
    const EditorDocument target = manyGroups(1);
    for (auto _ : state) {
        EditorDocument pasted = target;
        pasted.apply(pasteCommand(pasted, copied, Selection())->command);
        benchmark::DoNotOptimize(pasted);
    }
    state.counters["groups"] = double(state.range(0));
}

// Every group and every layer listed, each layer after its group, so that every layer replaces its group.
void selectMany(benchmark::State &state) {
    const EditorDocument document = manyGroups(int(state.range(0)));
    QList<ElementID> elements;
    for (qsizetype g = 0; g < document.groupIDs().size(); ++g)
        elements << document.groupIDs()[g] << document.layerIDs()[g].front();
    for (auto _ : state)
        benchmark::DoNotOptimize(Selection(elements, document));
    state.counters["elements"] = double(elements.size());
}

} // namespace

BENCHMARK(pasteManyGroups)->ArgName("groups")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(selectMany)->ArgName("groups")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK(applyPropertyCommand)
    ->ArgNames({"layers", "assets"})
    ->Args({100, 0})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
