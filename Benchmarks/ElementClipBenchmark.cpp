// What a user waits for on copy and paste: building the clip of the selection and writing its JSON, then reading
// the JSON back and building the paste. With 100 MB of artwork the cost should be that of base64 over the bytes;
// with many groups it shows how the paste grows with the number of elements.
#include "Editor/EditorDocument.h"
#include "Editor/Operations/ClipAndPaste.h"
#include "Editor/Selection.h"
#include "IconFormat/IconBundle.h"
#include "IconFormat/IconDocument.h"

#include <benchmark/benchmark.h>

using namespace vorla;

namespace {

constexpr qsizetype artworkBytes = 100 * 1024 * 1024;

// `groupCount` groups of one layer each, the layers sharing 100 MB of artwork between them when `withArtwork`.
EditorDocument document(int groupCount, bool withArtwork) {
    IconDocument icon;
    std::map<AssetName, QByteArray> assets;
    for (int i = 0; i < groupCount; ++i) {
        const AssetName name(QStringLiteral("artwork %1.png").arg(i));
        IconLayer layer;
        layer.imageName = Specializable<AssetName>::plain(name);
        IconGroup group;
        group.layers = {layer};
        icon.groups.append(group);
        if (withArtwork)
            assets.emplace(name, QByteArray(artworkBytes / groupCount, char(i)));
    }
    return EditorDocument(IconBundle(icon, assets, {}));
}

QList<ElementID> allGroups(const EditorDocument &document) {
    return QList<ElementID>(document.groupIDs().begin(), document.groupIDs().end());
}

void copyArtwork(benchmark::State &state) {
    const EditorDocument source = document(int(state.range(0)), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(clip(source, allGroups(source))->jsonData());
}

void pasteArtwork(benchmark::State &state) {
    const EditorDocument source = document(int(state.range(0)), true);
    const QByteArray json = clip(source, allGroups(source))->jsonData();
    const EditorDocument target = document(0, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(pasteCommand(target, ElementClip::fromJsonData(json), Selection()));
}

void pasteManyGroups(benchmark::State &state) {
    const EditorDocument source = document(int(state.range(0)), false);
    const ElementClip clip = *vorla::clip(source, allGroups(source));
    const EditorDocument target = document(4, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(pasteCommand(target, clip, Selection()));
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(copyArtwork)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(pasteArtwork)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(pasteManyGroups)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
