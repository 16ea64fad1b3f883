// The inspector's property sections on a 400-layer document: one update with many layers selected, and one live
// Opacity step over them. Both walk the selected layers once per property, so 200 layers should cost about
// twice 100 (at most 2.5 times); anything worse means a section compares or copies per pair of layers.
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorController.h"
#include "App/InspectorSections/InspectorSectionList.h"
#include "App/InspectorSections/OpacitySection.h"
#include "App/Shell/IconFileDocument.h"
#include "Benchmarks/Support/LargeDocuments.h"
#include "Benchmarks/Support/OffscreenBenchmarks.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace vorla;

namespace {

// 400 layers, four to a group, with per-appearance opacities and blend modes, so that every row has entries to
// read.
EditorDocument largeDocument() {
    return LargeDocuments::layers({.layers = 400, .layersPerGroup = 4, .dress = [](int i, IconLayer &layer) {
        layer.opacity = Specializable<double>::specialized(
            {{std::nullopt, 1 - i / 1000.0, {}}, {Appearance(Appearance::Kind::dark), 0.5, {}}});
        layer.blendMode = Specializable<BlendMode>::plain(BlendMode(i % 2 ? BlendMode::Kind::multiply
                                                                          : BlendMode::Kind::normal));
    }});
}

struct Inspector {
    explicit Inspector(qsizetype selected)
        : file(largeDocument()),
          controller(file.editor(), nullptr, nullptr,
                     [](InspectorController &c) { return InspectorSectionList::make(c, nullptr); }) {
        for (const QList<LayerID> &layers : file.editor().layerIDs()) {
            for (const LayerID &id : layers) {
                if (selection.count() < selected)
                    selection.elements.append(id);
            }
        }
        update();
    }

    void update() {
        controller.update(InspectorContext(file.editing().shownDocument(), selection,
                                           Appearance(Appearance::Kind::dark), {}, {}, {}, {}),
                          file.editing());
    }

    IconFileDocument file;
    InspectorController controller;
    Selection selection;
};

void updateWithSelectedLayers(benchmark::State &state) {
    Inspector inspector(state.range(0));
    for (auto _ : state)
        inspector.update();
}

void liveOpacityStep(benchmark::State &state) {
    Inspector inspector(state.range(0));
    OpacitySection *opacity = nullptr;
    for (const auto &section : inspector.controller.sections()) {
        if (auto *found = dynamic_cast<OpacitySection *>(section.get()))
            opacity = found;
    }
    NumberFieldView *field = opacity->opacityRow().field;
    int round = 0;
    for (auto _ : state)
        field->set(round++ % 2 ? 0.4 : 0.6, true);
    inspector.controller.commitLiveEdit();
}

} // namespace

BENCHMARK(updateWithSelectedLayers)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(liveOpacityStep)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) { return vorla::benchmarks::runOffscreen(argc, argv); }
