#include "IconFormat/IconBundle.h"
#include "Platform/PictureDecoder.h"
#include "Platform/Raster.h"
#include "Rendering/AppleTools.h"
#include "Rendering/AssetDigests.h"
#include "Rendering/CancellationError.h"
#include "Rendering/IconExporter.h"
#include "Rendering/IconRenderer.h"
#include "Rendering/PictureCopies.h"
#include "Rendering/RenderRequest.h"
#include "Rendering/ScaledPictures.h"
#include "Rendering/ScratchDirectory.h"
#include "Rendering/SystemProcessRunner.h"

#include "FakeProcessRunner.h"
#include "Support/CostlyPictures.h"
#include "Support/QtPrinters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

namespace vorla {

std::ostream &operator<<(std::ostream &stream, const ScaledPictures::Need &need) {
    return stream << need.layoutSize.width() << "x" << need.layoutSize.height() << " to " << need.longestSide;
}

namespace {

using test::FakeIctool;
using test::FakeProcessRunner;

QByteArray encoded(const QImage &image, const char *format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

// A picture with detail at every scale: a red-to-blue gradient, a white ring with hard edges and a transparent
// margin, so that a copy shrunk badly, laid out elsewhere or losing its alpha shows.
QImage picture(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QRectF inner =
        QRectF(image.rect())
            .adjusted(size.width() / 20.0, size.height() / 20.0, -size.width() / 20.0, -size.height() / 20.0);
    QLinearGradient gradient(inner.topLeft(), inner.topRight());
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1, Qt::blue);
    painter.fillRect(inner, gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, size.height() / 10.0));
    painter.drawEllipse(inner.center(), size.height() / 4.0, size.height() / 4.0);
    return image;
}

QByteArray picturePng(QSize size) {
    return encoded(picture(size), "PNG");
}

// One group of one layer showing `asset`, both scaled as given.
QByteArray oneLayer(const QString &asset, double layerScale, double groupScale = 1) {
    return QStringLiteral(R"({"groups":[{"position":{"scale":%3,"translation-in-points":[0,0]},
        "layers":[{"image-name":"%1","position":{"scale":%2,"translation-in-points":[20,-10]}}]}]})")
        .arg(asset)
        .arg(layerScale)
        .arg(groupScale)
        .toUtf8();
}

IconBundle pictureBundle(const QByteArray &json, const QByteArray &png) {
    return IconBundle(IconDocument::fromJsonData(json), {{AssetName("picture.png"), png}}, {});
}

struct PixelDifference {
    // The largest of any channel, alpha included.
    int largest;
    // The sum over the channels.
    int sum;
};

// Pixel by pixel, row after row, over two images of one size.
QList<PixelDifference> differences(const QImage &a, const QImage &b) {
    EXPECT_EQ(a.size(), b.size());
    const QImage first = a.convertToFormat(QImage::Format_ARGB32);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32);
    QList<PixelDifference> result;
    for (int y = 0; y < std::min(first.height(), second.height()); ++y) {
        for (int x = 0; x < std::min(first.width(), second.width()); ++x) {
            const QRgb p = first.pixel(x, y), q = second.pixel(x, y);
            const int channels[] = {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))};
            result.append({*std::max_element(std::begin(channels), std::end(channels)),
                           channels[0] + channels[1] + channels[2] + channels[3]});
        }
    }
    return result;
}

int largestDifference(const QImage &a, const QImage &b) {
    int largest = 0;
    for (const PixelDifference &difference : differences(a, b))
        largest = std::max(largest, difference.largest);
    return largest;
}

// The share of the pixels that differ by more than `tolerance` in some channel.
double shareDiffering(const QImage &a, const QImage &b, int tolerance) {
    const QList<PixelDifference> all = differences(a, b);
    const auto differing = std::count_if(
        all.begin(), all.end(), [&](const PixelDifference &difference) { return difference.largest > tolerance; });
    return all.isEmpty() ? 1 : double(differing) / double(all.size());
}

// The mean difference per channel, alpha included.
double meanDifference(const QImage &a, const QImage &b) {
    const QList<PixelDifference> all = differences(a, b);
    double sum = 0;
    for (const PixelDifference &difference : all)
        sum += difference.sum;
    return all.isEmpty() ? 255 : sum / (4.0 * double(all.size()));
}

const QSize pictureSize(4000, 2000);

