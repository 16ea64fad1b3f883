/*
 * Runs the exporter against real folders under a temporary root, while a fake process runner
 * answers in place of the rendering tool. A test installs the tool's behaviour, exports a plan
 * through the fixture, then compares three records: the command lines the runner received, the
 * progress reports, and the files found on disk afterwards. Folder snapshots taken before and
 * after a failing export show that it left nothing behind. The last tests use the exporter's
 * static helpers for name clashes and missing folders, which need no runner.
 */
#include "IconFormat/IconBundle.h"
#include "Rendering/CancellationError.h"
#include "Rendering/DestinationMovedError.h"
#include "Rendering/IconExporter.h"
#include "Rendering/RenderingError.h"

#include "FakeProcessRunner.h"
#include "Support/QtPrinters.h"
#include "Support/ScratchDisk.h"
#include "Support/StandInVolumes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace vorla {
namespace {

using test::FakeIctool;
using test::FakeProcessRunner;

// Shared by the tests that don't care about the artwork. Its one asset has a plain file name, so
// it can be written to disk; a test of an unwritable bundle has to build its own.
const IconBundle bundle(IconDocument::untitled(), {{"art.svg", "<svg/>"}}, {});

// Every entry below the folder (hidden ones too) with its bytes; folders map to "<dir>".
std::map<QString, QByteArray> snapshot(const QString &folder) {
    // Keyed by relative path in a sorted map, so two snapshots compare equal whatever order the
    // folder was walked in. A file that can't be opened, such as a dangling link, still gets an
    // entry and can't go unnoticed.
    std::map<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        QFile file(info.filePath());
        entries[QDir(folder).relativeFilePath(info.filePath())] =
            info.isDir() ? QByteArray("<dir>") : (file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>");
    }
    return entries;
}

// Makes the missing parents first, so a path such as "x.png/inside.txt" leaves a folder that bears
// the name of a picture. The assertion leaves only this helper when it fails, and the calling test
// runs on.
void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Works on its own copy, so the plan's order, which other expectations depend on, isn't disturbed.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// The runner stays null until useTool or the test itself assigns one, so that has to happen before
// exportPlan. Members are made anew for each test, and the temporary root is deleted with the
// fixture.
class IconExporterTest : public testing::Test {
protected:
    // The lambda holds a copy of the tool, so changing the caller's object later has no effect on
    // runs. A new runner also starts with an empty list of calls.
    void useTool(FakeIctool tool) {
        runner = std::make_shared<FakeProcessRunner>(
            [tool](const FakeProcessRunner::Call &call, std::stop_token) { return tool(call); });
    }
    // Exports the shared bundle on a black backdrop and returns the paths placed. Errors pass
    // through to the test, and the reports received before an error stay in the member list.
    QStringList exportPlan(const ExportPlan &plan, const QString &destination, const Tint &tint = Tint::standard(),
                           const std::optional<Volume> &chosenOn = std::nullopt) {
        return IconExporter("/opt/ictool", runner)
            .exportIcon(
                bundle, plan, tint, ExportBackdrop::black(), destination,
                [this](const IconExporter::Progress &progress) {
                    // Renders may run on other threads, but progress has to arrive on the thread
                    // that started the export. The list below is appended to without a lock and
                    // depends on that.
                    EXPECT_EQ(std::this_thread::get_id(), testThread);
                    reports.append(progress);
                },
                {}, chosenOn);
    }
    QString path(const QString &relative) const { return root.filePath(relative); }

