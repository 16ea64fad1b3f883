// What snapping costs while the user drags a selection over a document of 200 layers. The canvas builds the
// snap targets once when a drag starts and snaps (offset and guides) on every mouse move; the layout, which the
// canvas computes once per document change, is measured beside it for scale. A mouse move should cost no more
// than about twice the layout.
#include "Editor/CanvasLayout.h"
#include "Editor/EditorDocument.h"
#include "Editor/SnapTargets.h"
#include "IconFormat/IconBundle.h"
#include "IconFormat/IconDocument.h"

#include <benchmark/benchmark.h>

using namespace vorla;

namespace {

constexpr int layerCount = 200;
constexpr int layersPerGroup = 20;
constexpr double tolerance = 6;

// Ten groups of twenty layers spread over the canvas, each showing one of a few SVG boxes of different sizes.
EditorDocument document() {
    IconDocument icon;
    std::map<AssetName, QByteArray> assets;
    for (int size = 40; size <= 200; size += 40) {
        assets.emplace(
            AssetName(QStringLiteral("box %1.svg").arg(size)),
            QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="%1" height="%1"/>)").arg(size).toUtf8());
    }
    for (int i = 0; i < layerCount; ++i) {
        if (i % layersPerGroup == 0)
            icon.groups.append(IconGroup());
        IconLayer layer;
        layer.imageName =
            Specializable<AssetName>::plain(AssetName(QStringLiteral("box %1.svg").arg(40 + 40 * (i % 5))));
        layer.position = Specializable<Position>::plain(
            Position{1, Translation{double((i * 37) % 900 - 450), double((i * 53) % 900 - 450)}});
        icon.groups.last().layers.append(layer);
    }
    return EditorDocument(IconBundle(icon, assets, {}));
}

struct Scene {
    EditorDocument editor = document();
    ArtworkSizes sizes = artworkSizes(editor.bundle());
    Appearance appearance{Appearance::Kind::light};
};

void computeLayout(benchmark::State &state) {
    const Scene scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(CanvasLayout(scene.editor, scene.sizes, scene.appearance));
}

void buildTargetsAtDragStart(benchmark::State &state) {
    const Scene scene;
    const CanvasLayout layout(scene.editor, scene.sizes, scene.appearance);
    const QList<ElementID> dragged{scene.editor.layerIDs()[0][0]};
    for (auto _ : state)
        benchmark::DoNotOptimize(SnapTargets(layout, dragged, state.range(0) != 0));
}

// One mouse move: the dragged frame snapped at a new offset, with its guides.
void snapPerMouseMove(benchmark::State &state) {
    const Scene scene;
    const CanvasLayout layout(scene.editor, scene.sizes, scene.appearance);
    const ElementID dragged = scene.editor.layerIDs()[0][0];
    const SnapTargets targets(layout, {dragged}, state.range(0) != 0);
    const QRectF frame = *layout.frame(dragged);
    int step = 0;
    for (auto _ : state) {
        const QPointF by(double(step % 400) * 0.7, double(step % 300) * 1.3);
        benchmark::DoNotOptimize(targets.snapMove(frame, by, tolerance));
        ++step;
    }
    state.counters["targets"] = double(targets.xs.size() + targets.ys.size());
}

} // namespace

BENCHMARK(computeLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(buildTargetsAtDragStart)->ArgName("grid")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(snapPerMouseMove)->ArgName("grid")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
