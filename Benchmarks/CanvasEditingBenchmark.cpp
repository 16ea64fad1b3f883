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
// shows between the release and the final width. The width, the opacity and the corner radius are scrubbed side by
// side at 60 moves a second with the layer's glass shown through the stand-in renderer before the press, every
// frame judged as the flat artwork or the glass image of a value passed through: the frames a second that show a
// new value, the first of them and the lag tell whether the canvas follows each value as it follows the width.
#include "App/Canvas/ArtworkRaster.h"
#include "App/Canvas/CanvasWidget.h"
#include "App/Canvas/IconGlassRenderer.h"
#include "App/Shell/DocumentEditing.h"
#include "App/Shell/IconFileDocument.h"
#include "App/Shell/LiveEditSession.h"

#include "Benchmarks/Support/OffscreenBenchmarks.h"
#include "Editor/Operations/Insertion.h"
#include "Editor/Operations/PaintEditing.h"
#include "Editor/Operations/ShapeEditing.h"
#include "Rendering/IconRenderer.h"
#include "Rendering/SystemProcessRunner.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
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

// A white square 480 points wide with corners rounded by 20, in the middle of the canvas.
EditorDocument roundedSquare(LayerID &layer) {
    EditorDocument document(IconBundle(IconDocument::fromJsonData(R"({"groups": []})"), {}, {}));
    ParametricShape shape = ParametricShape::Preset(ParametricShape::Preset::rectangle).shape();
    shape.kind = ParametricShape::Kind::Rectangle{20, false};
    shape.size = QSizeF(480, 480);
    ParametricShape::Paints paints;
    paints.fill = Fill::solid(IconColor::white());
    shape.paints = paints;
    const NewLayer inserted = insertShapeCommand(document, shape, QStringLiteral("Square"), QPointF(512, 512), {});
    document.apply(inserted.command);
    layer = inserted.layer;
    return document;
}

// The inspector rows scrubbed: the stroke's Width, the layer's Opacity and the rectangle's Corner Radius.
enum class Scrubbed { width, opacity, cornerRadius };

// The layer a scrub changes, its glass on as a new layer has it: the winding stroke, or the rounded square for
// the corner radius.
EditorDocument scrubbedDocument(Scrubbed scrubbed, LayerID &layer) {
    EditorDocument document = scrubbed == Scrubbed::cornerRadius ? roundedSquare(layer) : windingStroke(layer);
    IconLayer glassy = *document.layer(layer);
    glassy.glass = Specializable<bool>::plain(true);
    document.apply(EditorCommand::setLayer(layer, glassy));
    return document;
}

