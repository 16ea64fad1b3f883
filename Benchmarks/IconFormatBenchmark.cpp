// Opening and saving a large bundle (200 layers, 100 MB of artwork), each beside reading the same bytes from
// disk: opening should stay within 1.5 times the plain read. Copying a bundle and comparing it with its copy
// must not depend on the size of the artwork, whose bytes are shared rather than copied.
#include "IconFormat/IconBundle.h"

#include <benchmark/benchmark.h>

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace vorla;

constexpr int groupCount = 4;
constexpr int layersPerGroup = 50;
constexpr qsizetype assetSize = 100 * 1024 * 1024 / (groupCount * layersPerGroup);

IconLayer generatedLayer(int index) {
    IconLayer layer;
    layer.name = QStringLiteral("Layer %1").arg(index);
    layer.imageName = Specializable<AssetName>::plain(AssetName(QStringLiteral("artwork %1.png").arg(index)));
    layer.opacity = Specializable<double>::specialized({{std::nullopt, 0.9, {}}, {Appearance::Kind::dark, 0.6, {}}});
    layer.fill = Specializable<Fill>::plain(
        Fill::automaticGradient(IconColor::fromSpace(ColorSpace::Kind::displayP3, {index / 200.0, 0.5, 0.25, 1})));
    layer.glass = Specializable<bool>::plain(index % 2 == 0);
    layer.position = Specializable<Position>::plain(Position{1.25, {index * 1.5, -index * 0.75}});
    return layer;
}

IconBundle generatedBundle() {
    IconBundle bundle(IconDocument::untitled(), {}, {});
    for (int g = 0; g < groupCount; ++g) {
        IconGroup group;
        group.name = QStringLiteral("Group %1").arg(g);
        group.shadow = Specializable<Shadow>::plain(Shadow{ShadowKind::Kind::neutral, 0.5});
        group.translucency = Specializable<Translucency>::plain(Translucency{true, 0.4});
        for (int l = 0; l < layersPerGroup; ++l) {
            const int index = g * layersPerGroup + l;
            group.layers.append(generatedLayer(index));
            QByteArray artwork(assetSize, Qt::Uninitialized);
            for (qsizetype i = 0; i < artwork.size(); ++i)
                artwork[i] = char((i * 31 + index) & 0xFF);
            bundle.assets.emplace(*group.layers.last().imageName->plainValue(), artwork);
        }
        bundle.document.groups.append(group);
    }
    return bundle;
}

// One bundle on disk for the whole run.
struct Fixture {
    QTemporaryDir scratch;
    QString path = scratch.filePath(QStringLiteral("Large.icon"));
    IconBundle bundle = generatedBundle();

    Fixture() { bundle.write(path); }
};

Fixture &fixture() {
    static Fixture shared;
    return shared;
}

qint64 totalBytes(const IconBundle &bundle) {
    qint64 total = bundle.documentJSON().size();
    for (const auto &[name, bytes] : bundle.assets)
        total += bytes.size();
    return total;
}

void ReadBytesFromDisk(benchmark::State &state) {
    const QString path = fixture().path;
    qint64 bytes = 0;
    for (auto _ : state) {
        // Held together, as an open bundle holds them, not each dropped before the next is read.
        QList<QByteArray> contents;
        bytes = 0;
        QDirIterator files(path, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            file.open(QIODevice::ReadOnly);
            contents.append(file.readAll());
            bytes += contents.last().size();
        }
        benchmark::DoNotOptimize(contents.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(ReadBytesFromDisk)->Unit(benchmark::kMillisecond);

void OpenBundle(benchmark::State &state) {
    const QString path = fixture().path;
    for (auto _ : state) {
        const IconBundle bundle = IconBundle::fromContentsOf(path);
        benchmark::DoNotOptimize(bundle.assets.size());
    }
    state.SetBytesProcessed(state.iterations() * totalBytes(fixture().bundle));
}
BENCHMARK(OpenBundle)->Unit(benchmark::kMillisecond);

void SaveBundle(benchmark::State &state) {
    const IconBundle bundle = IconBundle::fromContentsOf(fixture().path);
    const QString destination = fixture().scratch.filePath(QStringLiteral("Saved.icon"));
    for (auto _ : state)
        bundle.write(destination);
    state.SetBytesProcessed(state.iterations() * totalBytes(bundle));
}
BENCHMARK(SaveBundle)->Unit(benchmark::kMillisecond);

void WriteBytesToDisk(benchmark::State &state) {
    const IconBundle &bundle = fixture().bundle;
    const QString destination = fixture().scratch.filePath(QStringLiteral("Plain"));
    QDir().mkpath(destination);
    for (auto _ : state) {
        for (const auto &[name, bytes] : bundle.assets) {
            QFile file(destination + QLatin1Char('/') + name.rawValue);
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(bytes);
        }
    }
    state.SetBytesProcessed(state.iterations() * totalBytes(bundle));
}
BENCHMARK(WriteBytesToDisk)->Unit(benchmark::kMillisecond);

void EncodeDocument(benchmark::State &state) {
    const IconDocument &document = fixture().bundle.document;
    for (auto _ : state)
        benchmark::DoNotOptimize(document.jsonData());
}
BENCHMARK(EncodeDocument)->Unit(benchmark::kMicrosecond);

void ParseDocument(benchmark::State &state) {
    const QByteArray json = fixture().bundle.document.jsonData();
    for (auto _ : state)
        benchmark::DoNotOptimize(IconDocument::fromJsonData(json));
    state.SetBytesProcessed(state.iterations() * json.size());
}
BENCHMARK(ParseDocument)->Unit(benchmark::kMicrosecond);

void CopyBundle(benchmark::State &state) {
    const IconBundle &bundle = fixture().bundle;
    for (auto _ : state) {
        IconBundle copy = bundle;
        benchmark::DoNotOptimize(copy.assets.size());
    }
}
BENCHMARK(CopyBundle)->Unit(benchmark::kMicrosecond);

void CompareBundleWithItsCopy(benchmark::State &state) {
    const IconBundle &bundle = fixture().bundle;
    IconBundle copy = bundle;
    copy.document.groups.detach(); // equal groups that are no longer the same list
    for (auto _ : state)
        benchmark::DoNotOptimize(bundle == copy);
}
BENCHMARK(CompareBundleWithItsCopy)->Unit(benchmark::kMicrosecond);

void CompareDocumentsReadSeparately(benchmark::State &state) {
    const QByteArray json = fixture().bundle.document.jsonData();
    const IconDocument first = IconDocument::fromJsonData(json);
    const IconDocument second = IconDocument::fromJsonData(json);
    for (auto _ : state)
        benchmark::DoNotOptimize(first == second);
}
BENCHMARK(CompareDocumentsReadSeparately)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
