// The canvas lays the document out again on every change, so the layout must cost time in proportion to the
// number of layers: the 200-layer document should take about twice as long as the 100-layer one.
#include "Editor/CanvasLayout.h"
#include "Editor/EditorDocument.h"

#include <benchmark/benchmark.h>

#include <QStringList>

namespace {

using namespace vorla;

// Groups of ten layers, each with its own artwork, a position, an opacity and per-appearance values for dark
// and tinted, as a heavily edited icon has.
EditorDocument documentOfLayers(int layerCount) {
    QStringList groups;
    for (int first = 0; first < layerCount; first += 10) {
        QStringList layers;
        for (int index = first; index < std::min(first + 10, layerCount); ++index) {
            layers.append(QStringLiteral(R"({"image-name-specializations": [{"value": "art%1.svg"},
                {"appearance": "tinted", "value": "tinted%1.svg"}],
                "position": {"scale": 0.5, "translation-in-points": [%1, -%1]},
                "opacity-specializations": [{"value": 0.8}, {"appearance": "dark", "value": 0.6}],
                "hidden-specializations": [{"appearance": "tinted", "value": true}],
                "fill": {"solid": "display-p3:0.50000,0.20000,0.10000,1.00000"}})")
                              .arg(index));
        }
        groups.append(QStringLiteral(R"({"position": {"scale": 1.5, "translation-in-points": [10, 20]},
            "opacity": 0.9, "layers": [%1]})")
                          .arg(layers.join(u',')));
    }
    const QByteArray json = QStringLiteral(R"({"fill-specializations": [{"value": "none"},
        {"appearance": "dark", "value": "none"}], "groups": [%1]})")
                                .arg(groups.join(u','))
                                .toUtf8();
    return EditorDocument(IconBundle(IconDocument::fromJsonData(json), {}, {}));
}

ArtworkSizes sizesOfLayers(int layerCount) {
    ArtworkSizes sizes;
    for (int index = 0; index < layerCount; ++index) {
        sizes.insert(AssetName(QStringLiteral("art%1.svg").arg(index)), QSizeF(100 + index, 200));
        sizes.insert(AssetName(QStringLiteral("tinted%1.svg").arg(index)), QSizeF(300, 50 + index));
    }
    return sizes;
}

const Appearance appearances[] = {Appearance(Appearance::Kind::light), Appearance(Appearance::Kind::dark),
                                  Appearance(Appearance::Kind::tinted)};

void CanvasLayoutOfLayers(benchmark::State &state) {
    const int layerCount = int(state.range(0));
    const Appearance &appearance = appearances[state.range(1)];
    const EditorDocument document = documentOfLayers(layerCount);
    const ArtworkSizes sizes = sizesOfLayers(layerCount);
    for (auto _ : state) {
        CanvasLayout layout(document, sizes, appearance);
        benchmark::DoNotOptimize(layout);
    }
    state.SetLabel(appearance.rawValue().toStdString());
    state.SetItemsProcessed(state.iterations() * layerCount);
}

BENCHMARK(CanvasLayoutOfLayers)->ArgsProduct({{100, 200}, {0, 1, 2}})->ArgNames({"layers", "appearance"});

} // namespace

BENCHMARK_MAIN();