TEST(ScaledPicturesNeeds, ThePictureShrinksToTheMostAnyRenderDrawsOfIt) {
    const QByteArray png = picturePng(pictureSize);
    const struct {
        const char *name;
        double layerScale;
        double groupScale;
        QList<ExportRender> renders;
        std::optional<int> longestSide;
    } cases[] = {
        // 4000 pixels at 0.25 are 1000 points: 1000 pixels at 1024 pixels for the 1024-point canvas.
        {"a quarter at 1024 pixels", 0.25, 1, {{Rendition::default_, 1024}}, 1000},
        {"the largest render counts",
         0.25,
         1,
         {{Rendition::default_, 512}, {Rendition::dark, 1024}, {Rendition::default_, 256}},
         1000},
        {"the group's scale multiplies the layer's", 0.25, 0.5, {{Rendition::default_, 1024}}, 500},
        {"a mirrored layer draws as large", -0.25, 1, {{Rendition::default_, 1024}}, 1000},
        {"a part pixel is a whole one", 0.1, 1, {{Rendition::default_, 100}}, 40},
        {"drawn at its own size stays", 1, 1, {{Rendition::default_, 1024}}, std::nullopt},
        {"drawn larger than itself stays", 0.25, 1, {{Rendition::default_, 10240}}, std::nullopt},
        {"no render", 0.25, 1, {}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto needs =
            ScaledPictures::needs(pictureBundle(oneLayer("picture.png", c.layerScale, c.groupScale), png), c.renders);
        if (!c.longestSide) {
            EXPECT_TRUE(needs.empty());
            continue;
        }
        ASSERT_EQ(needs.size(), 1u);
        EXPECT_EQ(needs.at(AssetName("picture.png")), (ScaledPictures::Need{QSizeF(pictureSize), *c.longestSide}));
    }
}

TEST(ScaledPicturesNeeds, OnlyTheAppearancesThatShowThePictureCount) {
    // Dark alone shows the picture; light draws an SVG that is never shrunk, however small it is drawn.
    const QByteArray json = R"({"groups":[{"layers":[{"image-name-specializations":[
        {"value":"art.svg"},{"appearance":"dark","value":"picture.png"}],
        "position":{"scale":0.25,"translation-in-points":[0,0]}}]}]})";
    const IconBundle bundle(IconDocument::fromJsonData(json),
                            {{AssetName("picture.png"), picturePng(pictureSize)},
                             {AssetName("art.svg"), R"(<svg xmlns="http://www.w3.org/2000/svg" width="4000"
                                 height="4000"><rect width="4000" height="4000" fill="red"/></svg>)"}},
                            {});
    const auto needs = ScaledPictures::needs(bundle, {{Rendition::default_, 1024}, {Rendition::dark, 512}});
    ASSERT_EQ(needs.size(), 1u);
    EXPECT_EQ(needs.at(AssetName("picture.png")).longestSide, 500);
}

