// A frame of the canvas while the editor works in the background. Qt 6.4 blends a frame's large images in parts on
// its global pool and the painting thread waits for the parts, so the editor's own work never goes there: on two
// cores (taskset -c 0,1), a frame of a large picture while the six appearance thumbnails wait for a silent tool
// should cost about what it costs with nothing in the background (at most 1.5 times the idle frame).
#include "App/Canvas/CanvasWidget.h"
#include "App/Previews/AppearanceThumbnails.h"
#include "Benchmarks/Support/OffscreenBenchmarks.h"
#include "Rendering/IconRenderer.h"
#include "Tests/Support/LargePicture.h"
#include "Tests/Support/SilentTool.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <thread>

namespace vorla {
namespace {

using namespace std::chrono_literals;

// Repaints of a shown canvas holding the picture, with the six thumbnails waiting for a silent tool (argument 1) or
// nothing in the background (0).
void frameOfALargePicture(benchmark::State &state) {
    static const EditorDocument document = test::largePicture(3000);
    CanvasWidget canvas;
    canvas.resize(1000, 800);
    canvas.show();
    canvas.update(document, {}, nullptr, Rendition::default_, Tint::standard());
    const LayerID picture = document.layerIDs()[0][0];
    if (!QTest::qWaitFor([&] { return canvas.itemLayer(picture) && !canvas.itemLayer(picture)->contents.isNull(); },
                         30000))
        return state.SkipWithError("the picture's raster never came");

    const QTemporaryDir scratch;
    auto tool = std::make_shared<test::SilentTool>();
    auto renderer = std::make_shared<IconRenderer>(QStringLiteral("/silent/ictool"), tool, scratch.path(), 8, 1 << 20);
    // A frame that waits for the thumbnails waits this long at most.
    std::jthread release([tool](std::stop_token stop) { tool->openAfter(20s, stop); });
    AppearanceThumbnails thumbnails;
    if (state.range(0) == 1) {
        thumbnails.canvasGlassSettled(document.bundle());
        thumbnails.show(document.bundle(), 56, Tint::standard(), renderer);
        if (!tool->waitForARun(10000ms))
            return state.SkipWithError("no thumbnail reached the tool");
    }
    for (auto _ : state)
        canvas.repaint();
    tool->open();
    if (!QTest::qWaitFor([&] { return !thumbnails.isRendering(); }, 10000))
        state.SkipWithError("the thumbnails never ended");
    state.counters["thumbnails"] = state.range(0) == 1 ? 6 : 0;
}
BENCHMARK(frameOfALargePicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace vorla

int main(int argc, char **argv) {
    return vorla::benchmarks::runOffscreen(argc, argv);
}
