// Editing a shape on the canvas shows it live at every pointer move. One step of a point drag on a 1,000-point
// pen path (the path edit, the preview's masks and the points overlay, no paint) must cost at most a quarter of
// drawing that layer's raster at the same zoom; one step of a width drag (the profile edit and the stroke
// outlined again with it) on a 2,000-segment stroke at most 2.5 times one on 1,000 segments. One step of a drag of
// a gradient's end (the gradient drawn again through the paint's region) is timed beside them.
//
// A scrub of an inspector value that changes a layer's artwork (the stroke width, by the Width label) is played
// in real time at 20, 30 and 60 moves a second through the live edit and the canvas's own raster pool, each
// painted frame judged against the pictures of the widths passed through: the share of frames that show a true
// width (not an older raster stretched into a newer frame), how far the canvas is behind the pointer, and what
// shows between the release and the final width.
#include "App/Canvas/ArtworkRaster.h"
#include "App/Canvas/CanvasWidget.h"
#include "App/Shell/DocumentEditing.h"
#include "App/Shell/IconFileDocument.h"
#include "App/Shell/LiveEditSession.h"

#include "Benchmarks/Support/OffscreenBenchmarks.h"
#include "Editor/Operations/Insertion.h"
#include "Editor/Operations/PaintEditing.h"
#include "Editor/Operations/ShapeEditing.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <map>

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

// A white stroke 24 wide along a pen path of 48 points winding across the canvas: every fifth point a corner, the
// others smooth.
EditorDocument windingStroke(LayerID &layer) {
    EditorDocument document(IconBundle(IconDocument::fromJsonData(R"({"groups": []})"), {}, {}));
    PointPath path;
    for (int i = 0; i < 48; ++i) {
        const double t = i / 47.0;
        const QPointF at(160 + 700 * t, 512 + 260 * std::sin(9 * t));
        const QPointF handle = QPointF(700, 260 * 9 * std::cos(9 * t)) / 47.0 / 3;
        path.points.append(i % 5 == 0 ? PathPoint(at) : PathPoint(at, at - handle, at + handle));
    }
    ParametricShape::Paints paints;
    paints.stroke = Fill::solid(IconColor::white());
    ParametricShape::Stroke stroke = ParametricShape::Preset(ParametricShape::Preset::line).shape().stroke;
    stroke.width = 24;
    const ParametricShape::Fitted fitted = ParametricShape::fitting(path, stroke, true, paints);
    const QPointF center = fitted.origin + QPointF(fitted.shape.size.width(), fitted.shape.size.height()) * 0.5;
    const NewLayer inserted = insertShapeCommand(document, fitted.shape, QStringLiteral("Path"), center, {});
    document.apply(inserted.command);
    layer = inserted.layer;
    return document;
}

std::optional<EditorCommand> strokeWidthCommand(const EditorDocument &document, const LayerID &layer, double width) {
    return setShapesCommand(document, {layer}, [width](const ParametricShape &shape) {
        ParametricShape changed = shape;
        changed.stroke.width = width;
        return changed;
    });
}

