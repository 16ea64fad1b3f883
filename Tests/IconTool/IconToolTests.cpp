// Runs the built stand-in renderer as the rendering engine does: as a child process with an argument list.
#include "Editor/ArtworkSizes.h"
#include "Editor/CanvasLayout.h"
#include "Editor/EditorDocument.h"
#include "IconFormat/JSONParser.h"
#include "Platform/DrawingTimeLimit.h"
#include "Platform/Path.h"
#include "Shapes/ParametricShape.h"
#include "Support/BusyCores.h"
#include "Support/CostlyPictures.h"
#include "Support/EncodedImage.h"
#include "Support/PixelExpectation.h"
#include "Support/TestPaths.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainterPath>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace vorla {
namespace {

const QString ictool = QStringLiteral(VORLA_ICTOOL_PATH);

struct ToolRun {
    int status = -1;
    bool crashed = false;
    QByteArray standardOutput;
    QByteArray standardError;
    std::string ending; // how the run ended, in words, for a failure's message
};

// Prints how the run ended and what the tool said, so that a failed expectation names its cause.
std::ostream &operator<<(std::ostream &stream, const ToolRun &run) {
    stream << "the tool " << run.ending << "; ";
    if (run.standardError.isEmpty())
        return stream << "nothing on its standard error";
    return stream << "its standard error: " << run.standardError.toStdString();
}

// Whether the child `pid` is still ours to reap: the status QProcess gave is then none it read.
std::optional<std::string> unreaped(pid_t pid) {
    siginfo_t child{};
    if (::waitid(P_PID, id_t(pid), &child, WEXITED | WNOHANG | WNOWAIT) != 0)
        return std::nullopt;
    return child.si_pid == 0 ? "is still running" : "has ended but was not waited for";
}

std::string ending(const QProcess &process, pid_t pid) {
    if (const std::optional<std::string> state = unreaped(pid))
        return "was reported ended with a status no wait gave (" + std::to_string(process.exitCode()) + "), but " +
               *state;
    if (process.exitStatus() == QProcess::CrashExit)
        return "was killed by signal " + std::to_string(process.exitCode()) + " (" + strsignal(process.exitCode()) +
               ")";
    return "exited with status " + std::to_string(process.exitCode());
}

// `drawingTimeLimit` shortens the tool's time limit for each artwork's drawing, in milliseconds; the tool runs on
// `core` alone when one is given.
// `variables` are set in its environment as well.
ToolRun run(const QStringList &arguments, int drawingTimeLimit = 0, std::optional<int> core = std::nullopt,
            const QList<std::pair<QString, QString>> &variables = {}) {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (drawingTimeLimit > 0)
        environment.insert(QStringLiteral("VORLA_ICTOOL_DRAWING_TIME_LIMIT_MS"), QString::number(drawingTimeLimit));
    for (const auto &[name, value] : variables)
        environment.insert(name, value);
    process.setProcessEnvironment(environment);
    {
        // The tool takes the core of the thread that starts it. Not a child modifier: Qt 6.4 runs one in a vfork
        // child on a 4 KiB stack lying just above the descriptor it waits on, and the sanitizers' code in the
        // modifier takes most of it; a little more overwrote the descriptor, and Qt, having lost the child, told
        // of a crash with a status it never read while the tool still ran.
        std::optional<test::ThreadOnCore> pinned;
        if (core)
            pinned.emplace(*core);
        process.start(ictool, arguments);
    }
    EXPECT_TRUE(process.waitForStarted()) << process.errorString().toStdString();
    const pid_t pid = pid_t(process.processId());
    // A guard against a hung tool, not a measurement.
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitCode(), process.exitStatus() == QProcess::CrashExit, process.readAllStandardOutput(),
            process.readAllStandardError(), ending(process, pid)};
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A bundle in a temporary folder: "icon.json" and the artwork given.
struct Bundle {
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("Icon.icon"));
    QString output = folder.filePath(QStringLiteral("Icon.png"));

    explicit Bundle(const QByteArray &json, const QList<std::pair<QString, QByteArray>> &assets = {}) {
        QDir().mkpath(path + QStringLiteral("/Assets"));
        writeFile(path + QStringLiteral("/icon.json"), json);
        for (const auto &[name, bytes] : assets)
            writeFile(path + QStringLiteral("/Assets/") + name, bytes);
    }

    QStringList arguments(const QString &rendition, int size, int scale = 1) const {
        return {path,
                QStringLiteral("--export-image"),
                QStringLiteral("--output-file"),
                output,
                QStringLiteral("--platform"),
                QStringLiteral("iOS"),
                QStringLiteral("--rendition"),
                rendition,
                QStringLiteral("--width"),
                QString::number(size),
                QStringLiteral("--height"),
                QString::number(size),
                QStringLiteral("--scale"),
                QString::number(scale)};
    }

    // Renders and gives the decoded PNG; a failed run fails the test.
    QImage render(const QString &rendition, int size, const QStringList &extra = {}) const {
        const ToolRun result = run(arguments(rendition, size) + extra);
        EXPECT_EQ(result.status, 0) << result;
        return QImage(output).convertToFormat(QImage::Format_ARGB32);
    }

    QStringList leftovers() const {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

QByteArray rectangleSvg(int width, int height, const char *colour) {
    return QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="%1" height="%2">)svg"
                          R"svg(<rect width="%1" height="%2" fill="%3"/></svg>)svg")
        .arg(width)
        .arg(height)
        .arg(QLatin1String(colour))
        .toUtf8();
}

bool isGrey(QColor c) {
    return std::abs(c.red() - c.green()) <= 2 && std::abs(c.green() - c.blue()) <= 2;
}

const QColor white(255, 255, 255);
const QColor red(255, 0, 0);
const QColor transparent(0, 0, 0, 0);

// One group holding one 200 x 100 red layer, placed as in the layout rules: the group centre is the canvas
// centre moved by (100, -50) and scales by 2; the layer sits (10, 10) from it, scaled by the group, and draws
// at 0.5 x 2 = 1 times its size. Its frame is (532, 432, 200, 100) on the 1024-point canvas.
const QByteArray placedLayer = R"json({
  "groups" : [ {
    "position" : { "scale" : 2, "translation-in-points" : [ 100, -50 ] },
    "layers" : [ {
      "image-name" : "red.svg",
      "position" : { "scale" : 0.5, "translation-in-points" : [ 10, 10 ] }
    } ]
  } ]
})json";

