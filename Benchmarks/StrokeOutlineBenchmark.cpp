// Outlining hand-drawn strokes of 100, 500, 1,000 and 10,000 pen points, with and without a width profile: the
// cost per point (items per second) should stay within a factor of 2 across those lengths, and the constant width
// outline of 10,000 points within 2 times Qt's own stroker on the same centre line.
#include "Platform/Path.h"
#include "Shapes/ParametricShape.h"
#include "Shapes/PointPath.h"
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
        benchmark::DoNotOptimize(strokeOutline(centreLine, strokeWidth, profile,
                                                                ParametricShape::Stroke::Cap::round,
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

} // namespace

int main(int argc, char **argv) {
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