// Runs the event loop until `deadline` (ms of `clock`) or until `done` holds after an event.
void runUntil(const QElapsedTimer &clock, double deadline, const std::function<bool()> &done = {}) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    while (clock.nsecsElapsed() / 1e6 < deadline && !(done && done())) {
        timer.start(std::max(0, int(std::ceil(deadline - clock.nsecsElapsed() / 1e6))));
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// What each painted frame showed of the scrubbed layer: the width whose raster it drew in that width's own frame,
// or none for a raster drawn into a frame it was not made for.
class FrameJudge : public QObject {
public:
    struct Frame {
        double at = 0;
        std::optional<int> width;
    };

    FrameJudge(CanvasWidget &canvas, const LayerID &layer, const QElapsedTimer &clock)
        : m_canvas(canvas), m_layer(layer), m_clock(clock) {
        canvas.installEventFilter(this);
    }
    // The picture of a width at rest: its frame and its raster's pixel size at the canvas's density.
    void learn(int width, const EditorDocument &document) {
        ArtworkSizeCache sizes;
        const CanvasLayout layout(document, sizes.sizes(document.bundle()), Appearance(Appearance::Kind::light));
        const CanvasLayout::Item item = layout.itemsOf(ElementID(m_layer)).first();
        const double density = m_canvas.viewport().scale * m_canvas.devicePixelRatioF();
        const auto key = ArtworkRaster::key(item, document.bundle().assets, false, density);
        if (key)
            m_pictures.push_back({width, item.frame.normalized(), QSize(key->pixelWidth, key->pixelHeight)});
    }
    std::vector<Frame> frames;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            frames.push_back({m_clock.nsecsElapsed() / 1e6, shownWidth()});
        return false;
    }

private:
    struct Picture {
        int width;
        QRectF frame;
        QSize pixels;
    };
    std::optional<int> shownWidth() const {
        const CanvasWidget::ItemLayer *layer = m_canvas.itemLayer(m_layer);
        if (!layer || layer->contents.isNull())
            return std::nullopt;
        const QRectF drawn = layer->contentsFrame();
        const auto near = [](const QRectF &a, const QRectF &b) {
            return std::abs(a.left() - b.left()) < 0.01 && std::abs(a.top() - b.top()) < 0.01 &&
                   std::abs(a.right() - b.right()) < 0.01 && std::abs(a.bottom() - b.bottom()) < 0.01;
        };
        for (const Picture &picture : m_pictures)
            if (picture.pixels == layer->contents.size() && near(picture.frame, drawn))
                return picture.width;
        return std::nullopt;
    }

    CanvasWidget &m_canvas;
    LayerID m_layer;
    const QElapsedTimer &m_clock;
    std::vector<Picture> m_pictures;
};

double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

// What one drag showed: the frames painted while it ran, judged, and the moments of its moves and release.
struct Scrub {
    static constexpr int moves = 60;
    // The width the label asks for after `move` moves; `offset` shifts the whole drag.
    static int widthAt(int move, int offset = 0) { return 24 + offset + int(std::lround(200.0 * move / moves)); }

    std::vector<FrameJudge::Frame> frames;
    // When each width was first asked for, in ms from the press.
    std::map<int, double> asked;
    double released = 0;
    bool settled = false;
};

// The stroke's width scrubbed from 24 + offset over 200 in 60 moves, `interval` ms apart, as the inspector's Width
// label does it: each move a live edit step that the canvas shows, the release committing the live edit. The canvas
// is synced as the window syncs it: with the shown document at every change of the document or of the preview.
Scrub scrub(double interval, int offset) {
    LayerID layer;
    const EditorDocument start = windingStroke(layer);
    const Selection selection{ElementID(layer)};
    IconFileDocument file(start);
    const DocumentEditing editing = file.editing();
    CanvasWidget canvas(nullptr);
    canvas.resize(1024, 1024);
    canvas.show();
    canvas.zoomToScale(1);
    const auto sync = [&] {
        canvas.update(editing.shownDocument(), selection, nullptr, Rendition::default_, Tint::standard());
    };
    QObject::connect(&file, &IconFileDocument::editorChanged, &canvas, sync);
    QObject::connect(file.liveEdit(), &LiveEditSession::previewChanged, &canvas, sync);
    QElapsedTimer clock;
    clock.start();
    FrameJudge judge(canvas, layer, clock);
    for (int move = 0; move <= Scrub::moves; ++move) {
        EditorDocument at = start;
        if (const auto command = strokeWidthCommand(start, layer, Scrub::widthAt(move, offset)))
            at.apply(*command);
        judge.learn(Scrub::widthAt(move, offset), at);
    }
    if (offset != 0)
        editing.perform(strokeWidthCommand(start, layer, Scrub::widthAt(0, offset)), QStringLiteral("Width"));
    sync();
    const auto shows = [&](int width) { return !judge.frames.empty() && judge.frames.back().width == width; };
    runUntil(clock, 2000, [&] { return shows(Scrub::widthAt(0, offset)); });

    Scrub result;
    judge.frames.clear();
    const double pressed = clock.nsecsElapsed() / 1e6;
    for (int move = 1; move <= Scrub::moves; ++move) {
        runUntil(clock, pressed + move * interval);
        const int width = Scrub::widthAt(move, offset);
        result.asked.try_emplace(width, clock.nsecsElapsed() / 1e6 - pressed);
        editing.performLive(strokeWidthCommand(editing.shownDocument(), layer, width),
                            QStringLiteral("Change Stroke Width"));
    }
    runUntil(clock, pressed + (Scrub::moves + 1) * interval);
    result.released = clock.nsecsElapsed() / 1e6 - pressed;
    editing.finishLiveEdit();
    // Long enough for every raster on its way to arrive: a late one must not replace the final width.
    runUntil(clock, pressed + result.released + 500);
    result.settled = shows(Scrub::widthAt(Scrub::moves, offset));
    for (FrameJudge::Frame frame : judge.frames) {
        frame.at -= pressed;
        result.frames.push_back(frame);
    }
    return result;
}