TEST(IconToolVersion, PrintsTheVersionObject) {
    const ToolRun result = run({QStringLiteral("--version")});
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_TRUE(result.standardError.isEmpty());
    const QString text = QString::fromUtf8(result.standardOutput);
    static const QRegularExpression form(
        QStringLiteral(R"re(^\{"short-bundle-version" : "([^"]+)", "bundle-version" : "([0-9]+)"\}\n$)re"));
    const QRegularExpressionMatch match = form.match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    EXPECT_EQ(match.captured(1), QStringLiteral(VORLA_PROJECT_VERSION));
    const QJsonObject object = QJsonDocument::fromJson(result.standardOutput).object();
    EXPECT_EQ(object.keys(), QStringList({"bundle-version", "short-bundle-version"}));
    EXPECT_TRUE(object.value(QStringLiteral("bundle-version")).isString());
}

TEST(IconToolCommandLine, RefusesWhatItDoesNotUnderstand) {
    const Bundle bundle(placedLayer, {{QStringLiteral("red.svg"), rectangleSvg(200, 100, "#f00")}});
    const QStringList good = bundle.arguments(QStringLiteral("Default"), 64);
    const auto replaced = [&](const QString &option, const QString &value) {
        QStringList arguments = good;
        arguments[arguments.indexOf(option) + 1] = value;
        return arguments;
    };
    const auto without = [&](const QString &option) {
        QStringList arguments = good;
        arguments.remove(arguments.indexOf(option), 2);
        return arguments;
    };
    const struct {
        const char *name;
        QStringList arguments;
    } cases[] = {
        {"nothing", {}},
        {"version with more", {QStringLiteral("--version"), QStringLiteral("--width")}},
        {"an unknown option", good + QStringList{QStringLiteral("--shadow"), QStringLiteral("on")}},
        {"no export flag", QStringList(good).mid(0, 1) + QStringList(good).mid(2)},
        {"no rendition", without(QStringLiteral("--rendition"))},
        {"no output file", without(QStringLiteral("--output-file"))},
        {"no width", without(QStringLiteral("--width"))},
        {"an option without its value", good + QStringList{QStringLiteral("--tint-color")}},
        {"a width given twice", good + QStringList{QStringLiteral("--width"), QStringLiteral("64")}},
        {"an unknown rendition", replaced(QStringLiteral("--rendition"), QStringLiteral("Sepia"))},
        {"a rendition in other letter case", replaced(QStringLiteral("--rendition"), QStringLiteral("default"))},
        {"a rendition's title", replaced(QStringLiteral("--rendition"), QStringLiteral("Clear Light"))},
        {"another platform", replaced(QStringLiteral("--platform"), QStringLiteral("watchOS"))},
        {"size zero", replaced(QStringLiteral("--width"), QStringLiteral("0"))},
        {"size a million", replaced(QStringLiteral("--width"), QStringLiteral("1000000"))},
        {"negative size", replaced(QStringLiteral("--height"), QStringLiteral("-64"))},
        {"size with a unit", replaced(QStringLiteral("--height"), QStringLiteral("64px"))},
        {"size as a fraction", replaced(QStringLiteral("--height"), QStringLiteral("64.5"))},
        {"scale zero", replaced(QStringLiteral("--scale"), QStringLiteral("0"))},
        {"more than 10240 pixels", replaced(QStringLiteral("--scale"), QStringLiteral("161"))},
        {"a hue that is not a number", good + QStringList{QStringLiteral("--tint-color"), QStringLiteral("nan"),
                                                          QStringLiteral("--tint-strength"), QStringLiteral("0.5")}},
        {"a strength with a comma", good + QStringList{QStringLiteral("--tint-color"), QStringLiteral("0.5"),
                                                       QStringLiteral("--tint-strength"), QStringLiteral("0,5")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun result = run(c.arguments);
        EXPECT_FALSE(result.crashed) << result;
        EXPECT_NE(result.status, 0) << result;
        EXPECT_TRUE(result.standardError.startsWith("ictool: ")) << result.standardError.toStdString();
        EXPECT_EQ(result.standardError.count('\n'), 1) << result.standardError.toStdString();
        EXPECT_FALSE(QFile::exists(bundle.output));
    }
    // The same bundle renders once the arguments are right.
    EXPECT_EQ(run(good).status, 0);
}

TEST(IconToolBrokenBundle, ExitsWithOneLineAndWritesNothing) {
    const struct {
        const char *name;
        QByteArray json;
    } cases[] = {
        {"not JSON", "this is not JSON"},
        {"empty", ""},
        {"a root that is an array", "[]"},
        {"groups that are null", R"({"groups" : null})"},
        {"a layer that is a number", R"({"groups" : [ { "layers" : [ 5 ] } ]})"},
        {"invalid UTF-8", "{\"groups\" : [], \"name\" : \"\xC3\x28\"}"},
        {"nesting a hundred thousand deep", QByteArray(100000, '[') + QByteArray(100000, ']')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Bundle bundle(c.json);
        const ToolRun result = run(bundle.arguments(QStringLiteral("Default"), 64));
        EXPECT_FALSE(result.crashed) << result;
        EXPECT_NE(result.status, 0) << result;
        EXPECT_TRUE(result.standardError.startsWith("ictool: ")) << result.standardError.toStdString();
        EXPECT_EQ(result.standardError.count('\n'), 1) << result.standardError.toStdString();
        EXPECT_EQ(bundle.leftovers(), QStringList{QStringLiteral("Icon.icon")});
    }
}

TEST(IconToolBrokenBundle, UnreadableFoldersAndFilesAreRefused) {
    const QByteArray json = R"({"groups" : []})";
    const struct {
        const char *name;
        std::function<void(const Bundle &)> damage;
    } cases[] = {
        {"no bundle folder", [](const Bundle &b) { QDir(b.path).removeRecursively(); }},
        {"no icon.json", [](const Bundle &b) { QFile::remove(b.path + "/icon.json"); }},
        {"icon.json is a folder",
         [](const Bundle &b) {
             QFile::remove(b.path + "/icon.json");
             QDir().mkpath(b.path + "/icon.json");
         }},
        {"icon.json is a link to a file outside the bundle",
         [](const Bundle &b) {
             QFile::rename(b.path + "/icon.json", b.folder.filePath("outside.json"));
             QFile::link(b.folder.filePath("outside.json"), b.path + "/icon.json");
         }},
        {"icon.json is a pipe that nobody writes",
         [](const Bundle &b) {
             QFile::remove(b.path + "/icon.json");
             ::mkfifo(QFile::encodeName(b.path + "/icon.json").constData(), 0600);
         }},
        {"the output folder does not exist", [](const Bundle &b) { QDir(b.folder.path()).mkdir("unused"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Bundle bundle(json);
        c.damage(bundle);
        QStringList arguments = bundle.arguments(QStringLiteral("Default"), 64);
        if (QString(c.name).startsWith("the output folder"))
            arguments[arguments.indexOf("--output-file") + 1] = bundle.folder.filePath("missing/Icon.png");
        const QStringList before = bundle.leftovers();
        const ToolRun result = run(arguments);
        EXPECT_FALSE(result.crashed) << result;
        EXPECT_EQ(result.status, 1) << result;
        EXPECT_EQ(result.standardError.count('\n'), 1) << result.standardError.toStdString();
        EXPECT_EQ(bundle.leftovers(), before);
    }
}

TEST(IconToolArtwork, AnAssetsFolderThatLinksElsewhereIsNotRead) {
    const QTemporaryDir outside;
    writeFile(outside.filePath("red.svg"), rectangleSvg(1024, 1024, "#f00"));
    const Bundle bundle(R"({"groups" : [ { "layers" : [ { "image-name" : "red.svg" } ] } ]})");
    QDir(bundle.path + "/Assets").removeRecursively();
    ASSERT_TRUE(QFile::link(outside.path(), bundle.path + "/Assets"));
    test::expectPixel(bundle.render(QStringLiteral("Default"), 64), {32, 32}, white);
}

TEST(IconToolArtwork, NamesThatReachOutsideAssetsDrawNothing) {
    // Red artwork that only a name reaching outside "Assets" could find.
    const QTemporaryDir outside;
    writeFile(outside.filePath("red.svg"), rectangleSvg(1024, 1024, "#f00"));
    const struct {
        const char *name;
        QString imageName;
    } cases[] = {
        {"parent folder", QStringLiteral("../../red.svg")}, {"absolute path", outside.filePath("red.svg")},
        {"sub-folder", QStringLiteral("sub/red.svg")},      {"link to a file outside", QStringLiteral("link.svg")},
        {"hidden name", QStringLiteral(".red.svg")},        {"missing file", QStringLiteral("nothing.svg")},
        {"not artwork", QStringLiteral("garbage.svg")},     {"a folder", QStringLiteral("folder.svg")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray json =
            QStringLiteral(R"({"groups" : [ { "layers" : [ { "image-name" : "%1" } ] } ]})").arg(c.imageName).toUtf8();
        const Bundle bundle(json, {{QStringLiteral("garbage.svg"), QByteArray("<svg <<< \x01\x02")},
                                   {QStringLiteral("sub/red.svg"), rectangleSvg(1024, 1024, "#f00")}});
        writeFile(bundle.folder.filePath("red.svg"), rectangleSvg(1024, 1024, "#f00"));
        QFile::link(outside.filePath("red.svg"), bundle.path + "/Assets/link.svg");
        QDir(bundle.path + "/Assets").mkdir("folder.svg");
        const QImage image = bundle.render(QStringLiteral("Default"), 64);
        ASSERT_EQ(image.size(), QSize(64, 64));
        test::expectPixel(image, {32, 32}, white);
    }
}

// The tool opens the HEIC decoder only when it meets a HEIC picture, so this is the run that shows it is found.
TEST(IconToolArtwork, PicturesOfEachFormatDraw) {
    QImage redPicture(30, 20, QImage::Format_RGB32);
    redPicture.fill(red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(redPicture.save(&buffer, "PNG"));
    QFile heic(test::fixturePath(QStringLiteral("red-30x20.heic")));
    ASSERT_TRUE(heic.open(QIODevice::ReadOnly));
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"svg", rectangleSvg(30, 20, "#f00")},
        {"png", png},
        {"heic", heic.readAll()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A 30 x 20 picture scaled by 20 covers the middle of the icon.
        const QString name = QStringLiteral("red.") + QLatin1String(c.name);
        const QByteArray json = QStringLiteral(R"({"groups" : [ { "layers" : [ { "image-name" : "%1",
            "position" : { "scale" : 20, "translation-in-points" : [ 0, 0 ] } } ] } ]})")
                                    .arg(name)
                                    .toUtf8();
        const Bundle bundle(json, {{name, c.bytes}});
        test::expectPixel(bundle.render(QStringLiteral("Default"), 64), {32, 32}, red, 8);
    }
}

// The pixels of the image that are red (as the layer's picture is), bounded.
QRect redArea(const QImage &image) {
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60)
                area |= QRect(x, y, 1, 1);
        }
    return area;
}

TEST(IconToolLayout, APictureLandsWhereTheEditorLaysItOut) {
    QFile heic(test::fixturePath(QStringLiteral("red-30x20.heic")));
    ASSERT_TRUE(heic.open(QIODevice::ReadOnly));
    const struct {
        const char *name;
        QByteArray bytes;
        QSizeF shown;
    } cases[] = {
        // Stored 40 x 30, shown 30 x 40: its orientation turns it.
        {"jpeg", test::turnedPicture("JPEG", {40, 30}), QSizeF(30, 40)},
        {"tiff", test::turnedPicture("TIFF", {40, 30}), QSizeF(30, 40)},
        {"png", test::encodedImage("PNG", {30, 40}), QSizeF(30, 40)},
        {"heic", heic.readAll(), QSizeF(30, 20)},
        {"svg", rectangleSvg(30, 40, "#f00"), QSizeF(30, 40)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("red.") + QLatin1String(c.name);
        const QByteArray json = QStringLiteral(R"({"groups" : [ { "layers" : [ { "image-name" : "%1",
            "position" : { "scale" : 10, "translation-in-points" : [ 40, -30 ] } } ] } ]})")
                                    .arg(name)
                                    .toUtf8();
        const IconBundle icon(IconDocument::fromJsonData(json), {{AssetName(name), c.bytes}}, {});
        const EditorDocument document(icon);
        const ArtworkSizes sizes = artworkSizes(icon);
        EXPECT_EQ(sizes.value(AssetName(name)), c.shown);
        const QList<CanvasLayout::Item> items =
            CanvasLayout(document, sizes, Appearance(Appearance::Kind::light)).items();
        ASSERT_EQ(items.size(), 1);
        const Bundle bundle(json, {{name, c.bytes}});
        const QRect drawn = redArea(bundle.render(QStringLiteral("Default"), 1024));
        // The edges are smoothed over a pixel.
        const QRect laidOut = items.first().frame.toRect();
        for (const auto &[edge, expected] : {std::pair(drawn.left(), laidOut.left()),
                                             {drawn.top(), laidOut.top()},
                                             {drawn.right(), laidOut.right()},
                                             {drawn.bottom(), laidOut.bottom()}})
            EXPECT_NEAR(edge, expected, 1)
                << "drawn " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
    }
}