    QTemporaryDir root;
    std::shared_ptr<FakeProcessRunner> runner;
    QList<IconExporter::Progress> reports;
    // Set while the fixture is constructed, which happens on the thread that then runs the test
    // body.
    const std::thread::id testThread = std::this_thread::get_id();
};

// Tool runs and files are counted apart: the plan needs fewer renders than it has files, so one
// render can serve more than one of them. Progress counts the renders, not the files.
TEST_F(IconExporterTest, DefaultChoicesRunTwentyRendersReportTwentyOneStepsAndPlaceTwentyTwoFiles) {
    useTool(FakeIctool());
    const ExportPlan plan("Icon", {Rendition::default_, Rendition::dark}, {ExportSize::x1, ExportSize::homeScreen});
    const QString destination = path("out");
    ASSERT_TRUE(QDir().mkpath(destination));
    const QStringList placed = exportPlan(plan, destination);

    EXPECT_EQ(runner->imageCalls(), 20);
    QList<IconExporter::Progress> expected;
    // The first report is {0, 20}, before any render is done, and the last is {20, 20}, which
    // makes 21 reports for 20 steps.
    for (qint64 completed = 0; completed <= 20; ++completed)
        expected.append({completed, 20});
    EXPECT_EQ(reports, expected);
    // The returned paths must follow the plan's order. The folder listing comes in an order of its
    // own, so it is compared sorted, with hidden entries included to reveal a leftover staging
    // folder.
    QStringList expectedPlaced;
    for (const QString &name : plan.fileNames())
        expectedPlaced.append(destination + "/" + name);
    EXPECT_EQ(placed, expectedPlaced);
    EXPECT_EQ(sorted(QDir(destination).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)),
              sorted(plan.fileNames()));
    EXPECT_EQ(snapshot(destination).at("Icon-iOS-Dark-40x40@3x.png"), FakeIctool().png);
    // Nothing may stay beside the destination either.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"out"});
}

TEST_F(IconExporterTest, RendersCarryTheExportCommandLineAndTintsOnlyForTintedRenditions) {
    useTool(FakeIctool());
    exportPlan(ExportPlan("Icon", {Rendition::dark, Rendition::tintedDark}, {ExportSize::x2}), path("out"),
               Tint(0.3, 1));
    // The two renders run at once, so they may start in either order.
    std::map<QString, QStringList> calls;
    // Taken from whichever call comes last, yet used in the expectations for both, so the test
    // also demands that the two renders share one scratch folder.
    QString scratch;
    for (const FakeProcessRunner::Call &call : runner->calls()) {
        EXPECT_EQ(call.executable, "/opt/ictool");
        scratch = QFileInfo(call.arguments.value(0)).absolutePath();
        // Argument 7 is the rendition: the icon path is 0, the output file is 3, and "--rendition"
        // is 6.
        calls[call.arguments.value(7)] = call.arguments;
    }
    // A version query would add a third entry under an empty key, so this also shows that
    // exporting doesn't ask for the version.
    ASSERT_EQ(calls.size(), 2u);
    const QStringList head = {scratch + "/Icon.icon", "--export-image", "--output-file"};
    // The x2 size is passed as 2048 pixels with the scale left at 1. The dark rendition gets no
    // tint arguments although the export was given a tint.
    EXPECT_EQ(calls["Dark"], head + QStringList({scratch + "/Dark-2048.png", "--platform", "iOS", "--rendition", "Dark",
                                                 "--width", "2048", "--height", "2048", "--scale", "1"}));
    EXPECT_EQ(calls["TintedDark"],
              head + QStringList({scratch + "/TintedDark-2048.png", "--platform", "iOS", "--rendition", "TintedDark",
                                  "--width", "2048", "--height", "2048", "--scale", "1", "--tint-color", "0.3",
                                  "--tint-strength", "1.0"}));
    EXPECT_TRUE(QFileInfo(scratch).fileName().startsWith("Vorla-"));
}

