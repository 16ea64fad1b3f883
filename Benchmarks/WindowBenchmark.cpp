// The document window's cost per edit: the update pass that follows a changed document (derived values, menu
// state, sidebar, canvas and inspector inputs), the same pass while soloing, and Duplicate from the action to the
// updated panes.
#include "App/Shell/AppServices.h"
#include "App/Shell/IconFileDocument.h"
#include "App/Shell/Settings.h"
#include "Tests/Support/ToollessEnvironment.h"
#include "App/Window/DocumentWindow.h"
#include "Benchmarks/Support/LargeDocuments.h"
#include "Editor/EditorDocument.h"
#include "Editor/Operations/Renaming.h"
#include "Rendering/ProcessRunner.h"
#include "Rendering/AppleTools.h"
#include "Benchmarks/Support/OffscreenBenchmarks.h"

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>

namespace vorla {
namespace {

// Groups of ten layers each, `layers` layers in all, naming assets that are missing.
EditorDocument documentOf(int layers) {
    return LargeDocuments::layers({.layers = layers, .layersPerGroup = 10, .dress = [](int, IconLayer &layer) {
        layer.opacity = Specializable<double>::plain(0.8);
    }});
}

// A shown window over a document of `layers` layers with one layer selected.
struct Window {
    AppServices services{test::toollessEnvironment(),
                         std::make_unique<Settings>(Settings::Storage::memory)};
    IconFileDocument document;
    DocumentWindow *window;

    explicit Window(int layers) : document(documentOf(layers)) {
        DocumentWindow::Surroundings surroundings;
        surroundings.services = &services;
        surroundings.slideDuration = std::chrono::milliseconds(0);
        window = new DocumentWindow(&document, std::move(surroundings));
        window->show();
        window->state().setSelection(Selection(ElementID::layer(document.editor().layerIDs().at(0).at(0))));
        QApplication::processEvents();
    }
    ~Window() {
        window->close();
        QApplication::processEvents();
    }
};

// One layer renamed back and forth: each change of the document runs the window's whole update.
void updatePassAfterEdit(benchmark::State &state) {
    Window window(int(state.range(0)));
    const EditorDocument &before = window.document.editor();
    EditorDocument after = before;
    after.apply(*renameCommand(after, ElementID::layer(after.layerIDs().at(0).at(1)), "Renamed"));
    const EditorDocument documents[] = {before, after};
    int turn = 0;
    for (auto _ : state) {
        window.document.setEditor(documents[++turn % 2]);
        QApplication::processEvents();
    }
    state.counters["layers"] = double(state.range(0));
}
BENCHMARK(updatePassAfterEdit)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// Duplicate of the selected layer through the window, its undo entry and the update; undone untimed.
void duplicateEndToEnd(benchmark::State &state) {
    Window window(int(state.range(0)));
    const Selection original = window.window->state().selection();
    for (auto _ : state) {
        window.window->actions().duplicate();
        QApplication::processEvents();
        state.PauseTiming();
        window.document.undoStack()->undo();
        window.window->state().setSelection(original);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["layers"] = double(state.range(0));
}
BENCHMARK(duplicateEndToEnd)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// The window's whole update with the same document and selection, soloing two groups (argument 1) or not (0):
// with the solo view cached, soloing should cost at most 1.2 times the plain update.
void soloUpdate(benchmark::State &state) {
    Window window(200);
    const EditorDocument &document = window.document.editor();
    window.window->state().setSelection(
        Selection({ElementID::group(document.groupIDs().at(3)), ElementID::group(document.groupIDs().at(11))}, document));
    window.window->state().setSoloing(state.range(0) == 1);
    QApplication::processEvents();
    if (window.window->state().soloed().size() != (state.range(0) == 1 ? 2 : 0))
        return state.SkipWithError("the window does not solo as asked");
    for (auto _ : state) {
        window.window->sync();
        QApplication::processEvents();
    }
    state.counters["layers"] = 200;
}
BENCHMARK(soloUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vorla

int main(int argc, char **argv) { return vorla::benchmarks::runOffscreen(argc, argv); }