TEST(IconToolLayout, ACopyIsDrawnOverThePartOfItsOriginalItWasCutFrom) {
    // The application's copy of the right half of a 128 x 64 picture, 32 x 32 pixels: at scale 4 the original's
    // frame is (256, 384, 512, 256), its right half (512, 384, 256, 256).
    const QByteArray json = R"({"groups" : [ { "layers" : [ { "image-name" : "copy.png",
        "position" : { "scale" : 4, "translation-in-points" : [ 0, 0 ] } } ] } ]})";
    const Bundle bundle(json, {{QStringLiteral("copy.png"), test::encodedImage("PNG", {32, 32})}});
    const QString layouts = bundle.folder.filePath(QStringLiteral("PictureLayouts.json"));
    writeFile(layouts, R"({"copy.png":{"layout-size":[128,64],"crop":[64,0,64,64],"pixels":[32,32]}})");
    const ToolRun told = run(bundle.arguments(QStringLiteral("Default"), 256), 0, std::nullopt,
                             {{"VORLA_ICTOOL_PICTURE_LAYOUTS", layouts}});
    ASSERT_EQ(told.status, 0) << told;
    const QImage image = QImage(bundle.output).convertToFormat(QImage::Format_ARGB32);
    const auto at = [](double x, double y) { return QPoint(int(x / 4), int(y / 4)); };
    for (const QPoint inside : {at(520, 392), at(760, 632), at(640, 512)})
        test::expectPixel(image, inside, red);
    for (const QPoint outside : {at(500, 512), at(640, 370), at(640, 650), at(300, 512)})
        test::expectPixel(image, outside, white);
    // Told of layouts it cannot read, it draws nothing rather than lay the copy out wrong.
    const ToolRun unreadable = run(bundle.arguments(QStringLiteral("Default"), 256), 0, std::nullopt,
                                   {{"VORLA_ICTOOL_PICTURE_LAYOUTS", bundle.folder.filePath(QStringLiteral("none"))}});
    EXPECT_EQ(unreadable.status, 1) << unreadable;
    EXPECT_TRUE(unreadable.standardError.startsWith("ictool: cannot read the layouts")) << unreadable;
}

