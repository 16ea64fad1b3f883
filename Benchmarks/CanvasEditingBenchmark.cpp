// Editing a shape on the canvas shows it live at every pointer move. One step of a point drag on a 1,000-point
// pen path (the path edit, the preview's masks and the points overlay, no paint) must cost at most a quarter of
// drawing that layer's raster at the same zoom; one step of a width drag (the profile edit and the stroke
// outlined again with it) on a 2,000-segment stroke at most 2.5 times one on 1,000 segments. One step of a drag of
// a gradient's end (the gradient drawn again through the paint's region) is timed beside them.
#include "App/Canvas/ArtworkRaster.h"
#include "App/Canvas/CanvasWidget.h"

#include "Editor/Operations/Insertion.h"
#include "Editor/Operations/PaintEditing.h"
#include "Benchmarks/Support/OffscreenBenchmarks.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QThreadPool>

#include <cmath>

namespace {

using namespace vorla;

// An open, stroked pen path of `points` points winding across the canvas, as the pen draws it.
struct PenDocument {
    explicit PenDocument(int points)
        : document(EditorDocument(IconBundle(IconDocument::fromJsonData(R"({"groups": []})"), {}, {}))) {
        PointPath path;
        for (int i = 0; i < points; ++i) {
            const double t = double(i) / (points - 1);
            path.points.append(PathPoint(QPointF(112 + 800 * t, 512 + 300 * std::sin(t * 40))));
        }
        ParametricShape::Paints paints;
        paints.stroke = Fill::solid(IconColor::white());
        const ParametricShape::Stroke stroke = ParametricShape::Preset(ParametricShape::Preset::line).shape().stroke;
        const ParametricShape::Fitted fitted = ParametricShape::fitting(path, stroke, true, paints);
        const QPointF center = fitted.origin + QPointF(fitted.shape.size.width(), fitted.shape.size.height()) * 0.5;
        const NewLayer inserted = insertShapeCommand(document, fitted.shape, QStringLiteral("Path"), center, {});
        document.apply(inserted.command);
        layer = inserted.layer;
    }
    EditorDocument document;
    LayerID layer;
};

// A canvas at scale 1 showing the pen path, selected.
struct PenCanvas {
    explicit PenCanvas(int points) : pen(points), canvas(nullptr, &SingleShotTimer::make, &pool) {
        canvas.resize(1024, 1024);
        canvas.show();
        canvas.zoomToScale(1);
        canvas.snaps = false;
        canvas.update(pen.document, Selection(ElementID(pen.layer)), nullptr, Rendition::default_, Tint::standard());
        pool.waitForDone();
        QCoreApplication::processEvents();
    }
    void mouse(QEvent::Type type, QPointF at) {
        QMouseEvent event(type, at, canvas.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &event);
    }
    // Moves the pressed pointer back and forth, one step per iteration.
    void dragSteps(benchmark::State &state, QPointF from, QPointF along) {
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, from + along * 8);
        int step = 0;
        for (auto _ : state)
            mouse(QEvent::MouseMove, from + along * (4 + ++step % 8));
        if (!canvas.pointPreview())
            state.SkipWithError("the drag shows no live preview");
        mouse(QEvent::MouseButtonRelease, from);
    }

    PenDocument pen;
    QThreadPool pool;
    CanvasWidget canvas;
};

void pointDragStep(benchmark::State &state) {
    PenCanvas pen(1000);
    pen.canvas.editPoints();
    const QPointF from = pen.canvas.pointEditing()->path.points[500].position;
    pen.dragSteps(state, from, QPointF(1.5, 1));
}
BENCHMARK(pointDragStep)->Unit(benchmark::kMicrosecond);

// The raster the canvas draws for the pen path's layer at the same zoom.
void penRaster(benchmark::State &state) {
    PenCanvas pen(1000);
    const CanvasLayout::Item item = pen.canvas.canvasLayout()->itemsOf(ElementID(pen.pen.layer)).first();
    const std::optional<ArtworkRaster::Key> key =
        ArtworkRaster::key(item, pen.pen.document.bundle().assets, false,
                           pen.canvas.viewport().scale * pen.canvas.devicePixelRatioF());
    if (!key) {
        state.SkipWithError("no raster key");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ArtworkRaster::make(*key, item.frame.size()));
}
BENCHMARK(penRaster)->Unit(benchmark::kMicrosecond);

void widthDragStep(benchmark::State &state) {
    PenCanvas pen(int(state.range(0)) + 1);
    pen.canvas.editWidths();
    const WidthEditing &editing = *pen.canvas.widthEditing();
    const StrokeTrack::Place end = editing.track.point(1);
    pen.dragSteps(state, end.point + end.normal * editing.halfWidth, end.normal);
}
BENCHMARK(widthDragStep)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The pen path's stroke painted with a linear gradient, its stop dragged.
void gradientDragStep(benchmark::State &state) {
    PenCanvas pen(1000);
    ParametricShape::Paints own = *paints(pen.pen.document, pen.pen.layer);
    own.stroke = Fill::linearGradient({IconColor::white(), IconColor::fromParsing("srgb:0,0,1,1")});
    pen.pen.document.apply(*setPaintsCommand(pen.pen.document, own, pen.pen.layer));
    pen.canvas.update(pen.pen.document, Selection(ElementID(pen.pen.layer)), nullptr, Rendition::default_,
                      Tint::standard());
    pen.canvas.editGradient();
    if (!pen.canvas.gradientMarks()) {
        state.SkipWithError("no gradient to edit");
        return;
    }
    const QPointF from = pen.canvas.gradientMarks()->line.p2();
    const QPointF along(1.5, -1);
    pen.mouse(QEvent::MouseButtonPress, from);
    pen.mouse(QEvent::MouseMove, from + along * 8);
    int step = 0;
    for (auto _ : state)
        pen.mouse(QEvent::MouseMove, from + along * (4 + ++step % 8));
    if (!pen.canvas.gradientPreview(pen.pen.layer))
        state.SkipWithError("the drag shows no live gradient");
    pen.mouse(QEvent::MouseButtonRelease, from);
}
BENCHMARK(gradientDragStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) { return vorla::benchmarks::runOffscreen(argc, argv); }
