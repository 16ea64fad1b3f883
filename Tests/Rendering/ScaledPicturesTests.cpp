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
#include "Support/LargePicture.h"
#include "Support/PixelExpectation.h"
#include "Support/QtPrinters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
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
    return stream << need.layoutSize.width() << "x" << need.layoutSize.height() << ", cut to " << need.crop.width()
                  << "x" << need.crop.height() << " at " << need.crop.x() << "," << need.crop.y() << ", shrunk to "
                  << need.pixels.width() << "x" << need.pixels.height();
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
        "layers":[{"image-name":"%1","position":{"scale":%2,"translation-in-points":[10,-10]}}]}]})")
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

const QRect wholePicture(QPoint(0, 0), pictureSize);

TEST(ScaledPicturesNeeds, ThePictureIsCutToWhatTheRendersShowAndShrunkToTheMostTheyDrawOfIt) {
    const QByteArray png = picturePng(pictureSize);
    const struct {
        const char *name;
        double layerScale;
        double groupScale;
        QList<ExportRender> renders;
        std::optional<ScaledPictures::Need> need;
    } cases[] = {
        // 4000 pixels at 0.25 are 1000 points: 1000 pixels at 1024 pixels for the 1024-point canvas, made whole
        // blocks of 64 pixels.
        {"a quarter at 1024 pixels",
         0.25,
         1,
         {{Rendition::default_, 1024}},
         {{pictureSize, wholePicture, {1024, 512}}}},
        {"the largest render counts",
         0.25,
         1,
         {{Rendition::default_, 512}, {Rendition::dark, 1024}, {Rendition::default_, 256}},
         {{pictureSize, wholePicture, {1024, 512}}}},
        {"the group's scale multiplies the layer's",
         0.25,
         0.5,
         {{Rendition::default_, 1024}},
         {{pictureSize, wholePicture, {512, 256}}}},
        {"a mirrored layer draws as large",
         -0.25,
         1,
         {{Rendition::default_, 1024}},
         {{pictureSize, wholePicture, {1024, 512}}}},
        {"a block is the least", 0.1, 1, {{Rendition::default_, 100}}, {{pictureSize, wholePicture, {64, 64}}}},
        {"drawn larger than itself stays", 0.25, 1, {{Rendition::default_, 10240}}, std::nullopt},
        {"no render", 0.25, 1, {}, std::nullopt},
        // At its own size its frame (-1478, -498, 4000, 2000) reaches far past the canvas: only the canvas's
        // 1024 points show, its pixels 1478 to 2502 and 498 to 1522, with two pixels of margin, in whole blocks.
        {"drawn at its own size is cut to the canvas",
         1,
         1,
         {{Rendition::default_, 1024}},
         {{pictureSize, QRect(1472, 448, 1088, 1088), {1088, 1088}}}},
        // At 0.95 the frame is (-1378, -453, 3800, 1900): the canvas shows its pixels 1450.5 to 2528.4 and 476.8 to
        // 1554.7, 1448.4 to 2530.5 and 474.7 to 1556.8 with 2 / 0.95 pixels of margin; 1095 pixels drawn of its 1152
        // are 1152 in whole blocks.
        {"drawn larger than the icon is cut",
         0.95,
         1,
         {{Rendition::default_, 1024}},
         {{pictureSize, QRect(1408, 448, 1152, 1152), {1152, 1152}}}},
        // Mirrored, the frame runs back from (2422, 1447): its far end, the picture's start, shows.
        {"a mirrored layer shows the mirrored part",
         -0.95,
         1,
         {{Rendition::default_, 1024}},
         {{pictureSize, QRect(1408, 448, 1152, 1088), {1152, 1088}}}},
        {"a small render shrinks the part",
         0.95,
         1,
         {{Rendition::default_, 180}},
         {{pictureSize, QRect(1408, 448, 1152, 1152), {256, 256}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto needs =
            ScaledPictures::needs(pictureBundle(oneLayer("picture.png", c.layerScale, c.groupScale), png), c.renders);
        if (!c.need) {
            EXPECT_TRUE(needs.empty());
            continue;
        }
        ASSERT_EQ(needs.size(), 1u);
        EXPECT_EQ(needs.at(AssetName("picture.png")), *c.need);
    }
}

TEST(ScaledPicturesNeeds, APictureFarLargerThanTheIconNeedsNoMoreThanTheCanvasShows) {
    // A 12000 x 8000 photograph at 0.95, as a logo layer holds it: 11400 x 7600 points of which the 1024-point
    // canvas shows 1078 pixels each way. Its copy is no larger than the largest render, whatever the picture's size.
    const IconBundle bundle(IconDocument::fromJsonData(R"({"groups":[{"layers":[{"image-name":"photo.png",
        "position":{"scale":0.95,"translation-in-points":[0,0]}}]}]})"),
                            {{AssetName("photo.png"), test::monochromePng({12000, 8000})}}, {});
    const auto needs = ScaledPictures::needs(bundle, {{Rendition::default_, 1024}, {Rendition::dark, 512}});
    ASSERT_EQ(needs.size(), 1u);
    EXPECT_EQ(needs.at(AssetName("photo.png")),
              (ScaledPictures::Need{QSizeF(12000, 8000), QRect(5440, 3456, 1152, 1088), {1152, 1088}}));
}