TEST(IconToolArtwork, ArtworkNamedForOneAppearanceDrawsInThatAppearance) {
    const Bundle bundle(R"json({"groups" : [ { "layers" : [ { "image-name-specializations" : [
        { "value" : "red.svg" }, { "appearance" : "dark", "value" : "blue.svg" } ] } ] } ]})json",
                        {{QStringLiteral("red.svg"), rectangleSvg(1024, 1024, "#f00")},
                         {QStringLiteral("blue.svg"), rectangleSvg(1024, 1024, "#00f")}});
    test::expectPixel(bundle.render(QStringLiteral("Default"), 64), {32, 32}, red);
    test::expectPixel(bundle.render(QStringLiteral("Dark"), 64), {32, 32}, QColor(0, 0, 255));
}

TEST(IconToolLayout, DrawsArtworkWhereTheLayoutPutsIt) {
    const Bundle bundle(placedLayer, {{QStringLiteral("red.svg"), rectangleSvg(200, 100, "#f00")}});
    for (const int size : {1024, 256}) {
        SCOPED_TRACE(size);
        const QImage image = bundle.render(QStringLiteral("Default"), size);
        ASSERT_EQ(image.size(), QSize(size, size));
        const auto at = [&](double x, double y) { return QPoint(int(x * size / 1024), int(y * size / 1024)); };
        // Inside the frame (532, 432, 200, 100), just inside each edge, and just outside each edge.
        for (const QPoint inside : {at(632, 482), at(540, 440), at(724, 524)})
            test::expectPixel(image, inside, red);
        for (const QPoint outside : {at(524, 482), at(740, 482), at(632, 424), at(632, 540)})
            test::expectPixel(image, outside, white);
        // The corners lie outside the rounded icon shape.
        test::expectPixel(image, at(2, 2), transparent);
        test::expectPixel(image, at(1021, 1021), transparent);
    }
}

TEST(IconToolLayout, WidthAndHeightTimesScaleGiveThePixelSize) {
    const Bundle bundle(placedLayer, {{QStringLiteral("red.svg"), rectangleSvg(200, 100, "#f00")}});
    const struct { int width, height, scale; } cases[] = {{40, 40, 1}, {83, 83, 2}, {60, 60, 3}, {100, 50, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2@%3").arg(c.width).arg(c.height).arg(c.scale).toStdString());
        QStringList arguments = bundle.arguments(QStringLiteral("Default"), c.width, c.scale);
        arguments[arguments.indexOf("--height") + 1] = QString::number(c.height);
        ASSERT_EQ(run(arguments).status, 0);
        const QImage image(bundle.output);
        EXPECT_EQ(image.size(), QSize(c.width * c.scale, c.height * c.scale));
        EXPECT_EQ(image.colorSpace(), QColorSpace(QColorSpace::SRgb));
    }
}

TEST(IconToolLayout, ANegativeScaleMirrorsTheArtworkAboutItsCentre) {
    // Artwork red in its top left quarter, at scale -2 centred on (768, 768): its frame runs backwards from
    // (1792, 1792) to (-256, -256), so the red quarter lands beyond (768, 768), and only there.
    const Bundle bundle(R"json({"groups" : [ { "layers" : [ { "image-name" : "quarter.svg",
        "position" : { "scale" : -2, "translation-in-points" : [ 256, 256 ] } } ] } ]})json",
                        {{QStringLiteral("quarter.svg"),
                          QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="1024">)"
                                     R"(<rect width="512" height="512" fill="#f00"/></svg>)")}});
    const QImage image = bundle.render(QStringLiteral("Default"), 128);
    test::expectPixel(image, {112, 112}, red);
    test::expectPixel(image, {100, 100}, red);
    for (const QPoint outside : {QPoint(64, 64), QPoint(90, 90), QPoint(16, 16), QPoint(112, 16), QPoint(16, 112)})
        test::expectPixel(image, outside, white);
}

TEST(IconToolLayout, GroupsAndLayersDrawBackToFrontWithVisibilityAndOpacity) {
    // Front group: a red left half, hidden in dark, and a half-transparent green lower half. Back group: blue
    // everywhere. The file lists groups and layers front first.
    const QByteArray json = R"json({
  "groups" : [
    { "layers" : [
        { "image-name" : "left.svg", "hidden-specializations" : [ { "appearance" : "dark", "value" : true } ] },
        { "image-name" : "bottom.svg", "opacity" : 0.5 } ] },
    { "layers" : [ { "image-name" : "all.svg" } ] }
  ]
})json";
    const Bundle bundle(json, {{QStringLiteral("left.svg"),
                                QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="1024">)"
                                           R"(<rect width="512" height="1024" fill="#f00"/></svg>)")},
                               {QStringLiteral("bottom.svg"),
                                QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="1024">)"
                                           R"(<rect y="512" width="1024" height="512" fill="#0f0"/></svg>)")},
                               {QStringLiteral("all.svg"), rectangleSvg(1024, 1024, "#00f")}});
    const QImage light = bundle.render(QStringLiteral("Default"), 128);
    test::expectPixel(light, {32, 32}, red);                    // the front layer covers the others
    test::expectPixel(light, {96, 32}, QColor(0, 0, 255));      // only the back group
    test::expectPixel(light, {96, 96}, QColor(0, 128, 127), 2); // half green over blue
    test::expectPixel(light, {32, 96}, red);                    // the red layer lies in front of the green one
    const QImage dark = bundle.render(QStringLiteral("Dark"), 128);
    test::expectPixel(dark, {32, 32}, QColor(0, 0, 255));
    test::expectPixel(dark, {32, 96}, QColor(0, 128, 127), 2);
}