// What the row sends for a value: the width or the radius in points, the opacity in percent.
std::optional<EditorCommand> scrubCommand(Scrubbed scrubbed, const EditorDocument &document, const LayerID &layer,
                                          int value) {
    switch (scrubbed) {
    case Scrubbed::width:
        return strokeWidthCommand(document, layer, value);
    case Scrubbed::opacity: {
        IconLayer changed = *document.layer(layer);
        changed.opacity = Specializable<double>::plain(value / 100.0);
        return EditorCommand::setLayer(layer, changed);
    }
    case Scrubbed::cornerRadius:
        return setShapesCommand(document, {layer}, [value](const ParametricShape &shape) {
            ParametricShape changed = shape;
            changed.kind = ParametricShape::Kind::Rectangle{double(value), false};
            return changed;
        });
    }
    return std::nullopt;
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

// What each painted frame showed of the scrubbed layer: the value whose glass image it drew, or whose flat artwork
// it drew in that value's own frame, raster and opacity; none for a raster drawn into a frame it was not made for.
class FrameJudge : public QObject {
public:
    struct Frame {
        double at = 0;
        std::optional<int> value;
    };

    // `comparesPixels`: the values draw the same frame at the same size, so each raster is told by its pixels.
    FrameJudge(CanvasWidget &canvas, const LayerID &layer, const QElapsedTimer &clock, bool comparesPixels)
        : m_canvas(canvas), m_layer(layer), m_clock(clock), m_comparesPixels(comparesPixels) {
        canvas.installEventFilter(this);
    }
    // The picture of a value at rest: its bundle, its frame, its raster's pixel size at the canvas's density, its
    // opacity, and its pixels where they tell the values apart.
    void learn(int value, const EditorDocument &document) {
        ArtworkSizeCache sizes;
        const CanvasLayout layout(document, sizes.sizes(document.bundle()), Appearance(Appearance::Kind::light));
        const CanvasLayout::Item item = layout.itemsOf(ElementID(m_layer)).first();
        const double density = m_canvas.viewport().scale * m_canvas.devicePixelRatioF();
        const auto key = ArtworkRaster::key(item, document.bundle().assets, false, density);
        if (!key)
            return;
        std::optional<size_t> pixels;
        if (m_comparesPixels)
            if (const std::optional<ArtworkRaster> raster = ArtworkRaster::make(*key, item.frame.size()))
                pixels = hash(raster->image);
        m_pictures.push_back({value, document.bundle(), item.frame.normalized(),
                              QSize(key->pixelWidth, key->pixelHeight), item.opacity, pixels});
    }
    // A glass image made of a bundle: its value, where it is one learnt.
    void learnGlass(const QImage &image, const IconBundle &bundle) {
        for (const Picture &picture : m_pictures)
            if (picture.bundle == bundle)
                m_glass.insert_or_assign(image.cacheKey(), picture.value);
    }
    std::vector<Frame> frames;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            frames.push_back({m_clock.nsecsElapsed() / 1e6, shownValue()});
        return false;
    }

private:
    struct Picture {
        int value;
        IconBundle bundle;
        QRectF frame;
        QSize pixels;
        double opacity;
        std::optional<size_t> hash;
    };
    static size_t hash(const QImage &image) { return qHashBits(image.constBits(), size_t(image.sizeInBytes())); }

    std::optional<int> shownValue() {
        if (m_canvas.isGlassVisible()) {
            const auto glass = m_glass.find(m_canvas.glassImage().cacheKey());
            return glass == m_glass.end() ? std::nullopt : std::optional(glass->second);
        }
        const CanvasWidget::ItemLayer *layer = m_canvas.itemLayer(m_layer);
        if (!layer || layer->contents.isNull())
            return std::nullopt;
        const QRectF drawn = layer->contentsFrame();
        const auto near = [](const QRectF &a, const QRectF &b) {
            return std::abs(a.left() - b.left()) < 0.01 && std::abs(a.top() - b.top()) < 0.01 &&
                   std::abs(a.right() - b.right()) < 0.01 && std::abs(a.bottom() - b.bottom()) < 0.01;
        };
        std::optional<size_t> pixels;
        if (m_comparesPixels)
            pixels = m_hashes.try_emplace(layer->contents.cacheKey(), hash(layer->contents)).first->second;
        for (const Picture &picture : m_pictures)
            if (picture.pixels == layer->contents.size() && near(picture.frame, drawn) &&
                picture.opacity == layer->opacity && picture.hash == pixels)
                return picture.value;
        return std::nullopt;
    }

    CanvasWidget &m_canvas;
    LayerID m_layer;
    const QElapsedTimer &m_clock;
    bool m_comparesPixels;
    std::vector<Picture> m_pictures;
    std::map<qint64, int> m_glass;
    std::map<qint64, size_t> m_hashes;
};

// The stand-in renderer's glass, with a cold cache, each image it hands back noted by the judge.
class JudgedGlass : public GlassRenderer {
public:
    explicit JudgedGlass(FrameJudge &judge)
        : m_icons(std::make_shared<IconRenderer>(
              QStringLiteral(VORLA_ICTOOL_PATH),
              std::make_shared<SystemProcessRunner>(SystemProcessRunner::QualityOfService::userInitiated),
              m_scratch.path(), IconRenderer::standardCacheCapacity, IconRenderer::standardCacheByteLimit)),
          m_glass(m_icons), m_judge(&judge) {
        // As at launch: the tool's version is known before the first render.
        m_icons->version();
    }
    void render(const GlassContent &content, int pixels, std::stop_token stop, Done done) override {
        m_glass.render(content, pixels, stop,
                       [judge = m_judge, bundle = content.bundle, done](std::optional<QImage> image) {
                           if (image && judge)
                               judge->learnGlass(*image, bundle);
                           done(std::move(image));
                       });
    }

private:
    QTemporaryDir m_scratch;
    std::shared_ptr<IconRenderer> m_icons;
    IconGlassRenderer m_glass;
    QPointer<FrameJudge> m_judge;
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
    // The value the label asks for after `move` moves; `offset` shifts the whole drag. Every move asks for a new
    // value: a width from 24 over 200 points, an opacity from 30 % by 1 %, a radius from 20 by 2 points.
    static int valueAt(Scrubbed scrubbed, int move, int offset = 0) {
        switch (scrubbed) {
        case Scrubbed::width:
            return 24 + offset + int(std::lround(200.0 * move / moves));
        case Scrubbed::opacity:
            return 30 + offset + move;
        case Scrubbed::cornerRadius:
            return 20 + offset + 2 * move;
        }
        return 0;
    }

