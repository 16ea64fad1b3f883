// What the edit path adds to an edit. An ordinary edit applies the command, then pushes an undo entry that holds
// the command and its inverse; a live step applies to the preview in place and decides whether to tell the views
// without comparing documents, which would read every asset byte (about 10 ms per 100 MB). On a 200-layer
// document carrying 100 MB of artwork, both should stay within a few percent of the bare apply.
#include "App/Shell/DocumentEditing.h"
#include "App/Shell/IconFileDocument.h"
#include "App/Shell/LiveEditSession.h"
#include "Benchmarks/Support/LargeDocuments.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace vorla;

namespace {

EditorDocument largeDocument() {
    return LargeDocuments::layers({.layers = 200, .layersPerGroup = 20, .assetBytes = 100 * 1024 * 1024});
}

// The last layer at one of two opacities, so that each round is a real change.
EditorCommand fade(const EditorDocument &document, int round) {
    const LayerID target = document.layerIDs().last().last();
    IconLayer layer = *document.layer(target);
    layer.opacity = Specializable<double>::plain(round % 2 ? 0.5 : 0.25);
    return EditorCommand::setLayer(target, layer);
}

void bareApply(benchmark::State &state) {
    EditorDocument document = largeDocument();
    const EditorCommand commands[] = {fade(document, 0), fade(document, 1)};
    int round = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(document.apply(commands[round++ % 2]));
}

void performWithUndo(benchmark::State &state) {
    IconFileDocument file(largeDocument());
    // A bounded history, as a long session would reach.
    file.undoStack()->setUndoLimit(100);
    const EditorCommand commands[] = {fade(file.editor(), 0), fade(file.editor(), 1)};
    const DocumentEditing editing = file.editing();
    int round = 0;
    for (auto _ : state)
        editing.perform(commands[round++ % 2], QStringLiteral("Change Opacity"));
}

void liveStepWithPreviewSignal(benchmark::State &state) {
    IconFileDocument file(largeDocument());
    int previews = 0;
    QObject::connect(file.liveEdit(), &LiveEditSession::previewChanged, [&previews] { ++previews; });
    const EditorCommand commands[] = {fade(file.editor(), 0), fade(file.editor(), 1)};
    const DocumentEditing editing = file.editing();
    editing.performLive(commands[1], QStringLiteral("Change Opacity"));
    int round = 0;
    for (auto _ : state)
        editing.performLive(commands[round++ % 2], QStringLiteral("Change Opacity"));
    state.counters["previews"] = double(previews);
}

} // namespace

BENCHMARK(bareApply)->Unit(benchmark::kMicrosecond);
BENCHMARK(performWithUndo)->Unit(benchmark::kMicrosecond);
BENCHMARK(liveStepWithPreviewSignal)->Unit(benchmark::kMicrosecond);

// The idle commit's timer needs an event loop's thread.
int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