TEST(IconToolLayout, AGroupIsDrawnWholeBeforeItsOpacityAndBlendModeApply) {
    // Red in front of blue in one group at half opacity over white: where they overlap the red hides the blue
    // before the group fades, so only red shows, at half strength.
    const struct {
        const char *name;
        const char *group;
        QColor overlap;
    } cases[] = {
        {"half opacity", R"("opacity" : 0.5)", QColor(255, 128, 127)},
        {"multiply over white", R"("blend-mode" : "multiply")", QColor(255, 0, 0)},
        {"screen over white", R"("blend-mode" : "screen")", QColor(255, 255, 255)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray json = QStringLiteral(R"({"groups" : [ { %1, "layers" : [)"
                                               R"( { "image-name" : "red.svg" }, { "image-name" : "blue.svg" } ] } ]})")
                                    .arg(QLatin1String(c.group))
                                    .toUtf8();
        const Bundle bundle(json, {{QStringLiteral("red.svg"), rectangleSvg(1024, 1024, "#f00")},
                                   {QStringLiteral("blue.svg"), rectangleSvg(1024, 1024, "#00f")}});
        test::expectPixel(bundle.render(QStringLiteral("Default"), 64), {32, 32}, c.overlap, 2);
    }
}

TEST(IconToolLayout, BlendModesCompositeOverWhatLiesBehind) {
    const struct {
        const char *mode;
        QColor result;
    } cases[] = {
        {"normal", QColor(255, 0, 0)},    {"multiply", QColor(0, 0, 0)},     {"screen", QColor(255, 0, 255)},
        {"darken", QColor(0, 0, 0)},      {"lighten", QColor(255, 0, 255)},  {"plus-lighter", QColor(255, 0, 255)},
        {"plus-darker", QColor(0, 0, 0)}, {"difference", QColor(255, 0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        const QByteArray json = QStringLiteral(R"({"groups" : [ { "layers" : [)"
                                               R"( { "image-name" : "red.svg", "blend-mode" : "%1" },)"
                                               R"( { "image-name" : "blue.svg" } ] } ]})")
                                    .arg(QLatin1String(c.mode))
                                    .toUtf8();
        const Bundle bundle(json, {{QStringLiteral("red.svg"), rectangleSvg(1024, 1024, "#f00")},
                                   {QStringLiteral("blue.svg"), rectangleSvg(1024, 1024, "#00f")}});
        test::expectPixel(bundle.render(QStringLiteral("Default"), 64), {32, 32}, c.result);
    }
}

TEST(IconToolLayout, ALayerFillPaintsTheArtworkShape) {
    const QByteArray json = R"json({
  "groups" : [ { "layers" : [ {
    "image-name" : "left.svg",
    "fill" : { "solid" : "srgb:0.00000,0.50196,0.00000,1.00000" }
  } ] } ]
})json";
    const Bundle bundle(json, {{QStringLiteral("left.svg"),
                                QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="1024">)"
                                           R"(<rect width="512" height="1024" fill="#f00"/></svg>)")}});
    const QImage image = bundle.render(QStringLiteral("Default"), 64);
    test::expectPixel(image, {16, 32}, QColor(0, 128, 0));
    test::expectPixel(image, {48, 32}, white);
}

TEST(IconToolBackground, FollowsTheAppearance) {
    const struct {
        const char *name;
        QByteArray json;
        const char *rendition;
        QColor top, bottom;
    } cases[] = {
        {"light without a fill is white", R"({"groups" : []})", "Default", white, white},
        {"light with a solid fill", R"({"fill" : {"solid" : "srgb:0.00000,0.00000,1.00000,1.00000"}, "groups" : []})",
         "Default", QColor(0, 0, 255), QColor(0, 0, 255)},
        {"dark with a plain fill shows the dark gradient",
         R"({"fill" : {"solid" : "srgb:0.00000,0.00000,1.00000,1.00000"}, "groups" : []})", "Dark", QColor(43, 43, 42),
         QColor(17, 17, 15)},
        {"dark with a fill of its own",
         R"({"fill-specializations" : [ {"appearance" : "dark", "value" : {"solid" : "srgb:0,1,0,1"}} ],)"
         R"( "groups" : []})",
         "Dark", QColor(0, 255, 0), QColor(0, 255, 0)},
        {"a linear gradient runs top to bottom",
         R"({"fill" : {"linear-gradient" : ["srgb:1,0,0,1", "srgb:0,0,1,1"]}, "groups" : []})", "Default",
         QColor(255, 0, 0), QColor(0, 0, 255)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Bundle bundle(c.json);
        const QImage image = bundle.render(QString::fromLatin1(c.rendition), 1024);
        test::expectPixel(image, {512, 1}, c.top, 4);
        test::expectPixel(image, {512, 1022}, c.bottom, 4);
    }
}

// The picture's outline is the rounded square the editor's canvas clips its flat artwork to (continuous corners
// of radius 266 on the 1024-point canvas), so the outline does not change when the canvas shows the flat artwork.
TEST(IconToolBackground, TheOutlineIsTheCanvasClip) {
    const Bundle bundle(R"({"fill" : {"solid" : "srgb:0,0,1,1"}, "groups" : []})");
    const QImage image = bundle.render(QStringLiteral("Default"), 1024);
    Path clip;
    ParametricShape::addContinuousRoundedRect(QRectF(0, 0, 1024, 1024), 266, clip);
    const QPainterPath shape = clip.toQPainterPath();
    // Down each column from the top edge, and along the diagonal, to where the clip starts.
    const struct {
        const char *where;
        QPoint step;
        QPoint start;
    } paths[] = {{"column 40", {0, 1}, {40, 0}}, {"column 120", {0, 1}, {120, 0}}, {"diagonal", {1, 1}, {0, 0}}};
    for (const auto &path : paths) {
        SCOPED_TRACE(path.where);
        QPoint edge = path.start;
        while (!shape.contains(QPointF(edge) + QPointF(0.5, 0.5)))
            edge += path.step;
        EXPECT_LT(image.pixelColor(edge - 2 * path.step).alpha(), 40);
        EXPECT_GT(image.pixelColor(edge + 2 * path.step).alpha(), 215);
    }
}

// The rounded corners fade out over a pixel or so: those pixels keep the background's colour and only lose
// opacity, which a PNG stores unpremultiplied.
TEST(IconToolBackground, TheFadingEdgeKeepsItsColour) {
    const Bundle bundle(R"({"fill" : {"solid" : "srgb:0,0,1,1"}, "groups" : []})");
    const QImage image = bundle.render(QStringLiteral("Default"), 64);
    ASSERT_EQ(image.size(), QSize(64, 64));
    EXPECT_EQ(image.colorSpace(), QColorSpace(QColorSpace::SRgb));
    int fading = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() == 0 || colour.alpha() == 255)
                continue;
            ++fading;
            test::expectPixel(image, {x, y}, QColor(0, 0, 255, colour.alpha()), 2);
        }
    }
    EXPECT_GT(fading, 0);
}

TEST(IconToolRenditions, ClearAndTintedRecolourTheArtwork) {
    const QByteArray json = R"json({
  "fill" : { "solid" : "srgb:1.00000,0.50000,0.00000,1.00000" },
  "groups" : [ { "layers" : [ { "image-name" : "left.svg" } ] } ]
})json";
    const Bundle bundle(json, {{QStringLiteral("left.svg"),
                                QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="1024">)"
                                           R"(<rect width="512" height="1024" fill="#f80"/></svg>)")}});
    const QPoint artwork(16, 32), background(48, 32);
    for (const char *rendition : {"ClearLight", "ClearDark"}) {
        SCOPED_TRACE(rendition);
        const QImage image = bundle.render(QString::fromLatin1(rendition), 64);
        EXPECT_TRUE(isGrey(image.pixelColor(artwork))) << test::describeColour(image.pixelColor(artwork));
        EXPECT_TRUE(isGrey(image.pixelColor(background))) << test::describeColour(image.pixelColor(background));
        EXPECT_NE(image.pixelColor(artwork), image.pixelColor(background));
    }
    const auto tinted = [&](const char *rendition, const char *hue, const char *strength) {
        return bundle.render(QString::fromLatin1(rendition), 64,
                             {QStringLiteral("--tint-color"), QString::fromLatin1(hue),
                              QStringLiteral("--tint-strength"), QString::fromLatin1(strength)});
    };
    for (const char *rendition : {"TintedLight", "TintedDark"}) {
        SCOPED_TRACE(rendition);
        const QColor none = tinted(rendition, "0.0", "0.0").pixelColor(artwork);
        EXPECT_TRUE(isGrey(none)) << test::describeColour(none);
        const QColor reddish = tinted(rendition, "0.0", "1.0").pixelColor(artwork);
        EXPECT_GT(reddish.red(), reddish.green() + 20) << test::describeColour(reddish);
        EXPECT_GT(reddish.red(), reddish.blue() + 20) << test::describeColour(reddish);
        const QColor greenish = tinted(rendition, "0.33333", "1.0").pixelColor(artwork);
        EXPECT_GT(greenish.green(), greenish.red() + 20) << test::describeColour(greenish);
        EXPECT_GT(greenish.green(), greenish.blue() + 20) << test::describeColour(greenish);
    }
}

TEST(IconToolRealIcons, EachRenditionHasTheRequestedSizeAndDrawsTheArtwork) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    // book-bars.svg: five bars, the first covering x 120 to 208 and y 532 to 788 of the canvas, "#FD9E83" read
    // as Display P3 (the bundle says so), which an sRGB display shows as #ff987c.
    const QString fixture = test::realIconsPath(QStringLiteral("bookplayer"));
    QTemporaryDir output;
    const QString png = output.filePath(QStringLiteral("Icon.png"));
    for (const char *rendition : {"Default", "Dark", "ClearLight", "ClearDark", "TintedLight", "TintedDark"}) {
        SCOPED_TRACE(rendition);
        const ToolRun result =
            run({fixture, QStringLiteral("--export-image"), QStringLiteral("--output-file"), png,
                 QStringLiteral("--platform"), QStringLiteral("iOS"), QStringLiteral("--rendition"),
                 QString::fromLatin1(rendition), QStringLiteral("--width"), QStringLiteral("128"),
                 QStringLiteral("--height"), QStringLiteral("128"), QStringLiteral("--scale"), QStringLiteral("2")});
        ASSERT_EQ(result.status, 0) << result;
        const QImage image = QImage(png).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(256, 256));
        const QPoint bar(164 / 4, 660 / 4), beside(224 / 4, 500 / 4);
        EXPECT_EQ(image.pixelColor(bar).alpha(), 255);
        EXPECT_NE(image.pixelColor(bar), image.pixelColor(beside)) << test::describeColour(image.pixelColor(bar));
        if (QByteArray(rendition) == "Default") {
            test::expectPixel(image, bar, QColor(0xff, 0x98, 0x7c), 3);
            test::expectPixel(image, beside, QColor(19, 34, 55), 2);
        }
    }
}