// Keeps the set-id and sticky bits as well as the permissions. The structure starts zeroed, so a
// path that can't be read gives 0 and fails a comparison with 0700.
mode_t modeOf(const QString &path) {
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

TEST_F(IconExporterTest, StagesPrivatelyOnTheFileSystemOfTheDestination) {
    // The tests' folders lie on the file system of the usual temporary folder; /dev/shm is a memory file system.
    const QString elsewhere = "/dev/shm";
    struct stat memory {};
    struct stat here {};
    // Both paths must be readable before their device numbers mean anything, hence the order of
    // the conditions. Where no second writable file system exists, only the first case runs.
    const bool haveOtherFileSystem = ::stat("/dev/shm", &memory) == 0 &&
                                     ::stat(QFile::encodeName(root.path()).constData(), &here) == 0 &&
                                     memory.st_dev != here.st_dev && QFileInfo(elsewhere).isWritable();
    // A file can be renamed into place only within one file system, so the expected parent depends
    // on where the temporary folder lies. The prefixes tell the two apart: "Vorla-" doesn't match
    // a name that begins with a dot.
    struct Case {
        const char *name;
        QByteArray temporaryFolder;
        QString stagingParent;
        QString stagingPrefix;
    };
    const QString destination = path("out");
    QDir().mkpath(destination);
    std::vector<Case> cases = {{"the temporary folder when it is on the same file system", QByteArray(),
                                QStandardPaths::writableLocation(QStandardPaths::TempLocation), "Vorla-"}};
    if (haveOtherFileSystem)
        cases.push_back({"hidden beside the files otherwise", QFile::encodeName(elsewhere), destination, ".Vorla-"});
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.temporaryFolder.isEmpty())
            qputenv("TMPDIR", c.temporaryFolder);
        QString staging;
        // The folders exist only while the export runs, so they are examined from inside the tool
        // call. The bundle lies in the scratch folder and that in the staging folder, so the
        // staging path is two levels above argument 0.
        runner = std::make_shared<FakeProcessRunner>([&](const FakeProcessRunner::Call &call, std::stop_token) {
            const QString scratch = QFileInfo(call.arguments.value(0)).absolutePath();
            staging = QFileInfo(scratch).absolutePath();
            EXPECT_EQ(modeOf(scratch), 0700u);
            EXPECT_EQ(modeOf(staging), 0700u);
            return FakeIctool()(call);
        });
        exportPlan(ExportPlan("Icon", {Rendition::dark}, {ExportSize::x1}), destination);
        // Put back before the expectations, so that the next case and later tests find the usual
        // temporary folder.
        qputenv("TMPDIR", savedTemporary);
        EXPECT_EQ(QFileInfo(staging).absolutePath(), c.stagingParent);
        EXPECT_TRUE(QFileInfo(staging).fileName().startsWith(c.stagingPrefix)) << staging.toStdString();
        EXPECT_FALSE(QFileInfo::exists(staging));
        EXPECT_EQ(QDir(destination).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"Icon-iOS-Dark-1024x1024@1x.png"});
    }
}

// The handler records when each run starts and how many are active. Sizes of 4096 pixels and more
// count as large here, so x4 falls on the large side and x2 on the small one.
TEST_F(IconExporterTest, LargeRendersRunOneAtATimeAfterTheSmallOnes) {
    std::atomic<int> running = 0;
    std::atomic<int> mostLarge = 0;
    QStringList order;
    std::mutex mutex;
    runner = std::make_shared<FakeProcessRunner>([&](const FakeProcessRunner::Call &call, std::stop_token) {
        // The count includes runs of every size. A large run that sees 1 therefore overlaps
        // neither another large run nor a small one that is still going.
        const int now = ++running;
        const QString width = call.arguments.value(call.arguments.indexOf("--width") + 1);
        if (width.toLongLong() >= 4096)
            mostLarge = std::max(mostLarge.load(), now);
        {
            // Calls may come from several threads, and a QStringList can't be appended to
            // concurrently.
            const std::lock_guard lock(mutex);
            order.append(width);
        }
        // Holds the run open for a while, so that an overlap would show in the count instead of
        // slipping by.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        --running;
        return FakeIctool()(call);
    });
    exportPlan(ExportPlan("Icon", {Rendition::default_}, {ExportSize::x10, ExportSize::x4, ExportSize::x2}),
               path("out"));
    // The plan lists x10, x4, x2. The small 2048 moves to the front, and the large ones keep the
    // plan's order behind it.
    EXPECT_EQ(order, (QStringList{"2048", "10240", "4096"}));
    EXPECT_EQ(mostLarge, 1);
    // Three renders give the reports 0 to 3.
    EXPECT_EQ(reports.size(), 4);
}

// Three files need only two tool runs, as both wallpapers are composed from rendered icons. Each
// composite is a step of its own, so the total is 2 renders + 2 composites = 4.
TEST_F(IconExporterTest, WallpaperFilesAreCompositesOfTheFrameSizeAndCountAsSteps) {
    useTool(FakeIctool());
    const ExportPlan plan("Icon", {Rendition::clearLight},
                          {ExportSize::x1, ExportSize::wallpaperSquare, ExportSize::wallpaperWide});
    const QStringList placed = exportPlan(plan, path("out"));
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(placed.size(), 3);
    EXPECT_EQ(runner->imageCalls(), 2);
    EXPECT_EQ(reports.constLast(), (IconExporter::Progress{4, 4}));
    EXPECT_EQ(QImage(placed[1]).size(), QSize(2048, 2048));
    EXPECT_EQ(QImage(placed[2]).size(), QSize(3840, 2160));
}

