// What the paint sections cost per user step. A live colour step on the layer fill of many selected layers
// should grow about linearly with their number (100 layers at most 2.5× the time of 50); and a stroke update
// whose shown profile did not change should skip the profile menu's glyphs (at most 0.3× an update whose custom
// profile changed, which draws its glyph again). Compare, in one run: liveLayerFillStep/100 against /50, and
// strokeUpdateSameProfile against strokeUpdateNewCustomProfile.
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorController.h"
#include "App/InspectorSections/LayerFillSection.h"
#include "App/InspectorSections/StrokeSection.h"
#include "App/Shell/IconFileDocument.h"
#include "Benchmarks/Support/LargeDocuments.h"
#include "Editor/Operations/Insertion.h"
#include "Editor/Operations/ShapeEditing.h"
#include "IconFormat/IconBundle.h"
#include "IconFormat/IconDocument.h"
#include "Benchmarks/Support/OffscreenBenchmarks.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace vorla;

namespace {

IconColor grey(double level) { return IconColor::fromSpace(ColorSpace::Kind::sRGB, {level, level, level, 1}); }

// Layers of plain artwork with a fill each, ten to a group.
EditorDocument filledLayers(int count) {
    return LargeDocuments::layers({.layers = count, .layersPerGroup = 10, .dress = [](int, IconLayer &layer) {
        layer.fill = Specializable<Fill>::plain(Fill::linearGradient({grey(0.2), grey(0.8)}));
    }});
}

template <typename Section> InspectorController::SectionFactory one() {
    return [](InspectorController &controller) {
        std::vector<std::unique_ptr<InspectorSection>> sections;
        sections.push_back(std::make_unique<Section>(controller, QPointer<CanvasController>()));
        return sections;
    };
}

InspectorContext contextOf(const EditorDocument &document, const QList<LayerID> &layers) {
    Selection selection;
    for (const LayerID &id : layers)
        selection.elements.append(id);
    return InspectorContext(document, selection, Appearance(Appearance::Kind::light), {}, {}, {}, {});
}

void liveLayerFillStep(benchmark::State &state) {
    const int count = int(state.range(0));
    IconFileDocument file(filledLayers(count));
    InspectorController inspector(file.editor(), nullptr, nullptr, one<LayerFillSection>());
    QList<LayerID> layers;
    for (const QList<LayerID> &group : file.editor().layerIDs())
        layers.append(group);
    inspector.update(contextOf(file.editor(), layers), file.editing());
    auto &section = static_cast<LayerFillSection &>(*inspector.sections().front());
    int round = 0;
    for (auto _ : state) {
        const double level = (++round % 2) ? 0.4 : 0.6;
        section.paint()->set(Fill::linearGradient({grey(0.2), grey(level)}), true, QStringLiteral("Change Fill"));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(liveLayerFillStep)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// A stroked line with a custom profile whose middle stop is twice the stroke's width.
EditorDocument strokedLine() {
    EditorDocument document(IconBundle(IconDocument(), {}, {}));
    ParametricShape line;
    line.kind = ParametricShape::Kind::Line{{0, 0}, {1, 1}};
    line.size = QSizeF(300, 300);
    line.paints = ParametricShape::Paints{std::nullopt, Fill::solid(grey(0)), ParametricShape::StrokePosition::center};
    line.stroke.profile = WidthProfile({{0, 0.5}, {0.4, 2}, {1, 0.5}});
    const auto inserted = insertShapeCommand(document, line, QStringLiteral("Line"), QPointF(512, 512), Selection());
    document.apply(inserted.command);
    return document;
}

// The same line, its profile's middle stop at three times the width: another custom profile on the same layer.
EditorDocument widened(const EditorDocument &document, const LayerID &line) {
    EditorDocument changed = document;
    changed.apply(*setShapesCommand(changed, {line}, [](const ParametricShape &shape) {
        ParametricShape wider = shape;
        wider.stroke.profile->stops[1].width = 3;
        return wider;
    }));
    return changed;
}

void strokeUpdates(benchmark::State &state, bool changing) {
    const EditorDocument first = strokedLine();
    const QList<LayerID> layers{first.layerIDs().front().front()};
    const EditorDocument second = widened(first, layers.front());
    IconFileDocument file(first);
    InspectorController inspector(first, nullptr, nullptr, one<StrokeSection>());
    const InspectorContext contexts[] = {contextOf(first, layers), contextOf(second, layers)};
    inspector.update(contexts[0], file.editing());
    int round = 0;
    for (auto _ : state)
        inspector.update(contexts[changing ? ++round % 2 : 0], file.editing());
}

void strokeUpdateSameProfile(benchmark::State &state) { strokeUpdates(state, false); }
void strokeUpdateNewCustomProfile(benchmark::State &state) { strokeUpdates(state, true); }
BENCHMARK(strokeUpdateSameProfile)->Unit(benchmark::kMicrosecond);
BENCHMARK(strokeUpdateNewCustomProfile)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) { return vorla::benchmarks::runOffscreen(argc, argv); }