// healthtrends' back layer is a bar down the middle (x 487 to 537) whose fill is a gradient of two "gray:" colours
// from the top to 0.7 of the canvas: 0.94856 to 0.84956 in light, 0.24750 to 0.14704 in dark, which an sRGB display
// shows as 242 to 218 and 61 to 32. The artwork's own colours are #E5E5EA and #2C2C2E.
TEST(IconToolRealIcons, GreyGradientFillsDrawTheirGreys) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString fixture = test::realIconsPath(QStringLiteral("healthtrends"));
    QTemporaryDir output;
    const QString png = output.filePath(QStringLiteral("Icon.png"));
    const struct {
        const char *rendition;
        int top, bottom;
    } cases[] = {{"Default", 242, 218}, {"Dark", 61, 32}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rendition);
        const ToolRun result =
            run({fixture, QStringLiteral("--export-image"), QStringLiteral("--output-file"), png,
                 QStringLiteral("--platform"), QStringLiteral("iOS"), QStringLiteral("--rendition"),
                 QString::fromLatin1(c.rendition), QStringLiteral("--width"), QStringLiteral("256"),
                 QStringLiteral("--height"), QStringLiteral("256"), QStringLiteral("--scale"), QStringLiteral("1")});
        ASSERT_EQ(result.status, 0) << result;
        const QImage image = QImage(png).convertToFormat(QImage::Format_ARGB32);
        test::expectPixel(image, {128, 4}, QColor(c.top, c.top, c.top), 2);
        test::expectPixel(image, {128, 240}, QColor(c.bottom, c.bottom, c.bottom), 2);
    }
}

