// Strokes of our own shapes beside Qt's stroker on the same centre line, width, cap, join and curve threshold 0.05: the
// geometry alone, and drawn at 1024 pixels (ours as a layer is drawn, Qt's stroke filled by QPainter). Drawn, the
// rectangle and ellipse presets' strokes, an inside stroke narrower than the rectangle's corners and outside strokes
// cost no more than twice Qt's, and an inside stroke past the rectangle's middle costs what the shape's fill does.
// Hand-drawn pen paths fold where a curve leaves a corner point, which Qt's stroker draws as crossed lines, so they are
// drawn from their thinned and normalized outlines: under the presets' stroke at one and a half to five times the
// cost of Qt's, under strokes a tenth to four tenths as wide as the path at less than twice, and under strokes far
// wider than the path, whose outlines cross themselves hundreds of thousands of times, at less than half of it, as
// only the stretches of the path near the stroke's edge are outlined. These are timed as a drag of the width handle
// draws each frame, at a new width; drawn again with the same geometry, as a change of paint, appearance or zoom
// draws it, each stroke a shape holds costs what its outline's fill does, within 8 ms at every width. The outliner's
// own cost is timed over 100 to 10,000 pen points, with and without a width profile, and shapes whose strokes reach
// far past them are drawn beside their own SVG, which the library draws wrongly.
#include "IconFormat/JSONParser.h"
#include "Platform/Path.h"
#include "Platform/Raster.h"
#include "Shapes/ParametricShape.h"
#include "Shapes/PointPath.h"
#include "Shapes/ShapeArtwork.h"
#include "Shapes/StrokeArea.h"
#include "Shapes/StrokeOutline.h"
#include "Shapes/StrokeOutlineCache.h"
#include "Shapes/WidthProfile.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace vorla;
using Cap = ParametricShape::Stroke::Cap;
using Join = ParametricShape::Stroke::Join;
using Position = ParametricShape::StrokePosition;

// A pen path as a hand might draw it: smooth points with mirrored handles wandering over a 1000-point square,
// every twentieth point a sharp corner.
PointPath penPoints(int pointCount) {
    QList<PathPoint> points;
    points.reserve(pointCount);
    for (int i = 0; i < pointCount; ++i) {
        const double t = i * 0.02;
        const QPointF position(500 + 420 * std::sin(t * 1.3) + 40 * std::sin(t * 9.1),
                               500 + 420 * std::cos(t * 0.7) + 40 * std::cos(t * 7.3));
        const QPointF tangent(420 * 1.3 * std::cos(t * 1.3) + 40 * 9.1 * std::cos(t * 9.1),
                              -420 * 0.7 * std::sin(t * 0.7) - 40 * 7.3 * std::sin(t * 7.3));
        if (i % 20 == 0) {
            points.append(PathPoint(position));
            continue;
        }
        const QPointF handle = tangent * (0.02 / 3);
        points.append(PathPoint(position, position - handle, position + handle));
    }
    return PointPath(points, false);
}

Path penPath(int pointCount) {
    return penPoints(pointCount).cgPath();
}

constexpr double strokeWidth = 12;
constexpr double tolerance = 0.05;
constexpr int pixels = 1024;

// Outlines are kept for strokes drawn again with the same geometry, so work that must be done afresh is timed as a
// drag of the width handle makes it: each time at another width, a millionth narrower than the last, over more
// widths than are kept. The drag goes on from one run of a benchmark to the next, which would otherwise find the
// widths of its first steps kept from the run before.
constexpr int draggedWidths = 4 * StrokeOutlineCache::capacity;

int nextDragStep() {
    static int step = 0;
    step = (step + 1) % draggedWidths;
    return step;
}

double dragged(double width, int step) {
    return width * (1 - 1e-6 * step);
}