TEST(ScaledPicturesCopy, IsThePictureShrunkStatingItsLayoutSize) {
    const QImage original = picture(pictureSize);
    const struct {
        const char *name;
        QByteArray bytes;
        int tolerance;
    } cases[] = {
        {"PNG", encoded(original, "PNG"), 2},
        // JPEG has no alpha and loses some detail of its own.
        {"JPEG", encoded(original, "JPEG"), 32},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray copy = ScaledPictures::copy(c.bytes, {QSizeF(pictureSize), 1000});
        ASSERT_FALSE(copy.isEmpty());
        EXPECT_EQ(ScaledPictures::statedSize(copy), QSizeF(pictureSize));
        const QImage shrunk = QImage::fromData(copy, "PNG");
        ASSERT_EQ(shrunk.size(), QSize(1000, 500));
        // Averaged over the pixels it replaces, not picked from among them: the ring's hard edges come out as
        // they would from the whole picture drawn this small.
        const QImage expected = QImage::fromData(c.bytes)
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                    .scaled(shrunk.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LE(largestDifference(shrunk, expected), c.tolerance);
    }
    EXPECT_TRUE(ScaledPictures::copy("not a picture", {QSizeF(pictureSize), 1000}).isEmpty());
}

TEST(ScaledPicturesStatedSize, OnlyAStatementThatFitsThePixelsCounts) {
    const auto stating = [](QSize pixels, const QString &text, const char *format = "PNG") {
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(Qt::green);
        if (!text.isNull())
            image.setText(QString::fromLatin1(ScaledPictures::layoutSizeKey), text);
        return encoded(image, format);
    };
    const struct {
        const char *name;
        QByteArray bytes;
        std::optional<QSizeF> size;
    } cases[] = {
        {"shrunk", stating({1000, 500}, "4000 2000"), QSizeF(4000, 2000)},
        {"turned by its orientation", stating({500, 1000}, "4000 2000"), QSizeF(4000, 2000)},
        {"a rounded side", stating({1000, 333}, "3000 1000"), QSizeF(3000, 1000)},
        {"its own size", stating({1000, 500}, "1000 500"), QSizeF(1000, 500)},
        {"another aspect", stating({1000, 500}, "4000 3000"), std::nullopt},
        {"smaller than its pixels", stating({1000, 500}, "500 250"), std::nullopt},
        {"beyond the largest side", stating({1000, 500}, "40000 20000"), std::nullopt},
        {"one number", stating({1000, 500}, "4000"), std::nullopt},
        {"not numbers", stating({1000, 500}, "wide high"), std::nullopt},
        {"zero", stating({1000, 500}, "0 0"), std::nullopt},
        {"not a number", stating({1000, 500}, "nan nan"), std::nullopt},
        {"no statement", stating({1000, 500}, QString()), std::nullopt},
        {"not a PNG", stating({1000, 500}, "4000 2000", "JPEG"), std::nullopt},
        {"not a picture", "4000 2000", std::nullopt},
        {"beside text that inflates past its pixels",
         test::withPngChunks(stating({1000, 500}, "4000 2000"), test::compressedTextChunks(3, 8'000'000)),
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScaledPictures::statedSize(c.bytes), c.size);
    }
}

// What the exporter hands the renderer tool, looked at in the scratch bundle while each render runs.
class IconExporterPictures : public testing::Test {
protected:
    QStringList exportBundle(const IconBundle &bundle, const ExportPlan &plan,
                             const std::function<void(const IconExporter::Progress &)> &onProgress = {}) {
        runner = std::make_shared<FakeProcessRunner>([this](const FakeProcessRunner::Call &call, std::stop_token) {
            const std::lock_guard lock(mutex);
            const QString assets = call.arguments.value(0) + QStringLiteral("/Assets/");
            for (const QString &name : QDir(assets).entryList(QDir::Files)) {
                QFile file(assets + name);
                EXPECT_TRUE(file.open(QIODevice::ReadOnly));
                seen[name].append(file.readAll());
            }
            return FakeIctool()(call);
        });
        return IconExporter("/opt/ictool", runner)
            .exportIcon(
                bundle, plan, Tint::standard(), ExportBackdrop::black(), root.filePath("out"),
                [&](const IconExporter::Progress &progress) {
                    reports.append(progress);
                    if (onProgress)
                        onProgress(progress);
                },
                stop.get_token());
    }

    QTemporaryDir root;
    std::shared_ptr<FakeProcessRunner> runner;
    std::mutex mutex;
    std::map<QString, QList<QByteArray>> seen;
    QList<IconExporter::Progress> reports;
    std::stop_source stop;
};

TEST_F(IconExporterPictures, EveryRenderReadsThePictureShrunkOnceToTheLargestRender) {
    const QByteArray png = picturePng(pictureSize);
    const ExportPlan plan("Icon", {Rendition::default_, Rendition::dark}, {ExportSize::x1, ExportSize::homeScreen});
    exportBundle(pictureBundle(oneLayer("picture.png", 0.25), png), plan);

    ASSERT_EQ(seen["picture.png"].size(), runner->imageCalls());
    ASSERT_GT(runner->imageCalls(), 0);
    for (const QByteArray &read : seen["picture.png"]) {
        // The plan's largest render is 1024 pixels wide, where the picture covers 1000.
        QBuffer buffer;
        buffer.setData(read);
        EXPECT_EQ(QImageReader(&buffer).size(), QSize(1000, 500));
        EXPECT_EQ(ScaledPictures::statedSize(read), QSizeF(pictureSize));
        EXPECT_EQ(read, seen["picture.png"].first());
    }
    // The shrinking is the export's first step, counted as the renders are.
    const qint64 total = plan.stepCount() + 1;
    ASSERT_EQ(reports.size(), total + 1);
    for (qint64 completed = 0; completed <= total; ++completed)
        EXPECT_EQ(reports[completed], (IconExporter::Progress{completed, total}));
}

TEST_F(IconExporterPictures, CancellingBetweenPicturesShrinksAndRendersNoMore) {
    const QByteArray json = R"({"groups":[{"layers":[
        {"image-name":"first.png","position":{"scale":0.25,"translation-in-points":[0,0]}},
        {"image-name":"second.png","position":{"scale":0.25,"translation-in-points":[0,0]}}]}]})";
    const IconBundle bundle(
        IconDocument::fromJsonData(json),
        {{AssetName("first.png"), picturePng(pictureSize)}, {AssetName("second.png"), picturePng(pictureSize)}}, {});
    const ExportPlan plan("Icon", {Rendition::default_}, {ExportSize::x1});
    EXPECT_THROW(exportBundle(bundle, plan,
                              [this](const IconExporter::Progress &progress) {
                                  if (progress.completed == 1)
                                      stop.request_stop();
                              }),
                 CancellationError);
    const qint64 total = plan.stepCount() + 2;
    EXPECT_EQ(reports, (QList<IconExporter::Progress>{{0, total}, {1, total}}));
    EXPECT_EQ(runner->imageCalls(), 0);
    EXPECT_FALSE(QFileInfo::exists(root.filePath("out")));
}