QByteArray hostileFile(const QString &name) {
    QFile file(test::hostilePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// One layer showing the artwork, at its own size in the middle of the canvas.
const QByteArray oneLayer = R"({"groups":[{"layers":[{"image-name":"art.svg"}]}]})";

// Each drawing of hostile artwork ends within the time limit with a PNG, or with one line of error and nothing
// written: never a crash of the tool, a core dump or a run that goes on for minutes.
TEST(IconToolHostileArtwork, EachEndsWithAPictureOrOneLineOfError) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    struct Case {
        const char *name;
        QByteArray artwork;
        int size;
    };
    const auto recipe = [](const char *name) {
        return ParametricShape::fromJSON(JSONParser::parse(hostileFile(QString::fromLatin1(name)))).sanitized().svg();
    };
    const QByteArray panic = hostileFile(QStringLiteral("librsvg-text-panic.svg"));
    const QByteArray circles = hostileFile(QStringLiteral("rotated-huge-circles.svg"));
    const QByteArray segfault = hostileFile(QStringLiteral("cairo-segv-circle.svg"));
    const Case cases[] = {
        {"text panic at 1024", panic, 1024},
        {"text panic at 64", panic, 64},
        {"huge circles at 64", circles, 64},
        {"huge circles at 1024", circles, 1024},
        {"segfaulting circle", segfault, 1024},
        {"blurred outside stroke", recipe("shape-blur-outside-stroke-500.json"), 1024},
        {"profiled ring", recipe("shape-profiled-ring-outside-1000.json"), 1024},
        {"ring of wide stroke", recipe("shape-ring-stroke-10000.json"), 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Bundle bundle(oneLayer, {{QStringLiteral("art.svg"), c.artwork}});
        const ToolRun result = run(bundle.arguments(QStringLiteral("Default"), c.size), 500);
        EXPECT_FALSE(result.crashed) << result;
        if (result.status == 0) {
            EXPECT_EQ(QImage(bundle.output).size(), QSize(c.size, c.size));
        } else {
            EXPECT_TRUE(QRegularExpression("^ictool: [^\n]+\n$").match(result.standardError).hasMatch())
                << result.standardError.toStdString();
            EXPECT_EQ(bundle.leftovers(), QStringList{QStringLiteral("Icon.icon")});
        }
    }
}

TEST(IconToolHostileArtwork, ACrashOrAStallInTheDrawingIsOneLineOfError) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    struct Case {
        const char *name;
        QString artwork;
        int drawingTimeLimit; // 0 for the tool's own
        const char *reason;
    };
    for (const Case &c : {Case{"crash", QStringLiteral("librsvg-text-panic.svg"), 0, "crashed"},
                          Case{"stall", QStringLiteral("rotated-huge-circles.svg"), 300, "took longer than 0.3 s"}}) {
        SCOPED_TRACE(c.name);
        const Bundle bundle(oneLayer, {{QStringLiteral("art.svg"), hostileFile(c.artwork)}});
        const ToolRun result = run(bundle.arguments(QStringLiteral("Default"), 1024), c.drawingTimeLimit);
        EXPECT_FALSE(result.crashed) << result;
        EXPECT_EQ(result.status, 1) << result;
        EXPECT_EQ(result.standardError.count('\n'), 1) << result.standardError.toStdString();
        EXPECT_TRUE(result.standardError.contains(c.reason)) << result.standardError.toStdString();
    }
}

// A picture only takes longer to decode and scale the larger it is, and an SVG's time limit, however short, does not
// end it (its own grows with its pixels); an SVG that draws for ever still ends by that limit. Noise in the picture's
// low bits makes its decoding take many times the limit of processor time.
TEST(IconToolPictures, APictureDrawsPastTheTimeLimitThatEndsAStallingSvg) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    constexpr int limit = 1;
    QImage noisy(1500, 1500, QImage::Format_RGB32);
    for (int y = 0; y < noisy.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(noisy.scanLine(y));
        for (int x = 0; x < noisy.width(); ++x)
            line[x] = qRgb(255 - (x * y) % 7, (x * 7 + y * 13) % 9, (x ^ y) % 8);
    }
    const auto encoded = [&](const char *format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(noisy.save(&buffer, format, 95));
        return bytes;
    };
    for (const char *format : {"png", "jpg"}) {
        SCOPED_TRACE(format);
        const QString name = QStringLiteral("picture.") + QLatin1String(format);
        const Bundle bundle(QStringLiteral(R"({"groups":[{"layers":[{"image-name":"%1"}]}]})").arg(name).toUtf8(),
                            {{name, encoded(format)}});
        const ToolRun result = run(bundle.arguments(QStringLiteral("Default"), 1024), limit);
        ASSERT_EQ(result.status, 0) << result;
        test::expectPixel(QImage(bundle.output).convertToFormat(QImage::Format_ARGB32), {512, 512}, red, 12);
    }
    const Bundle stalling(oneLayer,
                          {{QStringLiteral("art.svg"), hostileFile(QStringLiteral("rotated-huge-circles.svg"))}});
    const ToolRun result = run(stalling.arguments(QStringLiteral("Default"), 1024), limit);
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_TRUE(result.standardError.contains("took longer than 0.001 s")) << result;
}

// One layer showing the picture "picture.jpg" (or another name), at its own size in the middle of the canvas.
QByteArray onePicture(const QString &name = QStringLiteral("picture.jpg")) {
    return QStringLiteral(R"({"groups":[{"layers":[{"image-name":"%1"}]}]})").arg(name).toUtf8();
}

// A progressive JPEG of 10240 × 10240 pixels whose one refinement scan comes 2000 times asks for a pass over a
// hundred million pixels for each: the tool refuses it at once, as it does a picture it cannot read, and draws the
// rest of the icon.
TEST(IconToolPictures, APictureAskingForFarMoreWorkThanItsPixelsIsRefusedAsUnreadable) {
    const Bundle hostile(onePicture(),
                         {{QStringLiteral("picture.jpg"), test::progressiveJpeg(QSize(10240, 10240), 2000)}});
    const Bundle unreadable(onePicture(), {{QStringLiteral("picture.jpg"), QByteArray("\xFF\xD8\xFF not a JPEG")}});
    const QImage drawn = hostile.render(QStringLiteral("Default"), 256);
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn, unreadable.render(QStringLiteral("Default"), 256));
}

// A picture's limit of processor time grows with its pixels. At 5 ms a megapixel (and ten more), a picture of
// 512 × 512 pixels draws within its 51 ms; a JPEG of 10240 × 10240 pixels whose refinement scan comes 240 more
// times, within the count of scans a JPEG may have, works for seconds and ends at its 0.575 s, which the tool names.
TEST(IconToolPictures, APictureIsEndedByATimeLimitThatGrowsWithItsPixels) {
    constexpr int perMegapixel = 5;
    const auto runWithin = [&](const Bundle &bundle) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VORLA_ICTOOL_PICTURE_TIME_LIMIT_MS_PER_MEGAPIXEL"),
                           QString::number(perMegapixel));
        process.setProcessEnvironment(environment);
        process.start(ictool, bundle.arguments(QStringLiteral("Default"), 64));
        // A guard against a hung tool, not a measurement.
        EXPECT_TRUE(process.waitForFinished(300000));
        return std::pair(process.exitCode(), process.readAllStandardError());
    };
    const Bundle small(onePicture(QStringLiteral("picture.png")),
                       {{QStringLiteral("picture.png"), test::encodedImage("PNG", QSize(512, 512))}});
    const auto [drawnStatus, drawnError] = runWithin(small);
    EXPECT_EQ(drawnStatus, 0) << drawnError.toStdString();
    constexpr int side = 10240;
    const Bundle costly(onePicture(), {{QStringLiteral("picture.jpg"), test::progressiveJpeg(QSize(side, side), 240)}});
    const auto [status, error] = runWithin(costly);
    EXPECT_EQ(status, 1);
    const auto limit = DrawingTimeLimit::forPicture(qint64(side) * side, std::chrono::milliseconds(perMegapixel));
    EXPECT_EQ(error, QByteArray("ictool: drawing the artwork took longer than ") +
                         QByteArray::number(double(limit.count()) / 1000, 'g', 3) + " s of processor time\n");
}

// The kernel ends a process that runs the machine, or its memory limit, out of memory with SIGKILL: the tool says
// that memory ran out rather than that its drawing crashed.
TEST(IconToolPictures, ADrawingEndedForMemorySaysSo) {
    const Bundle costly(onePicture(),
                        {{QStringLiteral("picture.jpg"), test::progressiveJpeg(QSize(10240, 10240), 240)}});
    QProcess process;
    process.start(ictool, costly.arguments(QStringLiteral("Default"), 64));
    ASSERT_TRUE(process.waitForStarted());
    // The drawing copy, forked by the tool: the one child it has.
    const QString children = QStringLiteral("/proc/%1/task/%1/children").arg(process.processId());
    pid_t copy = 0;
    for (QDeadlineTimer deadline(60000); copy == 0 && !deadline.hasExpired(); QThread::msleep(20)) {
        QFile file(children);
        if (file.open(QIODevice::ReadOnly))
            copy = pid_t(file.readAll().trimmed().toInt());
    }
    ASSERT_NE(copy, 0) << "the tool started no drawing copy";
    ::kill(copy, SIGKILL);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(process.readAllStandardError(),
              "ictool: drawing the artwork ran out of memory, and the system ended it\n");
}