// At `state.range(0)` moves a second, four drags after one that starts the drawing helpers. Counters per drag: the
// frames painted during the drag, the share of them that show a true width and the number that show a raster
// stretched into a frame it was not made for; how long ago the shown width was asked for (median and 90th
// percentile over the true frames); in the half second after the release, the frames that show another width than
// the final one or a stretched raster, and the time until the final width shows for good (the whole half second,
// and the drag counted as unsettled, when it does not).
void widthScrub(benchmark::State &state) {
    const double interval = 1000.0 / double(state.range(0));
    scrub(interval, 1);
    std::vector<double> lags;
    double frames = 0, trueFrames = 0, staleFrames = 0, releaseFrames = 0, releaseStale = 0, releaseTime = 0;
    double unsettled = 0;
    for (auto _ : state) {
        const Scrub drag = scrub(interval, 0);
        unsettled += !drag.settled;
        const int last = Scrub::widthAt(Scrub::moves);
        double settledAt = drag.released;
        bool showsLast = false;
        for (const FrameJudge::Frame &frame : drag.frames) {
            if (frame.at < drag.released) {
                ++frames;
                trueFrames += frame.width.has_value();
                staleFrames += !frame.width;
                if (const auto asked = frame.width ? drag.asked.find(*frame.width) : drag.asked.end();
                    asked != drag.asked.end())
                    lags.push_back(frame.at - asked->second);
                showsLast = frame.width == last;
                continue;
            }
            if (frame.width != last) {
                ++releaseFrames;
                releaseStale += !frame.width;
            } else if (!showsLast) {
                settledAt = frame.at;
            }
            showsLast = frame.width == last;
        }
        releaseTime += (drag.settled ? settledAt : drag.released + 500) - drag.released;
    }
    const double drags = double(state.iterations());
    state.counters["frames"] = frames / drags;
    state.counters["trueShare"] = frames > 0 ? trueFrames / frames : 0;
    state.counters["staleFrames"] = staleFrames / drags;
    state.counters["lagMedianMs"] = percentile(lags, 0.5);
    state.counters["lagP90Ms"] = percentile(lags, 0.9);
    state.counters["releaseOtherFrames"] = releaseFrames / drags;
    state.counters["releaseStaleFrames"] = releaseStale / drags;
    state.counters["releaseMs"] = releaseTime / drags;
    state.counters["unsettledDrags"] = unsettled;
}
BENCHMARK(widthScrub)->Arg(60)->Arg(30)->Arg(20)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return vorla::benchmarks::runOffscreen(argc, argv); }
