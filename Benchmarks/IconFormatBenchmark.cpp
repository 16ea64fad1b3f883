// Opening a large bundle as the editor opens it (the bundle read from disk, its EditorDocument built and its
// artwork measured) on generated bundles of 100, 200 and 400 layers of real PNG artwork, 500 KB each, beside
// reading the same bytes from disk: opening should stay within 1.5 times the plain read. Saving is measured beside
// writing the bytes. Copying a bundle and comparing it with its copy must not depend on the size of the artwork,
// whose bytes are shared rather than copied.
//
// Every case reads into memory the allocator already holds: left to itself, glibc hands freed artwork back to the
// system, or not, depending on thresholds it adjusts as it goes, and on a virtual machine faulting fresh memory in
// costs ten times the read itself, so that whichever case ran while memory was handed back looked ten times slower
// than its peer.
#include "Editor/ArtworkSizes.h"
#include "Editor/EditorDocument.h"
#include "IconFormat/IconBundle.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <limits>
#include <malloc.h>
#include <map>

namespace {

using namespace vorla;

constexpr int layersPerGroup = 50;
constexpr int pictureSide = 362; // noise of this side makes a PNG of about 500 KB
constexpr int distinctPictures = 8;

IconLayer generatedLayer(int index) {
    IconLayer layer;
    layer.name = QStringLiteral("Layer %1").arg(index);
    layer.imageName = Specializable<AssetName>::plain(AssetName(QStringLiteral("artwork %1.png").arg(index)));
    layer.opacity = Specializable<double>::specialized({{std::nullopt, 0.9, {}}, {Appearance::Kind::dark, 0.6, {}}});
    layer.fill = Specializable<Fill>::plain(
        Fill::automaticGradient(IconColor::fromSpace(ColorSpace::Kind::displayP3, {index / 400.0, 0.5, 0.25, 1})));
    layer.glass = Specializable<bool>::plain(index % 2 == 0);
    layer.position = Specializable<Position>::plain(Position{1.25, {index * 1.5, -index * 0.75}});
    return layer;
}

// Noise, which PNG cannot compress, so that the files are as large as real artwork of that size.
QByteArray generatedPng(int seed) {
    QImage image(pictureSide, pictureSide, QImage::Format_ARGB32);
    QRandomGenerator random(quint32(seed + 1));
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = random.generate();
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 0);
    return png;
}

IconBundle generatedBundle(int layerCount) {
    static const QList<QByteArray> pictures = [] {
        QList<QByteArray> made;
        for (int i = 0; i < distinctPictures; ++i)
            made.append(generatedPng(i));
        return made;
    }();
    IconBundle bundle(IconDocument::untitled(), {}, {});
    for (int g = 0; g * layersPerGroup < layerCount; ++g) {
        IconGroup group;
        group.name = QStringLiteral("Group %1").arg(g);
        group.shadow = Specializable<Shadow>::plain(Shadow{ShadowKind::Kind::neutral, 0.5});
        group.translucency = Specializable<Translucency>::plain(Translucency{true, 0.4});
        for (int l = 0; l < layersPerGroup && g * layersPerGroup + l < layerCount; ++l) {
            const int index = g * layersPerGroup + l;
            group.layers.append(generatedLayer(index));
            bundle.assets.emplace(*group.layers.last().imageName->plainValue(), pictures[index % distinctPictures]);
        }
        bundle.document.groups.append(group);
    }
    return bundle;
}

// Every file of the folder, held together as an open bundle holds them, not each dropped before the next is read.
QList<QByteArray> plainlyRead(const QString &path) {
    QList<QByteArray> contents;
    QDirIterator files(path, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        file.open(QIODevice::ReadOnly);
        contents.append(file.readAll());
    }
    return contents;
}

// One bundle on disk per layer count for the whole run.
struct Fixture {
    QTemporaryDir scratch;
    std::map<int, IconBundle> bundles;

    QString path(int layerCount) const { return scratch.filePath(QStringLiteral("Large %1.icon").arg(layerCount)); }