// The built renderer tool on a picture and on its shrunk copy.
class ScaledPictureRenders : public testing::Test {
protected:
    void SetUp() override {
        try {
            ictool = AppleTools::locateIctool(SystemToolFileSystem(), *runner);
        } catch (const std::exception &error) {
            FAIL() << "the build puts the stand-in renderer beside the tests: " << error.what();
        }
    }

    QImage render(const IconBundle &bundle, Rendition rendition, int pixels) {
        const QString folder = temporary.filePath(QString::number(++renders));
        QDir().mkpath(folder);
        const QString input = writeForTool(bundle, QStringLiteral("Icon"), folder);
        const QString output = folder + QStringLiteral("/Icon.png");
        const ProcessResult result =
            runner->run(ictool, RenderRequest(rendition, pixels, 1).toolArguments(input, output), {});
        EXPECT_EQ(result.status, 0) << result.combinedText().toStdString();
        return QImage(output);
    }

    std::shared_ptr<ProcessRunner> runner =
        std::make_shared<SystemProcessRunner>(SystemProcessRunner::QualityOfService::userInitiated);
    QString ictool;
    QTemporaryDir temporary;
    int renders = 0;
};

TEST_F(ScaledPictureRenders, TheToolLaysTheCopyOutAsTheOriginal) {
    const QByteArray json = oneLayer("picture.png", 0.25);
    const QByteArray png = picturePng(pictureSize);
    const QByteArray copy = ScaledPictures::copy(png, {QSizeF(pictureSize), 1000});
    // The same pixels without the statement: laid out by its own size.
    QImage pixels(1000, 500, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    QPainter(&pixels).drawImage(0, 0, QImage::fromData(copy, "PNG"));
    const QByteArray unstated = encoded(pixels, "PNG");
    ASSERT_FALSE(ScaledPictures::statedSize(unstated));
    for (const int pixels : {1024, 180}) {
        SCOPED_TRACE(pixels);
        const QImage original = render(pictureBundle(json, png), Rendition::default_, pixels);
        const QImage shrunk = render(pictureBundle(json, copy), Rendition::default_, pixels);
        // The whole picture drawn this small is sampled where the copy is averaged, so a few pixels of the ring's
        // hard edges differ; a layer moved or resized by a pixel would differ all along its edges.
        EXPECT_LT(meanDifference(original, shrunk), 0.5);
        EXPECT_LT(shareDiffering(original, shrunk, 16), 0.02);
        EXPECT_GT(meanDifference(original, render(pictureBundle(json, unstated), Rendition::default_, pixels)), 10);
    }
}

TEST_F(ScaledPictureRenders, TheExportedFilesMatchTheToolDrawingTheWholePicture) {
    const IconBundle bundle = pictureBundle(oneLayer("picture.png", 0.25), picturePng(pictureSize));
    const ExportPlan plan("Icon", {Rendition::default_, Rendition::dark}, {ExportSize::x1, ExportSize::homeScreen});
    const QString destination = temporary.filePath("out");
    IconExporter(ictool, runner)
        .exportIcon(bundle, plan, Tint::standard(), ExportBackdrop::black(), destination,
                    [](const IconExporter::Progress &) {});
    int compared = 0;
    for (const ExportFile &file : plan.files()) {
        const qint64 pixels = file.size.pixels();
        if (file.frame || !(pixels == 1024 || pixels == 120 || pixels == 40))
            continue;
        SCOPED_TRACE(file.name.toStdString());
        const QImage exported(QDir(destination).filePath(file.name));
        const QImage whole = render(bundle, file.rendition, int(pixels));
        EXPECT_LT(meanDifference(exported, whole), 0.5);
        EXPECT_LT(shareDiffering(exported, whole, 16), 0.02);
        ++compared;
    }
    EXPECT_GE(compared, 4);
}

TEST(PictureCopies, EachPictureIsShrunkOnceForEveryRenderOfOneSizeAndAgainForAnother) {
    const IconBundle bundle = pictureBundle(oneLayer("picture.png", 0.25), picturePng(pictureSize));
    AssetDigests digests;
    PictureCopies copies(digests);
    std::vector<std::jthread> renders;
    std::mutex mutex;
    QList<QByteArray> seen;
    for (const Rendition rendition :
         {Rendition::default_, Rendition::dark, Rendition::clearLight, Rendition::tintedDark})
        renders.emplace_back([&, rendition] {
            const QByteArray read = copies.forRender(bundle, {rendition, 256}).assets.at(AssetName("picture.png"));
            const std::lock_guard lock(mutex);
            seen.append(read);
        });
    renders.clear();
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(copies.madeCount(), 1);
    for (const QByteArray &read : seen) {
        QBuffer buffer;
        buffer.setData(read);
        // 256 pixels wide, where the picture covers 250.
        EXPECT_EQ(QImageReader(&buffer).size(), QSize(250, 125));
        EXPECT_EQ(ScaledPictures::statedSize(read), QSizeF(pictureSize));
    }
    // An edit elsewhere in the document keeps the picture's bytes: its copy is remembered.
    IconBundle edited = bundle;
    edited.assets[AssetName("other.svg")] = "<svg/>";
    copies.forRender(edited, {Rendition::default_, 256});
    EXPECT_EQ(copies.madeCount(), 1);
    copies.forRender(bundle, {Rendition::default_, 512});
    EXPECT_EQ(copies.madeCount(), 2);
}

TEST(PictureCopies, APictureDrawnAtItsOwnSizeOrLargerIsLeftAsItIs) {
    const QByteArray png = picturePng(QSize(400, 200));
    const IconBundle bundle = pictureBundle(oneLayer("picture.png", 2), png);
    AssetDigests digests;
    PictureCopies copies(digests);
    EXPECT_EQ(copies.forRender(bundle, {Rendition::default_, 1024}).assets.at(AssetName("picture.png")), png);
    EXPECT_EQ(copies.madeCount(), 0);
}

// Raster's own decoding, but the decode of the picture held waits until it is let go or nobody wants it any more.
class HeldDecodes {
public:
    explicit HeldDecodes(QByteArray held) : m_held(std::move(held)) {}

    PictureDecoder::Codec codec() {
        return {[](const QByteArray &bytes) -> std::optional<QSize> {
                    const std::optional<QSizeF> size = Raster::naturalSize(bytes);
                    return size ? std::optional(size->toSize()) : std::nullopt;
                },
                [this](const QByteArray &bytes, QSize, std::stop_token stop) {
                    if (bytes == m_held) {
                        std::unique_lock lock(m_mutex);
                        m_started = true;
                        m_changed.notify_all();
                        if (!m_changed.wait(lock, stop, [&] { return m_letGo; })) {
                            m_sawStop = true;
                            return QImage();
                        }
                    }
                    return Raster::image(bytes);
                }};
    }
    bool started() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return m_started; });
    }
    void letGo() {
        {
            const std::lock_guard lock(m_mutex);
            m_letGo = true;
        }
        m_changed.notify_all();
    }
    bool sawStop() {
        const std::lock_guard lock(m_mutex);
        return m_sawStop;
    }