TEST_F(IconExporterTest, ExistingTargetsAreReplacedAndOtherFilesKept) {
    useTool(FakeIctool());
    const QString destination = path("out");
    writeFile(destination + "/Icon-iOS-Dark-1024x1024@1x.png", "old");
    // A folder with contents stands where the second picture has to go, a case that simply
    // overwriting a file wouldn't handle.
    writeFile(destination + "/Icon-iOS-Dark-1024x1024@2x.png/inside.txt", "a folder in the way");
    writeFile(destination + "/keep.txt", "mine");
    const ExportPlan plan("Icon", {Rendition::dark}, {ExportSize::x1, ExportSize::x2});
    EXPECT_EQ(IconExporter::existingFiles(plan, destination), plan.fileNames());
    exportPlan(plan, destination);
    // The @2x entry must now hold picture bytes instead of "<dir>", with no inside.txt below it.
    // The unrelated file keeps its bytes.
    const std::map<QString, QByteArray> expected = {{"Icon-iOS-Dark-1024x1024@1x.png", FakeIctool().png},
                                                    {"Icon-iOS-Dark-1024x1024@2x.png", FakeIctool().png},
                                                    {"keep.txt", "mine"}};
    EXPECT_EQ(snapshot(destination), expected);
}

TEST_F(IconExporterTest, AMissingDestinationIsMadeWithItsParents) {
    useTool(FakeIctool());
    const QString destination = path("a/b/c");
    const QStringList placed = exportPlan(ExportPlan("Icon", {Rendition::dark}, {ExportSize::x1}), destination);
    EXPECT_EQ(placed, QStringList{destination + "/Icon-iOS-Dark-1024x1024@1x.png"});
    EXPECT_EQ(snapshot(destination).size(), 1u);
    // Only the first of the new folders may appear in the root, so staging has left nothing there
    // although the destination didn't exist at the start.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"a"});
}

// The folder chosen lies on a stick. Pulled before the export begins (its mount point left an empty folder of the disk
// beneath), or swapped for another stick: nothing is made at the folder's path, neither the folders the export misses
// nor its staging folder, and the error tells the disk found there. On the stick chosen, the folders missing are made.
TEST_F(IconExporterTest, ExportsOnlyOnTheDiskTheFolderWasChosenOn) {
    useTool(FakeIctool());
    const QString stick = path("Stick");
    ASSERT_TRUE(QDir().mkpath(stick));
    // The three volumes differ in what identifies them: "another" shares the mount point but has a
    // different disk and mount id, while "beneath" is mounted at the root above, as if the stick's
    // own mount were gone.
    const Volume chosen{stick, "exfat", false, "UUID=AAAA-AAAA", Volume::Identity::known, 1};
    Volume another = chosen;
    another.disk = "UUID=BBBB-BBBB";
    another.mountId = 2;
    const Volume beneath{root.path(), "ext4", false, "UUID=0000-0000", Volume::Identity::known, 3};
    const QString destination = stick + "/Out/Icons";
    const ExportPlan plan("Icon", {Rendition::dark}, {ExportSize::x1});
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    // Staged beside the files too, where the temporary folder is on another disk.
    for (const QByteArray &temporary : {QByteArray(), QByteArray("/dev/shm")}) {
        // The chosen disk comes first and must succeed; the other two must be refused. With both
        // temporary folders that makes six exports.
        for (const Volume &there : {chosen, another, beneath}) {
            SCOPED_TRACE((temporary + " " + there.disk).toStdString());
            if (!temporary.isEmpty())
                qputenv("TMPDIR", temporary);
            const test::StandInVolumes volumes(stick, [&] { return there; });
            std::optional<DestinationMovedError> refused;
            try {
                const QStringList placed = exportPlan(plan, destination, Tint::standard(), chosen);
                EXPECT_EQ(placed, QStringList{destination + "/Icon-iOS-Dark-1024x1024@1x.png"});
            } catch (const DestinationMovedError &error) {
                refused = error;
            }
            qputenv("TMPDIR", savedTemporary);
            if (there == chosen) {
                EXPECT_FALSE(refused);
                EXPECT_EQ(snapshot(stick), (std::map<QString, QByteArray>{
                                               {"Out", "<dir>"},
                                               {"Out/Icons", "<dir>"},
                                               {"Out/Icons/Icon-iOS-Dark-1024x1024@1x.png", FakeIctool().png}}));
                // The refused passes expect an empty stick, so what the successful one made has to
                // go first.
                QDir(stick + "/Out").removeRecursively();
                continue;
            }
            ASSERT_TRUE(refused);
            // The error's volume is optional, so it is checked before it is read on the next line.
            ASSERT_TRUE(refused->there());
            EXPECT_EQ(refused->there()->disk, there.disk);
            EXPECT_TRUE(snapshot(stick).empty()) << "made at the path of a disk not chosen";
        }
    }
}