    const IconBundle &bundle(int layerCount) {
        auto found = bundles.find(layerCount);
        if (found == bundles.end()) {
            found = bundles.emplace(layerCount, generatedBundle(layerCount)).first;
            found->second.write(path(layerCount));
        }
        return found->second;
    }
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

// Reads the bundle of the benchmark's layer count as `read` does, once untimed and then measured: on the virtual
// machine that runs these, the first pass over the artwork after other work costs up to four times any later one,
// whatever reads it, and would decide the ratio.
template <class Read> void measureReading(benchmark::State &state, Read read) {
    const int layers = int(state.range(0));
    const qint64 bytes = totalBytes(fixture().bundle(layers));
    const QString path = fixture().path(layers);
    read(path);
    for (auto _ : state)
        read(path);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void ReadBytesFromDisk(benchmark::State &state) {
    measureReading(state, [](const QString &path) { benchmark::DoNotOptimize(plainlyRead(path)); });
}
BENCHMARK(ReadBytesFromDisk)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void OpenBundle(benchmark::State &state) {
    measureReading(state, [](const QString &path) {
        const IconBundle bundle = IconBundle::fromContentsOf(path);
        benchmark::DoNotOptimize(bundle.assets.size());
    });
}
BENCHMARK(OpenBundle)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

// What a user waits for between choosing a bundle and editing it.
void OpenIntoEditor(benchmark::State &state) {
    measureReading(state, [](const QString &path) {
        const EditorDocument document(IconBundle::fromContentsOf(path));
        benchmark::DoNotOptimize(artworkSizes(document.bundle()).size());
    });
}
BENCHMARK(OpenIntoEditor)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

// Measuring again after an edit that changed no artwork: nothing is measured anew.
void ArtworkSizesAfterAnEdit(benchmark::State &state) {
    const IconBundle &bundle = fixture().bundle(int(state.range(0)));
    const ArtworkSizeRun previous{bundle.assets, artworkSizes(bundle)};
    IconBundle edited = bundle;
    edited.document.groups.first().name = QStringLiteral("Renamed");
    for (auto _ : state)
        benchmark::DoNotOptimize(artworkSizes(edited, previous));
}
BENCHMARK(ArtworkSizesAfterAnEdit)->Arg(200)->Unit(benchmark::kMicrosecond);

void SaveBundle(benchmark::State &state) {
    fixture().bundle(200);
    const IconBundle bundle = IconBundle::fromContentsOf(fixture().path(200));
    const QString destination = fixture().scratch.filePath(QStringLiteral("Saved.icon"));
    for (auto _ : state)
        bundle.write(destination);
    state.SetBytesProcessed(state.iterations() * totalBytes(bundle));
}
BENCHMARK(SaveBundle)->Unit(benchmark::kMillisecond);

// The same save as the editor makes it, written by the helper process: what starting it and handing it the bundle add.
void SaveBundleApart(benchmark::State &state) {
    fixture().bundle(200);
    const IconBundle bundle = IconBundle::fromContentsOf(fixture().path(200));
    const QString destination = fixture().scratch.filePath(QStringLiteral("Saved apart.icon"));
    for (auto _ : state)
        bundle.writeApart(destination);
    state.SetBytesProcessed(state.iterations() * totalBytes(bundle));
}
BENCHMARK(SaveBundleApart)->Unit(benchmark::kMillisecond);

void WriteBytesToDisk(benchmark::State &state) {
    const IconBundle &bundle = fixture().bundle(200);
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
    const IconDocument &document = fixture().bundle(200).document;
    for (auto _ : state)
        benchmark::DoNotOptimize(document.jsonData());
}
BENCHMARK(EncodeDocument)->Unit(benchmark::kMicrosecond);

void ParseDocument(benchmark::State &state) {
    const QByteArray json = fixture().bundle(200).document.jsonData();
    for (auto _ : state)
        benchmark::DoNotOptimize(IconDocument::fromJsonData(json));
    state.SetBytesProcessed(state.iterations() * json.size());
}
BENCHMARK(ParseDocument)->Unit(benchmark::kMicrosecond);

void CopyBundle(benchmark::State &state) {
    const IconBundle &bundle = fixture().bundle(200);
    for (auto _ : state) {
        IconBundle copy = bundle;
        benchmark::DoNotOptimize(copy.assets.size());
    }
}
BENCHMARK(CopyBundle)->Unit(benchmark::kMicrosecond);

void CompareBundleWithItsCopy(benchmark::State &state) {
    const IconBundle &bundle = fixture().bundle(200);
    IconBundle copy = bundle;
    copy.document.groups.detach(); // equal groups that are no longer the same list
    for (auto _ : state)
        benchmark::DoNotOptimize(bundle == copy);
}
BENCHMARK(CompareBundleWithItsCopy)->Unit(benchmark::kMicrosecond);

void CompareDocumentsReadSeparately(benchmark::State &state) {
    const QByteArray json = fixture().bundle(200).document.jsonData();
    const IconDocument first = IconDocument::fromJsonData(json);
    const IconDocument second = IconDocument::fromJsonData(json);
    for (auto _ : state)
        benchmark::DoNotOptimize(first == second);
}
BENCHMARK(CompareDocumentsReadSeparately)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    // Fixed thresholds (which also stop glibc adjusting them): buffers of up to 32 MB come from the heap, and the heap
    // is never trimmed, so that after its untimed pass every case reads into memory that is already the process's.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