private:
    QByteArray m_held;
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    bool m_started = false;
    bool m_letGo = false;
    bool m_sawStop = false;
};

QByteArray copyIn(const IconBundle &bundle) {
    return bundle.assets.at(AssetName("picture.png"));
}

TEST(PictureCopies, AKnownCopyAndAnotherPicturesCopyAreGivenWhileAPictureIsDecoded) {
    const IconBundle known = pictureBundle(oneLayer("picture.png", 0.25), picturePng(pictureSize));
    const IconBundle slow = pictureBundle(oneLayer("picture.png", 0.25), picturePng(QSize(1200, 900)));
    const IconBundle other = pictureBundle(oneLayer("picture.png", 0.25), picturePng(QSize(2000, 1000)));
    HeldDecodes decodes(copyIn(slow));
    PictureDecoder decoder(decodes.codec(), Raster::maximumPixelCount);
    AssetDigests digests;
    PictureCopies copies(digests, decoder);
    const QByteArray knownCopy = copyIn(copies.forRender(known, {Rendition::default_, 256}));
    std::jthread slowRender([&] { copies.forRender(slow, {Rendition::default_, 256}); });
    ASSERT_TRUE(decodes.started());
    // Run apart, so that a render held behind the slow picture fails here instead of hanging the suite.
    auto knownRender = std::async(std::launch::async, [&] { return copies.forRender(known, {Rendition::dark, 256}); });
    auto otherRender = std::async(std::launch::async, [&] { return copies.forRender(other, {Rendition::dark, 256}); });
    const bool knownAnswered = knownRender.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    const bool otherAnswered = otherRender.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    decodes.letGo();
    ASSERT_TRUE(knownAnswered);
    ASSERT_TRUE(otherAnswered);
    EXPECT_EQ(copyIn(knownRender.get()), knownCopy);
    QBuffer buffer;
    buffer.setData(copyIn(otherRender.get()));
    EXPECT_EQ(QImageReader(&buffer).size().width(), 125);
}

