// Throughput of the SVG text utilities over real artwork and a generated 10 MB document, each beside a plain
// copy of the same bytes: the colour rewrite should stay within a small factor of the copy, and the intrinsic
// size should not depend on the length of the file at all.
#include "SVG/PlainColor.h"
#include "SVG/SVGIntrinsicSize.h"
#include "SVG/Stretchability.h"

#include <benchmark/benchmark.h>

#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>

#include <cstring>

namespace {

// The shared real icons found at configure time; VORLA_REAL_ICONS names another folder.
QString realIconsFolder() {
    const QString chosen = qEnvironmentVariable("VORLA_REAL_ICONS");
    if (!chosen.isEmpty())
        return chosen;
    return QStringLiteral(VORLA_REAL_ICONS_DIR);
}

QByteArray largestRealAsset() {
    QByteArray largest;
    QDirIterator files(realIconsFolder(), {"*.svg"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.fileName().contains(u"/Assets/") && file.open(QIODevice::ReadOnly) && file.size() > largest.size())
            largest = file.readAll();
    }
    return largest;
}

// Artwork as drawing tools write it: long path data, a colour every few hundred bytes (as in the real assets),
// attribute colours, style declarations and a translucent gradient stop that stays as it is.
QByteArray generatedSvg(qsizetype size) {
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1024\" height=\"1024\" "
                     "viewBox=\"0 0 1024 1024\">\n";
    svg.reserve(size + 4096);
    QRandomGenerator random(1);
    const auto coordinate = [&random] { return QByteArray::number(random.bounded(1024.0), 'f', 3); };
    static const char *const paints[] = {"fill=\"#1D1D1F\"", "fill=\"#fe4901\" stroke=\"rgb(12, 200, 64)\"",
                                         "style=\"fill:#C7C7CC;fill-opacity:1\"", "stroke=\"rgba(10, 20, 30, 0.5)\""};
    int index = 0;
    while (svg.size() < size) {
        svg += "<path d=\"M" + coordinate() + " " + coordinate();
        for (int curve = 0; curve < 5; ++curve)
            svg += "C" + coordinate() + " " + coordinate() + " " + coordinate() + " " + coordinate() + " " +
                   coordinate() + " " + coordinate();
        svg += QByteArray("Z\" ") + paints[index++ % 4] + "/>\n";
    }
    return svg + "</svg>\n";
}

const QByteArray &input(int which) {
    static const QByteArray real = largestRealAsset();
    static const QByteArray generated = generatedSvg(10 << 20);
    return which == 0 ? real : generated;
}

void setLabel(benchmark::State &state, int which) {
    state.SetLabel(which == 0 ? "largest real asset" : "generated 10 MB");
    state.SetBytesProcessed(int64_t(state.iterations()) * input(which).size());
}

void PlainCopy(benchmark::State &state) {
    const QByteArray &bytes = input(int(state.range(0)));
    if (bytes.isEmpty())
        state.SkipWithError("no real SVG asset found; set VORLA_REAL_ICONS");
    for (auto _ : state) {
        QByteArray copy(bytes.size(), Qt::Uninitialized);
        std::memcpy(copy.data(), bytes.constData(), size_t(bytes.size()));
        benchmark::DoNotOptimize(copy.data());
    }
    setLabel(state, int(state.range(0)));
}

void ColourRewrite(benchmark::State &state) {
    const QByteArray &bytes = input(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(vorla::svgReadingPlainColorsAsDisplayP3(bytes));
    setLabel(state, int(state.range(0)));
}

void IntrinsicSize(benchmark::State &state) {
    const QByteArray &bytes = input(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(vorla::svgIntrinsicSize(bytes));
    setLabel(state, int(state.range(0)));
}

void Stretch(benchmark::State &state) {
    const QByteArray &bytes = input(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(vorla::svgStretched(bytes, QSizeF(2048, 1024)));
    setLabel(state, int(state.range(0)));
}

BENCHMARK(PlainCopy)->Arg(0)->Arg(1);
BENCHMARK(ColourRewrite)->Arg(0)->Arg(1);
BENCHMARK(IntrinsicSize)->Arg(0)->Arg(1);
BENCHMARK(Stretch)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