TEST(ScaledPicturesNeeds, APictureNoRenderShowsIsLeftAsItIs) {
    const IconBundle bundle(IconDocument::fromJsonData(R"({"groups":[{"layers":[{"image-name":"picture.png",
        "position":{"scale":0.25,"translation-in-points":[3000,0]}}]}]})"),
                            {{AssetName("picture.png"), picturePng(pictureSize)}}, {});
    EXPECT_TRUE(ScaledPictures::needs(bundle, {{Rendition::default_, 1024}}).empty());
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
    EXPECT_EQ(needs.at(AssetName("picture.png")).pixels, QSize(512, 256));
}

// The copy as the previews and the export make it.
QByteArray copyOf(const QByteArray &picture, const ScaledPictures::Need &need) {
    return PictureCopies::made(picture, need, PictureDecoder::application(), {});
}

TEST(ScaledPicturesCopy, IsTheCropOfThePictureShrunk) {
    const QImage original = picture(pictureSize);
    const QByteArray png = encoded(original, "PNG");
    const QByteArray jpeg = encoded(original, "JPEG");
    const QRect middle(1000, 500, 2000, 1000);
    const struct {
        const char *name;
        QByteArray bytes;
        QRect crop;
        QSize pixels;
        int tolerance;
    } cases[] = {
        {"PNG", png, wholePicture, {1000, 500}, 2},
        // JPEG has no alpha and loses some detail of its own.
        {"JPEG", jpeg, wholePicture, {1000, 500}, 32},
        {"PNG cut", png, middle, {500, 250}, 2},
        {"JPEG cut", jpeg, middle, {500, 250}, 32},
        {"cut alone", png, middle, middle.size(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray copy = copyOf(c.bytes, {QSizeF(pictureSize), c.crop, c.pixels});
        ASSERT_FALSE(copy.isEmpty());
        const QImage shrunk = QImage::fromData(copy, "PNG");
        ASSERT_EQ(shrunk.size(), c.pixels);
        // Averaged over the pixels it replaces, not picked from among them: the ring's hard edges come out as
        // they would from the whole picture drawn this small.
        const QImage expected = QImage::fromData(c.bytes)
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                    .copy(c.crop)
                                    .scaled(shrunk.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LE(largestDifference(shrunk, expected), c.tolerance);
    }
    EXPECT_TRUE(copyOf("not a picture", {QSizeF(pictureSize), wholePicture, {1000, 500}}).isEmpty());
    // A picture of another size than the need was measured at is not cut by the need's numbers.
    EXPECT_TRUE(copyOf(png, {QSizeF(8000, 4000), QRect(0, 0, 100, 100), {50, 50}}).isEmpty());
}

TEST(ScaledPicturesCopy, ACropOfAPictureHalvedFromOddSidesKeepsItsPlace) {
    // Decoded three halvings down, to 501 x 251 pixels whose last column and row hold an eighth of a pixel's worth:
    // the crop is found at an eighth of its place, not stretched over the halved pixels.
    const QSize odd(4001, 2001);
    const QImage original = picture(odd).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect crop(1984, 960, odd.width() - 1984, odd.height() - 960);
    const QSize pixels(252, 130);
    const QByteArray copy = copyOf(encoded(original, "PNG"), {QSizeF(odd), crop, pixels});
    ASSERT_FALSE(copy.isEmpty());
    const QImage shrunk = QImage::fromData(copy, "PNG");
    ASSERT_EQ(shrunk.size(), pixels);
    // Halvings average other blocks of pixels than one area-averaging scale does, which shows at the ring's hard
    // edges; a crop out of place by a fraction of a halved pixel shows there as the whole step.
    EXPECT_LE(
        largestDifference(shrunk, original.copy(crop).scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
        64);
}

TEST(ScaledPicturesCopy, ACopyLargerThanAFileMayBeIsNone) {
    const ScaledPictures::Need need{QSizeF(pictureSize), wholePicture, {1000, 500}};
    const QImage decoded = picture(pictureSize);
    const QByteArray copy = ScaledPictures::copy(decoded, need);
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(ScaledPictures::copy(decoded, need, copy.size()), copy);
    EXPECT_TRUE(ScaledPictures::copy(decoded, need, copy.size() - 1).isEmpty());
}

TEST(ScaledPicturesLayouts, TheToolReadsBackWhatTheApplicationWrote) {
    QTemporaryDir folder;
    const std::map<AssetName, ScaledPictures::Need> copies{
        {AssetName("a picture.png"), {QSizeF(12000, 8000), QRect(5458, 3458, 1084, 1084), {1030, 1030}}},
        {AssetName("whole.jpeg"), {QSizeF(4000, 2000), wholePicture, {1000, 500}}}};
    const QStringList environment = ScaledPictures::toolEnvironment(copies, folder.path());
    ASSERT_EQ(environment.size(), 1);
    const QString prefix = QString::fromLatin1(ScaledPictures::layoutsVariable) + QLatin1Char('=');
    ASSERT_TRUE(environment.first().startsWith(prefix));
    QFile file(environment.first().mid(prefix.size()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Outside the bundle the tool reads, where no file of the user's is.
    EXPECT_FALSE(file.fileName().contains(QStringLiteral(".icon")));
    EXPECT_EQ(ScaledPictures::layouts(file.readAll()), copies);
    EXPECT_TRUE(ScaledPictures::toolEnvironment({}, folder.path()).isEmpty());
}

TEST(ScaledPicturesLayouts, OnlyACropWithinItsOriginalCounts) {
    const auto entry = [](const QByteArray &fields) { return QByteArray(R"({"p.png":{)") + fields + "}}"; };
    const struct {
        const char *name;
        QByteArray file;
        bool read;
    } cases[] = {
        {"sound", entry(R"("layout-size":[400,200],"crop":[10,20,100,50],"pixels":[50,25])"), true},
        {"the whole", entry(R"("layout-size":[400,200],"crop":[0,0,400,200],"pixels":[400,200])"), true},
        {"beyond the original", entry(R"("layout-size":[400,200],"crop":[350,20,100,50],"pixels":[50,25])"), false},
        {"more pixels than the crop", entry(R"("layout-size":[400,200],"crop":[10,20,100,50],"pixels":[200,100])"),
         false},
        {"an empty crop", entry(R"("layout-size":[400,200],"crop":[10,20,0,50],"pixels":[1,1])"), false},
        {"a negative place", entry(R"("layout-size":[400,200],"crop":[-10,20,100,50],"pixels":[50,25])"), false},
        {"a part pixel", entry(R"("layout-size":[400.5,200],"crop":[10,20,100,50],"pixels":[50,25])"), false},
        {"past the largest side", entry(R"("layout-size":[40000,200],"crop":[10,20,100,50],"pixels":[50,25])"), false},
        {"a text", entry(R"("layout-size":["400",200],"crop":[10,20,100,50],"pixels":[50,25])"), false},
        {"a number short", entry(R"("layout-size":[400,200],"crop":[10,20,100],"pixels":[50,25])"), false},
        {"no pixels", entry(R"("layout-size":[400,200],"crop":[10,20,100,50])"), false},
        {"not JSON", "p.png 400 200", false},
        {"empty", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScaledPictures::layouts(c.file).size(), c.read ? 1u : 0u);
    }
}

// The layouts of copies a run of the tool was told of, read while it runs.
std::map<AssetName, ScaledPictures::Need> toldLayouts(const FakeProcessRunner::Call &call) {
    const QString prefix = QString::fromLatin1(ScaledPictures::layoutsVariable) + QLatin1Char('=');
    for (const QString &entry : call.environment) {
        if (!entry.startsWith(prefix))
            continue;
        QFile file(entry.mid(prefix.size()));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        return ScaledPictures::layouts(file.readAll());
    }
    return {};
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
            told.append(toldLayouts(call));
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
    QList<std::map<AssetName, ScaledPictures::Need>> told;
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
        EXPECT_EQ(QImageReader(&buffer).size(), QSize(1024, 512));
        EXPECT_EQ(read, seen["picture.png"].first());
    }
    ASSERT_EQ(told.size(), runner->imageCalls());
    for (const auto &layouts : told)
        EXPECT_EQ(layouts, (std::map<AssetName, ScaledPictures::Need>{
                               {AssetName("picture.png"), {QSizeF(pictureSize), wholePicture, {1024, 512}}}}));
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

TEST_F(IconExporterPictures, APictureWithoutACopyIsDrawnFromItsOriginal) {
    // Its header reads, so the renders need less of it; its pixels are cut short, so no copy can be made.
    const QByteArray png = picturePng(pictureSize);
    const QByteArray broken = png.first(png.size() / 2);
    const ExportPlan plan("Icon", {Rendition::default_}, {ExportSize::x1});
    exportBundle(pictureBundle(oneLayer("picture.png", 0.25), broken), plan);
    ASSERT_GT(runner->imageCalls(), 0);
    for (const QByteArray &read : seen["picture.png"])
        EXPECT_EQ(read, broken);
    for (const auto &layouts : told)
        EXPECT_TRUE(layouts.empty());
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

    QImage render(const IconBundle &bundle, Rendition rendition, int pixels,
                  const std::map<AssetName, ScaledPictures::Need> &copies = {}) {
        const QString folder = temporary.filePath(QString::number(++renders));
        QDir().mkpath(folder);
        const QString input = writeForTool(bundle, QStringLiteral("Icon"), folder);
        const QString output = folder + QStringLiteral("/Icon.png");
        const ProcessResult result =
            runner->runWithEnvironment(ictool, RenderRequest(rendition, pixels, 1).toolArguments(input, output),
                                       ScaledPictures::toolEnvironment(copies, folder), {});
        EXPECT_EQ(result.status, 0) << result.combinedText().toStdString();
        return QImage(output);
    }

    std::shared_ptr<ProcessRunner> runner =
        std::make_shared<SystemProcessRunner>(SystemProcessRunner::QualityOfService::userInitiated);
    QString ictool;
    QTemporaryDir temporary;
    int renders = 0;
};

// An image drawn from a copy against the tool drawing the whole picture at that size, and at 1024 pixels. At 1024
// pixels they agree but for a few pixels of the ring's hard edges, which the whole picture drawn smaller than itself
// samples where the copy averages them. Smaller, the copy and the whole picture are halved from different pixels
// before the drawing filters them: there the copy is no farther than the whole picture is from the large drawing
// averaged down. A layer moved or resized by a pixel would differ all along its edges, several levels more.
void expectDrawnAlike(const QImage &fromCopy, const QImage &whole, const QImage &large) {
    if (fromCopy.size() == large.size()) {
        EXPECT_LT(meanDifference(fromCopy, whole), 0.5);
        EXPECT_LT(shareDiffering(fromCopy, whole, 16), 0.02);
        return;
    }
    const QImage averaged = large.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                .scaled(fromCopy.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(meanDifference(fromCopy, averaged), meanDifference(whole, averaged) + 0.75);
}

// Layers that show the whole picture smaller than it is, a part of it near its own size (the picture of a logo layer
// that reaches past the icon), and a part of it smaller, mirrored or not.
const struct PlacedPicture {
    const char *name;
    double scale;
} placedPictures[] = {{"fitted", 0.25}, {"cut", 0.95}, {"cut and shrunk", 0.6}, {"cut, shrunk and mirrored", -0.6}};

TEST_F(ScaledPictureRenders, TheToolLaysTheCopyOutAsTheOriginal) {
    const QByteArray png = picturePng(pictureSize);
    for (const PlacedPicture &placed : placedPictures) {
        const IconBundle original = pictureBundle(oneLayer("picture.png", placed.scale), png);
        const QImage large = render(original, Rendition::default_, 1024);
        for (const int pixels : {1024, 180}) {
            SCOPED_TRACE(std::string(placed.name) + " at " + std::to_string(pixels));
            const auto needs = ScaledPictures::needs(original, {{Rendition::default_, pixels}});
            ASSERT_EQ(needs.size(), 1u);
            IconBundle copied = original;
            copied.assets[AssetName("picture.png")] = copyOf(png, needs.begin()->second);
            const QImage whole = render(original, Rendition::default_, pixels);
            expectDrawnAlike(render(copied, Rendition::default_, pixels, needs), whole, large);
            // Told nothing, the tool lays a shrunk copy out by its own pixels, smaller.
            if (needs.begin()->second.pixels != needs.begin()->second.crop.size()) {
                EXPECT_GT(meanDifference(whole, render(copied, Rendition::default_, pixels)), 10);
            }
        }
    }
}

TEST_F(ScaledPictureRenders, TheExportedFilesMatchTheToolDrawingTheWholePicture) {
    const QByteArray png = picturePng(pictureSize);
    for (const PlacedPicture &placed : placedPictures) {
        SCOPED_TRACE(placed.name);
        const IconBundle bundle = pictureBundle(oneLayer("picture.png", placed.scale), png);
        // Both appearances for the first, one for the others: each export takes a while on a busy machine.
        const ExportPlan plan("Icon",
                              &placed == placedPictures ? QSet<Rendition>{Rendition::default_, Rendition::dark}
                                                        : QSet<Rendition>{Rendition::default_},
                              {ExportSize::x1, ExportSize::homeScreen});
        const QString destination = temporary.filePath(QStringLiteral("out-") + QString::number(++renders));
        IconExporter(ictool, runner)
            .exportIcon(bundle, plan, Tint::standard(), ExportBackdrop::black(), destination,
                        [](const IconExporter::Progress &) {});
        QHash<Rendition, QImage> large;
        int compared = 0;
        for (const ExportFile &file : plan.files()) {
            const qint64 pixels = file.size.pixels();
            if (file.frame || !(pixels == 1024 || pixels == 120 || pixels == 40))
                continue;
            SCOPED_TRACE(file.name.toStdString());
            if (!large.contains(file.rendition))
                large.insert(file.rendition, render(bundle, file.rendition, 1024));
            expectDrawnAlike(QImage(QDir(destination).filePath(file.name)), render(bundle, file.rendition, int(pixels)),
                             large.value(file.rendition));
            ++compared;
        }
        EXPECT_GE(compared, 2);
    }
}

// A PNG of the user's own that carries the text entry the copies once stated their original's size in.
QByteArray statingPng(QSize pixels, const QString &stated) {
    QImage image(pixels, QImage::Format_ARGB32);
    image.fill(Qt::red);
    if (!stated.isEmpty())
        image.setText(QStringLiteral("VorlaLayoutSize"), stated);
    return encoded(image, "PNG");
}

TEST_F(ScaledPictureRenders, AUsersPictureSaysNothingOfItsLayout) {
    const QByteArray json = oneLayer("picture.png", 1);
    const IconBundle plain = pictureBundle(json, statingPng({64, 64}, {}));
    const IconBundle stating = pictureBundle(json, statingPng({64, 64}, QStringLiteral("1024 1024")));
    ASSERT_NE(plain.assets, stating.assets);
    // The tool, run as the format's renderer is.
    const QImage drawn = render(plain, Rendition::default_, 256);
    EXPECT_EQ(render(stating, Rendition::default_, 256), drawn);
    // The previews.
    QTemporaryDir previews;
    IconRenderer renderer(ictool, runner, previews.path(), 256, 256LL * 1024 * 1024);
    const std::optional<QImage> preview = renderImage(stating, RenderRequest(Rendition::default_, 256, 1), renderer);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->convertToFormat(drawn.format()), drawn);
    // At scale 1 the 64-pixel picture covers 64 of the 1024 points, 16 of the 256 pixels near the middle: not the
    // whole icon.
    test::expectPixel(drawn, {130, 126}, QColor(Qt::red));
    test::expectPixel(drawn, {40, 40}, QColor(Qt::white));
}

TEST_F(ScaledPictureRenders, ThePreviewsOfAPictureLargerThanTheIconMatchTheToolDrawingItWhole) {
    const QByteArray png = picturePng(pictureSize);
    QTemporaryDir previews;
    IconRenderer renderer(ictool, runner, previews.path(), 256, 256LL * 1024 * 1024);
    for (const PlacedPicture &placed : placedPictures) {
        SCOPED_TRACE(placed.name);
        const IconBundle bundle = pictureBundle(oneLayer("picture.png", placed.scale), png);
        const std::optional<QImage> preview = renderImage(bundle, RenderRequest(Rendition::dark, 128, 2), renderer);
        ASSERT_TRUE(preview);
        expectDrawnAlike(*preview, render(bundle, Rendition::dark, 256), render(bundle, Rendition::dark, 1024));
    }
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
            const ScaledPictures::Copied copied = copies.forRender(bundle, {rendition, 256});
            EXPECT_EQ(copied.needs, (std::map<AssetName, ScaledPictures::Need>{
                                        {AssetName("picture.png"), {QSizeF(pictureSize), wholePicture, {256, 128}}}}));
            const QByteArray read = copied.bundle.assets.at(AssetName("picture.png"));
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
        EXPECT_EQ(QImageReader(&buffer).size(), QSize(256, 128));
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
    const ScaledPictures::Copied copied = copies.forRender(bundle, {Rendition::default_, 1024});
    EXPECT_EQ(copied.bundle.assets.at(AssetName("picture.png")), png);
    EXPECT_TRUE(copied.needs.empty());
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
    const QByteArray knownCopy = copyIn(copies.forRender(known, {Rendition::default_, 256}).bundle);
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
    EXPECT_EQ(copyIn(knownRender.get().bundle), knownCopy);
    QBuffer buffer;
    buffer.setData(copyIn(otherRender.get().bundle));
    EXPECT_EQ(QImageReader(&buffer).size().width(), 128);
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
    EXPECT_NE(copyIn(copies.forRender(bundle, {Rendition::default_, 256}).bundle), copyIn(bundle));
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
    EXPECT_EQ(read, (QList<QSize>{QSize(256, 128), QSize(64, 64)}));
}

} // namespace
} // namespace vorla