TEST(PictureCopies, KeepNothingOfTheOriginalPictures) {
    QByteArray original = picturePng(pictureSize);
    AssetDigests digests;
    PictureCopies copies(digests);
    copies.forRender(pictureBundle(oneLayer("picture.png", 0.25), original), {Rendition::default_, 256});
    ASSERT_EQ(copies.madeCount(), 1);
    for (int round = 0; round <= AssetDigests::keptRounds; ++round)
        digests.finishRound();
    // The document that held the picture is gone: its bytes are held here alone.
    EXPECT_TRUE(original.isDetached());
}

TEST(PictureCopies, AStoppedRenderAbandonsTheCopyItAloneWaitedForAndKeepsNothingOfIt) {
    const IconBundle bundle = pictureBundle(oneLayer("picture.png", 0.25), picturePng(pictureSize));
    HeldDecodes decodes(copyIn(bundle));
    PictureDecoder decoder(decodes.codec(), Raster::maximumPixelCount);
    AssetDigests digests;
    PictureCopies copies(digests, decoder);
    std::stop_source stop;
    bool cancelled = false;
    std::jthread render([&] {
        try {
            copies.forRender(bundle, {Rendition::default_, 256}, stop.get_token());
        } catch (const CancellationError &) {
            cancelled = true;
        }
    });
    ASSERT_TRUE(decodes.started());
    stop.request_stop();
    render.join();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(decodes.sawStop());
    EXPECT_EQ(copies.madeCount(), 0);
    decodes.letGo();
    EXPECT_NE(copyIn(copies.forRender(bundle, {Rendition::default_, 256})), copyIn(bundle));
    EXPECT_EQ(copies.madeCount(), 1);
}

TEST(IconRendererPictures, ThePreviewToolReadsThePictureShrunkToWhatItDraws) {
    QTemporaryDir temporary;
    std::mutex mutex;
    QList<QSize> read;
    const auto runner = std::make_shared<FakeProcessRunner>([&](const FakeProcessRunner::Call &call, std::stop_token) {
        if (call.arguments != QStringList{"--version"}) {
            QImageReader reader(call.arguments.value(0) + QStringLiteral("/Assets/picture.png"));
            const std::lock_guard lock(mutex);
            read.append(reader.size());
        }
        return FakeIctool()(call);
    });
    IconRenderer renderer("/opt/ictool", runner, temporary.path(), 256, 256LL * 1024 * 1024);
    const IconBundle bundle = pictureBundle(oneLayer("picture.png", 0.25), picturePng(pictureSize));
    renderer.render(bundle, RenderRequest(Rendition::default_, 128, 2));
    renderer.render(bundle, RenderRequest(Rendition::dark, 64, 1));
    EXPECT_EQ(read, (QList<QSize>{QSize(250, 125), QSize(63, 31)}));
}

} // namespace
} // namespace vorla