    std::vector<FrameJudge::Frame> frames;
    // When each value was first asked for, in ms from the press.
    std::map<int, double> asked;
    double released = 0;
    bool settled = false;
    // The canvas showed the first value (as glass, with glass) before the press.
    bool ready = false;
};

// The value scrubbed from its first over 60 moves, `interval` ms apart, as the inspector's label does it: each
// move a live edit step that the canvas shows, the release committing the live edit. The canvas is synced as the
// window syncs it: with the shown document at every change of the document or of the preview. With `glass`, the
// canvas has the stand-in renderer's glass and shows it before the press.
Scrub scrub(Scrubbed scrubbed, double interval, int offset, bool glass) {
    LayerID layer;
    const int first = Scrub::valueAt(scrubbed, 0, offset);
    EditorDocument start = scrubbedDocument(scrubbed, layer);
    if (const auto command = scrubCommand(scrubbed, start, layer, first))
        start.apply(*command);
    const Selection selection{ElementID(layer)};
    IconFileDocument file(start);
    const DocumentEditing editing = file.editing();
    CanvasWidget canvas(nullptr);
    canvas.resize(1024, 1024);
    canvas.show();
    canvas.zoomToScale(1);
    QElapsedTimer clock;
    clock.start();
    FrameJudge judge(canvas, layer, clock, scrubbed == Scrubbed::cornerRadius);
    const std::shared_ptr<GlassRenderer> renderer = glass ? std::make_shared<JudgedGlass>(judge) : nullptr;
    const auto sync = [&] {
        canvas.update(editing.shownDocument(), selection, renderer, Rendition::default_, Tint::standard());
    };
    QObject::connect(&file, &IconFileDocument::editorChanged, &canvas, sync);
    QObject::connect(file.liveEdit(), &LiveEditSession::previewChanged, &canvas, sync);
    bool glassSettled = false;
    canvas.onGlassSettled = [&](const IconBundle &) { glassSettled = true; };
    for (int move = 0; move <= Scrub::moves; ++move) {
        EditorDocument at = start;
        if (const auto command = scrubCommand(scrubbed, start, layer, Scrub::valueAt(scrubbed, move, offset)))
            at.apply(*command);
        judge.learn(Scrub::valueAt(scrubbed, move, offset), at);
    }
    sync();
    const auto shows = [&](int value) { return !judge.frames.empty() && judge.frames.back().value == value; };
    const auto ready = [&] { return shows(first) && (!glass || (glassSettled && canvas.isGlassVisible())); };
    runUntil(clock, clock.nsecsElapsed() / 1e6 + 5000, ready);

    Scrub result;
    result.ready = ready();
    judge.frames.clear();
    const double pressed = clock.nsecsElapsed() / 1e6;
    for (int move = 1; move <= Scrub::moves; ++move) {
        runUntil(clock, pressed + move * interval);
        const int value = Scrub::valueAt(scrubbed, move, offset);
        result.asked.try_emplace(value, clock.nsecsElapsed() / 1e6 - pressed);
        editing.performLive(scrubCommand(scrubbed, editing.shownDocument(), layer, value), QStringLiteral("Scrub"));
    }
    runUntil(clock, pressed + (Scrub::moves + 1) * interval);
    result.released = clock.nsecsElapsed() / 1e6 - pressed;
    editing.finishLiveEdit();
    // Long enough for every raster and glass image on its way to arrive: a late one must not replace the final
    // value.
    runUntil(clock, pressed + result.released + (glass ? 1500 : 500));
    result.settled = shows(Scrub::valueAt(scrubbed, Scrub::moves, offset));
    for (FrameJudge::Frame frame : judge.frames) {
        frame.at -= pressed;
        result.frames.push_back(frame);
    }
    return result;
}