void outlineWithProfile(benchmark::State &state) {
    const Path centreLine = penPath(int(state.range(0)));
    const std::optional<WidthProfile> profile = WidthProfile::Preset(WidthProfile::Preset::eye).profile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(strokeOutline(centreLine, dragged(strokeWidth, nextDragStep()), profile, Cap::round,
                                               Join::round, tolerance));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(outlineWithProfile)->Arg(100)->Arg(500)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void outlineAtConstantWidth(benchmark::State &state) {
    const Path centreLine = penPath(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(strokeOutline(centreLine, dragged(strokeWidth, nextDragStep()), std::nullopt,
                                               Cap::round, Join::round, tolerance));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(outlineAtConstantWidth)->Arg(100)->Arg(500)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// ---- Our strokes beside Qt's.

// A stroke as the user sets it: the rectangle and ellipse presets and pen paths with the presets' stroke of 24
// in the centre, the rectangle with inside strokes from narrower than its corners to far past its middle, and the
// longest pen path a shape holds under strokes far wider than it and from a tenth to four tenths as wide as it, of
// constant width and tapered. A shape holds at most 1000 pen points, so the longest pen path is a centre line alone.
struct StrokeCase {
    const char *name;
    Path centreLine;
    ParametricShape::Stroke stroke;
    Position position;
    std::optional<ParametricShape> shape;
};

ParametricShape stroked(ParametricShape shape, double width, Position position) {
    shape.stroke.width = width;
    shape.paints = ParametricShape::Paints{std::nullopt, Fill::solid(IconColor::black()), position};
    return shape.sanitized();
}

StrokeCase shapeCase(const char *name, const ParametricShape &shape) {
    return {name, shape.path(), shape.stroke, shape.effectivePaints().strokePosition, shape};
}

StrokeCase strokeCase(int index) {
    const ParametricShape rectangle = ParametricShape::Preset(ParametricShape::Preset::rectangle).shape();
    const ParametricShape ellipse = ParametricShape::Preset(ParametricShape::Preset::ellipse).shape();
    const ParametricShape::Stroke presetStroke = rectangle.stroke;
    const auto pen = [&](const char *name, int points, ParametricShape::Stroke stroke) {
        if (points > 1000)
            return StrokeCase{name, penPath(points), stroke, Position::center, std::nullopt};
        const ParametricShape::Paints paints{std::nullopt, Fill::solid(IconColor::black()), Position::center};
        return shapeCase(name, ParametricShape::fitting(penPoints(points), stroke, true, paints).shape);
    };
    const auto wide = [&](double width, std::optional<WidthProfile::Preset> profile = std::nullopt) {
        ParametricShape::Stroke stroke = presetStroke;
        stroke.width = width;
        if (profile)
            stroke.profile = profile->profile();
        return stroke;
    };
    switch (index) {
    case 0:
        return shapeCase("rectangle, centre 24", stroked(rectangle, 24, Position::center));
    case 1:
        return shapeCase("ellipse 512, centre 24", stroked(ellipse, 24, Position::center));
    case 2:
        return pen("pen path 100 points, 24", 100, presetStroke);
    case 3:
        return pen("pen path 200 points, 24", 200, presetStroke);
    case 4:
        return pen("pen path 500 points, 24", 500, presetStroke);
    case 5:
        return pen("pen path 1000 points, 24", 1000, presetStroke);
    case 6:
        return pen("pen path 10000 points, 24", 10000, presetStroke);
    case 7:
        return shapeCase("rectangle, inside 20", stroked(rectangle, 20, Position::inside));
    case 8:
        return shapeCase("rectangle, inside 200", stroked(rectangle, 200, Position::inside));
    case 9:
        return shapeCase("rectangle, inside 10000", stroked(rectangle, 10000, Position::inside));
    case 10:
        return pen("pen path 1000 points, 1000", 1000, wide(1000));
    case 11:
        return pen("pen path 1000 points, 10000", 1000, wide(10000));
    case 12:
        return pen("pen path 1000 points, tapered 1000", 1000, wide(1000, WidthProfile::Preset::taper));
    case 13:
        return shapeCase("rectangle, outside 24", stroked(rectangle, 24, Position::outside));
    case 14:
        return shapeCase("rectangle, outside 200", stroked(rectangle, 200, Position::outside));
    case 15:
        return pen("pen path 1000 points, 100", 1000, wide(100));
    case 16:
        return pen("pen path 1000 points, 200", 1000, wide(200));
    case 17:
        return pen("pen path 1000 points, 400", 1000, wide(400));
    default:
        return pen("pen path 1000 points, tapered 200", 1000, wide(200, WidthProfile::Preset::taper));
    }
}
constexpr int strokeCaseCount = 19;

// Inside and outside strokes are drawn twice as wide, the half on the wrong side clipped or masked away.
double drawnWidth(const StrokeCase &c) {
    return c.position == Position::center ? c.stroke.width : 2 * c.stroke.width;
}

void setUp(QPainterPathStroker &stroker, const StrokeCase &c) {
    stroker.setWidth(drawnWidth(c));
    stroker.setCapStyle(c.stroke.cap == Cap::round    ? Qt::RoundCap
                        : c.stroke.cap == Cap::square ? Qt::SquareCap
                                                      : Qt::FlatCap);
    stroker.setJoinStyle(c.stroke.join == Join::round   ? Qt::RoundJoin
                         : c.stroke.join == Join::bevel ? Qt::BevelJoin
                                                        : Qt::MiterJoin);
    stroker.setMiterLimit(4);
    stroker.setCurveThreshold(tolerance);
}

Path ourOutline(const StrokeCase &c) {
    return strokeOutline(c.centreLine, drawnWidth(c), c.stroke.profile, c.stroke.cap, c.stroke.join, tolerance);
}

// What the canvas fills: the stroke's area where Qt's stroker would fold it, else Qt's stroke.
QPainterPath ourArea(const StrokeCase &c) {
    return StrokeArea::painted(c.centreLine, drawnWidth(c), c.stroke, c.position, c.shape && c.shape->isClosed());
}

// The box a drawing shows: the shape's with its overhang, or the centre line's bounds grown by the stroke.
QRectF drawingBox(const StrokeCase &c) {
    if (c.shape) {
        const double margin = c.shape->overhang();
        return QRectF(QPointF(-margin, -margin), c.shape->size).adjusted(0, 0, 2 * margin, 2 * margin);
    }
    const double reach = drawnWidth(c) / 2;
    return c.centreLine.boundingRect().value_or(QRectF()).adjusted(-reach, -reach, reach, reach);
}

// A filled stroke drawn as the canvas fills one: antialiased, non-zero, over the box stretched to 1024 pixels, an
// inside stroke clipped to the shape and an outside one to the box around it.
QImage filled(const StrokeCase &c, const QPainterPath &area) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = drawingBox(c);
    painter.scale(pixels / box.width(), pixels / box.height());
    painter.translate(-box.topLeft());
    if (c.position == Position::inside) {
        QPainterPath clip = c.centreLine.toQPainterPath();
        clip.setFillRule(Qt::WindingFill);
        painter.setClipPath(clip);
    } else if (c.position == Position::outside) {
        // The cases' outside strokes go around a plain rectangle, which the even-odd rule cuts out of the box.
        QPainterPath clip;
        clip.addRect(box);
        clip.addPath(c.centreLine.toQPainterPath());
        clip.setFillRule(Qt::OddEvenFill);
        painter.setClipPath(clip);
    }
    QPainterPath winding = area;
    winding.setFillRule(Qt::WindingFill);
    painter.fillPath(winding, Qt::black);
    return image;
}

// The case at the step's width of a drag.
StrokeCase dragged(StrokeCase c, int step) {
    c.stroke.width = dragged(c.stroke.width, step);
    if (c.shape)
        c.shape->stroke.width = c.stroke.width;
    return c;
}

// Times a case's work as a drag of its width makes it afresh: `prepare` makes the work of each width from the case,
// outside the timing.
template <class Prepare> void timed(benchmark::State &state, const Prepare &prepare) {
    const StrokeCase c = strokeCase(int(state.range(0)));
    state.SetLabel(c.name);
    std::vector<decltype(prepare(c))> work;
    for (int step = 0; step < draggedWidths; ++step)
        work.push_back(prepare(dragged(c, step)));
    for (auto _ : state)
        benchmark::DoNotOptimize(work[std::size_t(nextDragStep())]());
}

// Times a case's work done again, as a change of paint, appearance or zoom draws a stroke again: once before the
// timing, then over and over.
template <class Prepare> void timedAgain(benchmark::State &state, const Prepare &prepare) {
    const StrokeCase c = strokeCase(int(state.range(0)));
    state.SetLabel(c.name);
    const auto work = prepare(c);
    benchmark::DoNotOptimize(work());
    for (auto _ : state)
        benchmark::DoNotOptimize(work());
}

// The full outline, as a profiled stroke's asset holds it.
auto outline(const StrokeCase &c) {
    return [c] { return ourOutline(c); };
}

// What the canvas fills.
auto area(const StrokeCase &c) {
    return [c] { return ourArea(c); };
}

auto qtStroke(const StrokeCase &c) {
    const auto stroker = std::make_shared<QPainterPathStroker>();
    setUp(*stroker, c);
    return [stroker, centreLine = c.centreLine.toQPainterPath()] { return stroker->createStroke(centreLine); };
}

// A shape as its layer is drawn (ShapeArtwork through the SVG library); a centre line no shape can hold filled as
// the canvas's live preview fills it.
auto drawn(const StrokeCase &c) {
    return [c] {
        return c.shape ? Raster::image(ShapeArtwork::drawn(*c.shape), QSize(pixels, pixels)) : filled(c, ourArea(c));
    };
}

auto qtStrokeDrawn(const StrokeCase &c) {
    return [c, stroke = qtStroke(c)] { return filled(c, stroke()); };
}

void strokeGeometry(benchmark::State &state) {
    timed(state, outline);
}
void strokeAreaGeometry(benchmark::State &state) {
    timed(state, area);
}
void qtStrokerGeometry(benchmark::State &state) {
    timed(state, qtStroke);
}
void strokeDrawn(benchmark::State &state) {
    timed(state, drawn);
}
void qtStrokerDrawn(benchmark::State &state) {
    timed(state, qtStrokeDrawn);
}
void strokeDrawnAgain(benchmark::State &state) {
    timedAgain(state, drawn);
}
BENCHMARK(strokeGeometry)->DenseRange(0, strokeCaseCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(strokeAreaGeometry)->DenseRange(0, strokeCaseCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(qtStrokerGeometry)->DenseRange(0, strokeCaseCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(strokeDrawn)->DenseRange(0, strokeCaseCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(qtStrokerDrawn)->DenseRange(0, strokeCaseCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(strokeDrawnAgain)->DenseRange(0, strokeCaseCount - 1)->Unit(benchmark::kMillisecond);

// ---- Shapes whose strokes reach far past them: a ring stroked 10000 wide, a profiled ring outside 1000 wide and a
// rectangle inside 10000 wide, drawn as their layers are and from their own SVG.
const char *const wideStrokes[] = {
    R"({"kind":{"ring":{}},"size":[512,512],"stroke":{"cap":"round","join":"round","width":10000}})",
    R"({"kind":{"ring":{}},"size":[512,512],"stroke":{"cap":"round","join":"round","width":1000,"profile":[)"
    R"({"position":0,"width":0.2},{"position":0.5,"width":1},{"position":1,"width":0.2}]},"paints":{"stroke":)"
    R"({"solid":"srgb:1.00000,1.00000,1.00000,1.00000"},"strokePosition":"outside"}})",
    R"({"kind":{"rectangle":{"continuous":true,"cornerRadius":60}},"size":[352,320],"stroke":{"cap":"round",)"
    R"("join":"round","width":10000},"paints":{"stroke":{"solid":"srgb:0.00000,0.00000,0.00000,1.00000"},)"
    R"("strokePosition":"inside"}})",
};

ParametricShape wideStroke(int index) {
    return ParametricShape::fromJSON(JSONParser::parse(QByteArray(wideStrokes[index]))).sanitized();
}

void drawWideStrokeOutlined(benchmark::State &state) {
    std::vector<ParametricShape> shapes;
    for (int step = 0; step < draggedWidths; ++step) {
        shapes.push_back(wideStroke(int(state.range(0))));
        shapes.back().stroke.width = dragged(shapes.back().stroke.width, step);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            Raster::image(ShapeArtwork::drawn(shapes[std::size_t(nextDragStep())]), QSize(pixels, pixels)));
    }
}
BENCHMARK(drawWideStrokeOutlined)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void drawWideStrokeAsWritten(benchmark::State &state) {
    const QByteArray svg = wideStroke(int(state.range(0))).svg();
    for (auto _ : state)
        benchmark::DoNotOptimize(Raster::image(svg, QSize(pixels, pixels)));
}
BENCHMARK(drawWideStrokeAsWritten)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