// A status of 0 isn't enough: the export also fails when the picture is absent or cut in half, and
// the error then carries status 0 with the tool's message. The old file must survive, so a picture
// has to be checked before it replaces anything.
TEST_F(IconExporterTest, ToolOutputThatIsNotAWholePngFailsAndLeavesTheDestinationAsItWas) {
    const QByteArray png = FakeIctool().png;
    struct Case {
        const char *name;
        QByteArray png;
        qint32 status;
    };
    const Case cases[] = {
        {"status 0 without output", {}, 0},
        {"non-zero status", png, 3},
        {"truncated", png.first(png.size() / 2), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeIctool tool;
        tool.png = c.png;
        tool.imageStatus = c.status;
        tool.imageMessages = "bad artwork";
        useTool(tool);
        // Each case has a folder of its own, so one can't affect the snapshot of the next.
        const QString destination = path(c.name);
        writeFile(destination + "/Icon-iOS-Dark-1024x1024@1x.png", "old");
        const std::map<QString, QByteArray> before = snapshot(destination);
        try {
            exportPlan(ExportPlan("Icon", {Rendition::dark}, {ExportSize::x1}), destination);
            ADD_FAILURE() << "exported";
        } catch (const RenderingError &error) {
            EXPECT_EQ(error, RenderingError::toolFailed(RenderingError::Tool::ictool, c.status, "bad artwork"));
        }
        EXPECT_EQ(snapshot(destination), before);
    }
}

TEST_F(IconExporterTest, AnUnwritableBundleFailsBeforeAnyRender) {
    useTool(FakeIctool());
    // The slash makes this asset name unusable as a file name. The exporter is called directly
    // because the fixture's helper passes the shared bundle.
    const IconBundle broken(IconDocument::untitled(), {{"a/b.svg", "x"}}, {});
    const QString destination = path("out");
    try {
        IconExporter("/opt/ictool", runner)
            .exportIcon(broken, ExportPlan("Icon", {Rendition::dark}, {ExportSize::x1}), Tint::standard(),
                        ExportBackdrop::black(), destination, [](const IconExporter::Progress &) {});
        ADD_FAILURE() << "exported";
    } catch (const RenderingError &error) {
        EXPECT_EQ(error.errorCase(), RenderingError::Case::bundle);
    }
    EXPECT_EQ(runner->imageCalls(), 0);
    // Not even the destination folder may have been made when the bundle fails.
    EXPECT_TRUE(QDir(root.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// A disk that refuses an export's file names is said to, as a save or a move says it, never "No such file or
// directory"; nothing is left on it. Every disk refuses a name longer than it stores; exFAT (a real stick, made only
// as root) refuses names holding "?".
TEST_F(IconExporterTest, AFileNameTheDiskRefusesIsSaidToBeOneAndNothingIsLeft) {
    useTool(FakeIctool());
    const QString tooLong = "The name is too long for this disk.";
    const QString refusedCharacters =
        "The name can't be used on this disk, which doesn't allow \" * : < > ? \\ | in names";
    // The destination is a folder that doesn't exist yet, so equal snapshots show that neither it
    // nor a staging folder remains after the refusal.
    const auto expectRefused = [&](const QString &iconName, const QString &folder, const QString &text) {
        // Shortened because one of the names has 300 characters.
        SCOPED_TRACE(iconName.left(20).toStdString());
        const std::map<QString, QByteArray> before = snapshot(folder);
        try {
            exportPlan(ExportPlan(iconName, {Rendition::dark}, {ExportSize::x1}), folder + "/Exports");
            ADD_FAILURE() << "exported";
        } catch (const RenderingError &error) {
            EXPECT_EQ(error.errorCase(), RenderingError::Case::fileSystem);
            EXPECT_EQ(error.text(), text);
        }
        EXPECT_EQ(snapshot(folder), before);
    };
    ASSERT_TRUE(QDir().mkpath(path("disk")));
    // Linux file systems commonly store names of up to 255 bytes, and the icon name alone exceeds
    // that before the size and extension are added.
    expectRefused(QString(300, u'a'), path("disk"), tooLong);

    test::ScratchDisk stick(test::ScratchDisk::Kind::exfatFuse);
    // Skipping leaves the test here, after the check on the ordinary disk has already run.
    if (stick.unavailable())
        GTEST_SKIP() << stick.unavailable()->toStdString();
    expectRefused("Why?", stick.mountPoint(), refusedCharacters);
    expectRefused(QString(300, u'a'), stick.mountPoint(), tooLong);
}

// A number is free only if none of the plan's files exists under it, so one occupied name rules it
// out for the whole plan. The search starts at 2, even in an empty folder.
TEST_F(IconExporterTest, KeepingBothFindsTheFirstFreeCopyNumber) {
    const ExportPlan plan("Icon", {Rendition::dark}, {ExportSize::x1, ExportSize::x2});
    const QString folder = path("out");
    QDir().mkpath(folder);
    EXPECT_EQ(IconExporter::keepingBoth(plan, folder).copyNumber(), 2);
    // With "@2x 2.png" taken, 2 is ruled out although "@1x 2.png" is free, which gives 3. The
    // folder named "@1x 3.png" then rules out 3 in the same way.
    writeFile(folder + "/Icon-iOS-Dark-1024x1024@2x 2.png", "x");
    EXPECT_EQ(IconExporter::keepingBoth(plan, folder).copyNumber(), 3);
    writeFile(folder + "/Icon-iOS-Dark-1024x1024@1x 3.png/inside", "a folder counts too");
    EXPECT_EQ(IconExporter::keepingBoth(plan, folder).copyNumber(), 4);
    // The number is kept apart from the icon name, which stays as it was.
    EXPECT_EQ(IconExporter::keepingBoth(plan, folder).iconName(), "Icon");
}

TEST_F(IconExporterTest, ExistingFilesKeepThePlanOrderAndCountFoldersAndLinks) {
    const ExportPlan plan("Icon", {Rendition::default_, Rendition::dark}, {ExportSize::x1});
    const QString folder = path("out");
    writeFile(folder + "/Icon-iOS-Dark-1024x1024@1x.png", "x");
    writeFile(folder + "/unrelated.png", "x");
    EXPECT_EQ(IconExporter::existingFiles(plan, folder), QStringList{"Icon-iOS-Dark-1024x1024@1x.png"});
    // This one is made second but comes first in the plan, so the expectation below fails if names
    // are returned in order of creation.
    QDir().mkpath(folder + "/Icon-iOS-Default-1024x1024@1x.png");
    EXPECT_EQ(IconExporter::existingFiles(plan, folder), plan.fileNames());
    // The link's target doesn't exist. QFileInfo::exists follows links and would say no here, yet
    // the name is taken and has to be reported.
    QFile::link(folder + "/nowhere", folder + "/Icon-iOS-Default-1024x1024@1x 2.png");
    ExportPlan copy = plan;
    // With copy number 2 only the numbered names are looked for, so the two unnumbered entries
    // made above are left out.
    copy.setCopyNumber(2);
    EXPECT_EQ(IconExporter::existingFiles(copy, folder), QStringList{"Icon-iOS-Default-1024x1024@1x 2.png"});
}

// A path that exists is returned unchanged; otherwise its parents are tried in turn. The root is
// its own answer, which ends the walk even when no named folder on the way exists.
TEST_F(IconExporterTest, NearestExistingWalksUpToTheRoot) {
    struct Case {
        QString path;
        QString expected;
    };
    const Case cases[] = {
        {path("a/b/c"), root.path()},
        {root.path(), root.path()},
        {"/no-such-folder-of-vorla/x/y", "/"},
        {"/", "/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(IconExporter::nearestExisting(c.path), c.expected);
    }
}

} // namespace
} // namespace vorla