// Four drags after one that starts the drawing helpers. Counters per drag: the frames painted during the drag, the
// share of them that show a true value and the number that show a raster stretched into a frame it was not made
// for; the frames a second that show a new true value, and when the first of them came after the press; how long
// ago the shown value was asked for (median and 90th percentile over the true frames); after the release, the
// frames that show another value than the final one or a stretched raster, and the time until the final value shows
// for good (the whole wait, and the drag counted as unsettled, when it does not).
void measureScrubs(benchmark::State &state, Scrubbed scrubbed, double movesPerSecond, bool glass) {
    const double interval = 1000.0 / movesPerSecond;
    const double releaseWait = glass ? 1500 : 500;
    scrub(scrubbed, interval, 1, glass);
    std::vector<double> lags;
    double frames = 0, trueFrames = 0, staleFrames = 0, newFrames = 0, firstNew = 0, releaseFrames = 0;
    double releaseStale = 0, releaseTime = 0, scrubbing = 0, unsettled = 0;
    for (auto _ : state) {
        const Scrub drag = scrub(scrubbed, interval, 0, glass);
        if (!drag.ready) {
            state.SkipWithError("the canvas did not show the first value before the press");
            break;
        }
        unsettled += !drag.settled;
        scrubbing += drag.released / 1000;
        const int last = Scrub::valueAt(scrubbed, Scrub::moves);
        std::optional<int> shown = Scrub::valueAt(scrubbed, 0);
        std::optional<double> firstNewAt;
        double settledAt = drag.released;
        bool showsLast = false;
        for (const FrameJudge::Frame &frame : drag.frames) {
            if (frame.at < drag.released) {
                ++frames;
                trueFrames += frame.value.has_value();
                staleFrames += !frame.value;
                if (const auto asked = frame.value ? drag.asked.find(*frame.value) : drag.asked.end();
                    asked != drag.asked.end())
                    lags.push_back(frame.at - asked->second);
                if (frame.value && frame.value != shown) {
                    ++newFrames;
                    shown = frame.value;
                    if (!firstNewAt)
                        firstNewAt = frame.at;
                }
                showsLast = frame.value == last;
                continue;
            }
            if (frame.value != last) {
                ++releaseFrames;
                releaseStale += !frame.value;
            } else if (!showsLast) {
                settledAt = frame.at;
            }
            showsLast = frame.value == last;
        }
        firstNew += firstNewAt.value_or(drag.released);
        releaseTime += (drag.settled ? settledAt : drag.released + releaseWait) - drag.released;
    }
    const double drags = double(state.iterations());
    state.counters["frames"] = frames / drags;
    state.counters["trueShare"] = frames > 0 ? trueFrames / frames : 0;
    state.counters["staleFrames"] = staleFrames / drags;
    state.counters["newFramesPerSecond"] = scrubbing > 0 ? newFrames / scrubbing : 0;
    state.counters["firstNewMs"] = firstNew / drags;
    state.counters["lagMedianMs"] = percentile(lags, 0.5);
    state.counters["lagP90Ms"] = percentile(lags, 0.9);
    state.counters["releaseOtherFrames"] = releaseFrames / drags;
    state.counters["releaseStaleFrames"] = releaseStale / drags;
    state.counters["releaseMs"] = releaseTime / drags;
    state.counters["unsettledDrags"] = unsettled;
}

// The stroke's width through the canvas's own raster pool, no glass, at `state.range(0)` moves a second.
void widthScrub(benchmark::State &state) {
    measureScrubs(state, Scrubbed::width, double(state.range(0)), false);
}
BENCHMARK(widthScrub)->Arg(60)->Arg(30)->Arg(20)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Width, opacity and corner radius side by side at 60 moves a second, the layer's glass on and shown through the
// stand-in renderer before the press: each value the canvas shows, flat or as glass, counts.
void glassScrub(benchmark::State &state, Scrubbed scrubbed) {
    measureScrubs(state, scrubbed, 60, true);
}
BENCHMARK_CAPTURE(glassScrub, width, Scrubbed::width)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(glassScrub, opacity, Scrubbed::opacity)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(glassScrub, cornerRadius, Scrubbed::cornerRadius)
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv) { return vorla::benchmarks::runOffscreen(argc, argv); }
