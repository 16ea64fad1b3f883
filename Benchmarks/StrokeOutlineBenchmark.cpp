// Outlining hand-drawn strokes of 100, 500, 1,000 and 10,000 pen points, with and without a width profile: the
// cost per point (items per second) should stay within a factor of 2 across those lengths, and the constant width
// outline of 10,000 points within 2 times Qt's own stroker on the same centre line. Shapes whose strokes reach far
// past them, drawn from their outlines at 1024 pixels, should each stay within the time of the profiled ring, whose
// SVG always held its outline; their own SVG, which the library draws wrongly, is timed for comparison.
#include "IconFormat/JSONParser.h"
#include "Platform/Path.h"
#include "Platform/Raster.h"
#include "Shapes/ParametricShape.h"
#include "Shapes/PointPath.h"
#include "Shapes/ShapeArtwork.h"
#include "Shapes/StrokeOutline.h"
#include "Shapes/WidthProfile.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace vorla;

// A pen path as a hand might draw it: smooth points with mirrored handles wandering over a 1000-point square,
// every twentieth point a sharp corner.
Path penPath(int pointCount) {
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
    return PointPath(points, false).cgPath();
}

constexpr double strokeWidth = 12;
constexpr double tolerance = 0.05;

void outlineWithProfile(benchmark::State &state) {
    const Path centreLine = penPath(int(state.range(0)));
    const std::optional<WidthProfile> profile = WidthProfile::Preset(WidthProfile::Preset::eye).profile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(strokeOutline(centreLine, strokeWidth, profile, ParametricShape::Stroke::Cap::round,
                                               ParametricShape::Stroke::Join::round, tolerance));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(outlineWithProfile)->Arg(100)->Arg(500)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void outlineAtConstantWidth(benchmark::State &state) {
    const Path centreLine = penPath(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(strokeOutline(centreLine, strokeWidth, std::nullopt,
                                               ParametricShape::Stroke::Cap::round,
                                               ParametricShape::Stroke::Join::round, tolerance));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(outlineAtConstantWidth)->Arg(100)->Arg(500)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same centre line through Qt's own stroker, for comparison.
void qtStrokerAtConstantWidth(benchmark::State &state) {
    const QPainterPath centreLine = penPath(int(state.range(0))).toQPainterPath();
    QPainterPathStroker stroker;
    stroker.setWidth(strokeWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCurveThreshold(tolerance);
    for (auto _ : state)
        benchmark::DoNotOptimize(stroker.createStroke(centreLine));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(qtStrokerAtConstantWidth)->Arg(10000)->Unit(benchmark::kMillisecond);

// Shapes whose strokes reach far past them: a ring stroked 10000 wide, a profiled ring outside 1000 wide and a
// rectangle inside 10000 wide.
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

// The shape drawn from its outlines, as the canvas and the stand-in renderer draw it.
void drawWideStrokeOutlined(benchmark::State &state) {
    const ParametricShape shape = wideStroke(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Raster::image(ShapeArtwork::drawn(shape), QSize(1024, 1024)));
}
BENCHMARK(drawWideStrokeOutlined)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The same shape from its own SVG, for comparison.
void drawWideStrokeAsWritten(benchmark::State &state) {
    const QByteArray svg = wideStroke(int(state.range(0))).svg();
    for (auto _ : state)
        benchmark::DoNotOptimize(Raster::image(svg, QSize(1024, 1024)));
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