// An inside stroke as wide as the shape or far wider paints the shape's whole interior in its colour.
TEST(IconToolShapes, AnInsideStrokeWiderThanTheShapeCoversTheInterior) {
    using Shape = ParametricShape;
    const std::pair<const char *, Shape::Kind> kinds[] = {{"rectangle", Shape::Kind::Rectangle{80, true}},
                                                          {"ellipse", Shape::Kind::Ellipse{}},
                                                          {"capsule", Shape::Kind::Capsule{}}};
    for (const auto &[name, kind] : kinds) {
        for (const double width : {200.0, 400.0, 10000.0}) {
            SCOPED_TRACE(testing::Message() << name << " at " << width);
            const Shape shape(kind, {352, 320},
                              Shape::Stroke{width, Shape::Stroke::Cap::round, Shape::Stroke::Join::round, std::nullopt},
                              Shape::Paints{Fill::solid(IconColor::white()), Fill::solid(IconColor::black()),
                                            Shape::StrokePosition::inside},
                              std::nullopt);
            const Bundle bundle(oneLayer, {{QStringLiteral("art.svg"), shape.svg()}});
            const QImage image = bundle.render(QStringLiteral("Default"), 256);
            // The shape spans (336, 352) to (688, 672) of the 1024-point canvas, a quarter of a pixel each.
            for (const QPoint at : {QPoint(128, 128), QPoint(112, 118), QPoint(145, 140)})
                test::expectPixel(image, at, QColor(0, 0, 0), 8);
        }
    }
}

// Other work holding the cores makes a drawing slower, never a failure: the limit counts the processor time the
// drawing uses. Held to one core beside many busy loops, a real bundle's drawing takes its processor time many
// times over on the wall clock, far past the shortened limit, which its processor time stays well within.
TEST(IconToolBusyMachine, ARealBundleDrawsWhileOtherWorkHoldsTheCoreItRunsOn) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const std::vector<int> cores = test::BusyCores::allowedCores();
    ASSERT_FALSE(cores.empty());
    const int core = cores.front();
    const QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("Icon.png"));
    const test::BusyCores busy({core}, 20);
    const ToolRun result = run({test::realIconsPath(QStringLiteral("thaw")), QStringLiteral("--export-image"),
                                QStringLiteral("--output-file"), output, QStringLiteral("--platform"),
                                QStringLiteral("iOS"), QStringLiteral("--rendition"), QStringLiteral("Default"),
                                QStringLiteral("--width"), QStringLiteral("1024"), QStringLiteral("--height"),
                                QStringLiteral("1024"), QStringLiteral("--scale"), QStringLiteral("1")},
                               1000, core);
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_EQ(QImage(output).size(), QSize(1024, 1024));
}

TEST(IconToolHostileArtwork, TheSlowLegacyShapeBundleDraws) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("Icon.png"));
    const ToolRun result =
        run({test::hostilePath(QStringLiteral("slow-open-legacy-shape.icon")), QStringLiteral("--export-image"),
             QStringLiteral("--output-file"), output, QStringLiteral("--platform"), QStringLiteral("iOS"),
             QStringLiteral("--rendition"), QStringLiteral("Default"), QStringLiteral("--width"), QStringLiteral("256"),
             QStringLiteral("--height"), QStringLiteral("256"), QStringLiteral("--scale"), QStringLiteral("1")},
            500);
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_EQ(QImage(output).size(), QSize(256, 256));
}

TEST(IconToolSignals, ATerminatedRunLeavesNoFileBehind) {
    // Whenever the signal lands, the run ends either complete with its PNG or by the signal with nothing
    // written: never a partial or temporary file.
    const Bundle bundle(placedLayer, {{QStringLiteral("red.svg"), rectangleSvg(200, 100, "#f00")}});
    QProcess process;
    process.start(ictool, bundle.arguments(QStringLiteral("Default"), 2048, 2));
    ASSERT_TRUE(process.waitForStarted());
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(120000));
    if (process.exitStatus() == QProcess::CrashExit) {
        EXPECT_EQ(bundle.leftovers(), QStringList{QStringLiteral("Icon.icon")});
    } else {
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(QImage(bundle.output).size(), QSize(4096, 4096));
        EXPECT_EQ(bundle.leftovers(), QStringList({QStringLiteral("Icon.icon"), QStringLiteral("Icon.png")}));
    }
}

// Whether `pid` has started a child of its own (the tool's drawing copy): the kernel's list of its children.
bool hasChild(pid_t pid) {
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    return children.open(QIODevice::ReadOnly) && !children.readAll().trimmed().isEmpty();
}

TEST(IconToolSignals, ASignalThatEndsTheRunIsToldInOneLine) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    // Seconds of drawing: the signal lands while the drawing copy works.
    const Bundle bundle(oneLayer,
                        {{QStringLiteral("art.svg"), hostileFile(QStringLiteral("rotated-huge-circles.svg"))}});
    struct Case {
        int signal;
        const char *line;
    };
    for (const Case &c :
         {Case{SIGTERM, "ictool: stopped by signal 15 (SIGTERM)"}, Case{SIGINT, "ictool: stopped by signal 2 (SIGINT)"},
          Case{SIGHUP, "ictool: stopped by signal 1 (SIGHUP)"},
          Case{SIGSEGV, "ictool: crashed by signal 11 (SIGSEGV)"}}) {
        SCOPED_TRACE(c.line);
        QProcess process;
        process.start(ictool, bundle.arguments(QStringLiteral("Default"), 1024));
        ASSERT_TRUE(process.waitForStarted());
        const pid_t pid = pid_t(process.processId());
        // A guard against a tool that never forks, not a measurement.
        QDeadlineTimer deadline(60000);
        while (!hasChild(pid) && !deadline.hasExpired() && process.state() == QProcess::Running)
            QThread::msleep(5);
        ASSERT_TRUE(hasChild(pid)) << "the tool never started its drawing";
        ::kill(pid, c.signal);
        ASSERT_TRUE(process.waitForFinished(120000));
        EXPECT_FALSE(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0);
        // A sanitizer's report of the crash may follow the line.
        const QByteArray errorOutput = process.readAllStandardError();
        EXPECT_EQ(errorOutput.left(errorOutput.indexOf('\n')).toStdString(), c.line) << errorOutput.toStdString();
        if (c.signal != SIGSEGV) {
            EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
            EXPECT_EQ(process.exitCode(), c.signal);
            EXPECT_EQ(errorOutput.count('\n'), 1) << errorOutput.toStdString();
        }
        EXPECT_EQ(bundle.leftovers(), QStringList{QStringLiteral("Icon.icon")});
    }
}

} // namespace
} // namespace vorla
