// The layer list's update path: what one window update costs the outline when little or nothing changed.
#include "App/Sidebar/LayerCellDelegate.h"
#include "App/Sidebar/LayerOutlineCoordinator.h"
#include "App/Sidebar/LayerOutlineModel.h"
#include "App/Sidebar/LayerOutlineView.h"
#include "App/Sidebar/LayerSidebar.h"
#include "App/Sidebar/LayerTree.h"
#include "Benchmarks/Support/LargeDocuments.h"
#include "Editor/EditorDocument.h"
#include "Editor/Operations/Arrangement.h"
#include "Editor/Operations/Renaming.h"
#include "Benchmarks/Support/OffscreenBenchmarks.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace vorla {
namespace {

const Appearance light(Appearance::Kind::light);

// Groups of `perGroup` layers each, `layers` layers in all, naming assets that are missing.
EditorDocument documentOf(int layers, int perGroup) {
    return LargeDocuments::layers({.layers = layers, .layersPerGroup = perGroup});
}

// 40 groups of 9 layers: a 400-row outline in a shown sidebar.
struct Outline {
    EditorDocument document = documentOf(360, 9);
    LayerSidebar sidebar;
    Outline() {
        sidebar.resize(270, 800);
        sidebar.show();
        sidebar.setState(document, {}, light, Selection(), LayerActions());
        QApplication::processEvents();
    }
    void show(const LayerTree &tree) { sidebar.coordinator()->show(tree, Selection()); }
};

// Renaming one layer: the trees differ in one row, which is refreshed in place.
void renameOneLayerIn400Rows(benchmark::State &state) {
    Outline outline;
    EditorDocument renamed = outline.document;
    renamed.apply(*renameCommand(renamed, renamed.layerIDs().at(20).at(4), "Renamed"));
    const LayerTree trees[] = {LayerTree(outline.document, {}, light), LayerTree(renamed, {}, light)};
    int turn = 0;
    for (auto _ : state)
        outline.show(trees[++turn % 2]);
}
BENCHMARK(renameOneLayerIn400Rows)->Unit(benchmark::kMicrosecond);

// Moving the back group to the front: the whole model is reset and every group opened again.
void resetAll400Rows(benchmark::State &state) {
    Outline outline;
    EditorDocument moved = outline.document;
    moved.apply(*moveGroupsCommand(moved, {moved.groupIDs().back()}, 0));
    const LayerTree trees[] = {LayerTree(outline.document, {}, light), LayerTree(moved, {}, light)};
    int turn = 0;
    for (auto _ : state)
        outline.show(trees[++turn % 2]);
}
BENCHMARK(resetAll400Rows)->Unit(benchmark::kMicrosecond);

// Building the tree for an unchanged document and finding it equal to the one shown.
void buildAndCompareUnchangedTree(benchmark::State &state) {
    const EditorDocument document = documentOf(int(state.range(0)), 10);
    const LayerTree shown(document, {}, light);
    for (auto _ : state) {
        const LayerTree tree(document, {}, light);
        benchmark::DoNotOptimize(tree == shown);
    }
    state.counters["layers"] = double(state.range(0));
}
BENCHMARK(buildAndCompareUnchangedTree)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vorla

int main(int argc, char **argv) { return vorla::benchmarks::runOffscreen(argc, argv); }
