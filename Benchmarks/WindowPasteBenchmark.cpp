// What a user waits for after Paste in a document window, from the call to the pasted layers selected: the clip
// read from the clipboard and decoded, the paste command built on the pool and checked against the window's
// document and selection, performed with its undo entry, and the selection made. A paste of 200 layers should
// cost at most about twice one of 100: nothing in the path may grow with the square of the clip.
#include "App/Shell/AppServices.h"
#include "App/Shell/ElementClipboard.h"
#include "App/Shell/IconFileDocument.h"
#include "App/Shell/Settings.h"
#include "Tests/Support/ToollessEnvironment.h"
#include "App/Window/WindowPaste.h"
#include "App/Window/WindowState.h"
#include "Editor/Operations/ClipAndPaste.h"
#include "Benchmarks/Support/OffscreenBenchmarks.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>

#include <benchmark/benchmark.h>

namespace vorla {
namespace {

// One group of `count` layers, each showing an SVG file of its own.
EditorDocument document(int count) {
    IconDocument icon;
    std::map<AssetName, QByteArray> assets;
    IconGroup group;
    group.name = QStringLiteral("Front");
    for (int i = 0; i < count; ++i) {
        const AssetName name(QStringLiteral("shape %1.svg").arg(i));
        IconLayer layer;
        layer.name = QStringLiteral("shape %1").arg(i);
        layer.imageName = Specializable<AssetName>::plain(name);
        group.layers.append(layer);
        assets.emplace(name, QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                                            R"(<circle cx="50" cy="50" r="%1"/></svg>)")
                                 .arg(i % 50 + 1)
                                 .toUtf8());
    }
    icon.groups.append(group);
    return EditorDocument(IconBundle(icon, assets, {}));
}

void pasteLayers(benchmark::State &state) {
    AppServices services(test::toollessEnvironment(),
                         std::make_unique<Settings>(Settings::Storage::memory));
    IconFileDocument file(document(int(state.range(0))));
    WindowState window(&file, &services, nullptr);
    WindowPaste paste(window);
    QList<ElementID> layers;
    for (const LayerID &layer : file.editor().layerIDs().first())
        layers.append(ElementID::layer(layer));
    QSignalSpy written(services.clipboard(), &ElementClipboard::writeFinished);
    services.clipboard()->write(*clip(file.editor(), layers));
    if (!written.wait(60000)) {
        state.SkipWithError("the clip was never written");
        return;
    }
    QUndoStack &undo = *file.undoStack();
    qsizetype pasted = 0;
    for (auto _ : state) {
        paste.paste();
        while (undo.count() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        pasted = -state.range(0);
        for (const QList<LayerID> &group : file.editor().layerIDs())
            pasted += group.size();
        undo.undo();
        undo.clear();
        state.ResumeTiming();
    }
    state.counters["layers"] = double(state.range(0));
    // The layers one paste added: all of the clip's.
    state.counters["pasted"] = double(pasted);
}
BENCHMARK(pasteLayers)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace vorla

int main(int argc, char **argv) { return vorla::benchmarks::runOffscreen(argc, argv); }
