// What the user waits for on the canvas: one painted frame of the fitted canvas with every raster ready (200
// layers should cost at most about 2.5 times 100 layers), an update with the document the canvas already
// shows, which must cost a small fraction of one that lays the document out again (with 100 MB of assets, it
// must never read the bytes), a hit test (200 layers at most about 2.5 times 100), and one step of a move drag
// (snapping, preview and outline, no paint: a small fraction of painting a frame).
#include "App/Canvas/CanvasWidget.h"
#include "Benchmarks/Support/OffscreenBenchmarks.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <QThreadPool>

namespace {

using namespace vorla;

QByteArray png(QColor colour, qsizetype padding) {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Bytes after the end chunk are never read, yet they are part of the asset and of every comparison.
    bytes.append(QByteArray(padding, '\0'));
    return bytes;
}

// Layers in groups of ten, each its own artwork at its own place.
EditorDocument documentOfLayers(int layerCount, qsizetype assetPadding) {
    QStringList groups;
    std::map<AssetName, QByteArray> assets;
    for (int first = 0; first < layerCount; first += 10) {
        QStringList layers;
        for (int index = first; index < std::min(first + 10, layerCount); ++index) {
            const QString name = QStringLiteral("art%1.png").arg(index);
            assets.emplace(AssetName(name), png(QColor::fromHsv(index * 7 % 360, 200, 220, 180), assetPadding));
            layers.append(QStringLiteral(R"({"image-name": "%1", "position": {"scale": 4,
                "translation-in-points": [%2, %3]}})")
                              .arg(name)
                              .arg(index % 20 * 20 - 200)
                              .arg(index / 20 * 40 - 200));
        }
        groups.append(QStringLiteral(R"({"layers": [%1]})").arg(layers.join(u',')));
    }
    const QByteArray json = QStringLiteral(R"({"groups": [%1]})").arg(groups.join(u',')).toUtf8();
    return EditorDocument(IconBundle(IconDocument::fromJsonData(json), assets, {}));
}

void paintFittedFrame(benchmark::State &state) {
    QThreadPool pool;
    CanvasWidget canvas(nullptr, &SingleShotTimer::make, &pool);
    canvas.resize(1200, 800);
    canvas.show();
    canvas.update(documentOfLayers(int(state.range(0)), 0), {}, nullptr, Rendition::default_, Tint::standard());
    pool.waitForDone();
    QCoreApplication::processEvents();
    QImage frame(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&frame);
        canvas.render(&painter);
    }
}
BENCHMARK(paintFittedFrame)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// A canvas of 1200 × 800 points at scale 1 with every raster ready.
struct ReadyCanvas {
    explicit ReadyCanvas(int layers) : canvas(nullptr, &SingleShotTimer::make, &pool) {
        canvas.resize(1200, 800);
        canvas.show();
        canvas.zoomToScale(1);
        canvas.update(documentOfLayers(layers, 0), {}, nullptr, Rendition::default_, Tint::standard());
        pool.waitForDone();
        QCoreApplication::processEvents();
    }
    QThreadPool pool;
    CanvasWidget canvas;
};

void hitTestOnEmptyCanvas(benchmark::State &state) {
    ReadyCanvas ready(int(state.range(0)));
    // On none of the artwork, so that every layer is tried: the worst case.
    const QPointF point(1000, 1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(ready.canvas.hitTest(point));
}
BENCHMARK(hitTestOnEmptyCanvas)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

void send(QWidget &widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, widget.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

void moveDragStep(benchmark::State &state) {
    ReadyCanvas ready(100);
    const QPointF start = ready.canvas.viewport().viewRect(QRectF(312, 312, 0, 0)).topLeft();
    send(ready.canvas, QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(ready.canvas, QEvent::MouseMove, start + QPointF(10, 0), Qt::LeftButton);
    double dx = 0;
    for (auto _ : state) {
        dx = dx > 200 ? 0 : dx + 3;
        send(ready.canvas, QEvent::MouseMove, start + QPointF(10 + dx, dx / 2), Qt::LeftButton);
    }
    send(ready.canvas, QEvent::MouseButtonRelease, start, Qt::NoButton);
}
BENCHMARK(moveDragStep)->Unit(benchmark::kMicrosecond);

// 100 layers of 1 MB each.
const EditorDocument &largeDocument() {
    static const EditorDocument document = documentOfLayers(100, 1024 * 1024);
    return document;
}

void updateWithTheSameDocument(benchmark::State &state) {
    CanvasWidget canvas;
    canvas.update(largeDocument(), {}, nullptr, Rendition::default_, Tint::standard());
    // An equal value of its own, as the window hands over on each of its updates; making it is the window's
    // cost, not the canvas's.
    const EditorDocument again = largeDocument();
    for (auto _ : state)
        canvas.update(again, {}, nullptr, Rendition::default_, Tint::standard());
}
BENCHMARK(updateWithTheSameDocument)->Unit(benchmark::kMicrosecond);

void updateThatRelayouts(benchmark::State &state) {
    CanvasWidget canvas;
    bool dark = false;
    for (auto _ : state) {
        dark = !dark;
        canvas.update(largeDocument(), {}, nullptr, dark ? Rendition::dark : Rendition::default_, Tint::standard());
    }
}
BENCHMARK(updateThatRelayouts)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) { return vorla::benchmarks::runOffscreen(argc, argv); }
