#include "App/Export/ExportFolders.h"
#include "App/Shell/DocumentController.h"
#include "App/Window/DocumentFileActions.h"
#include "App/Window/DocumentRename.h"
#include "App/Window/WindowState.h"
#include "Editor/EditorCommand.h"
#include "Editor/Operations/Deletion.h"
#include "Editor/Operations/Insertion.h"
#include "Editor/Operations/PaintEditing.h"
#include "Editor/Operations/Renaming.h"
#include "Editor/Operations/Transform.h"
#include "Platform/FileName.h"
#include "Platform/FileTree.h"
#include "Shell/FakeDocumentDialogs.h"
#include "Support/FixtureCopy.h"
#include "Support/ManualTimers.h"
#include "Support/NativeTree.h"
#include "Support/OwnMountNamespace.h"
#include "Support/ScratchDisk.h"
#include "Support/StandInVolumes.h"
#include "Support/StuckDisk.h"
#include "Support/StuckDiskWork.h"
#include "Support/StuckSaveDisk.h"
#include "Support/SwappedSticks.h"
#include "Support/TestPaths.h"
#include "Support/WindowThreadDisks.h"
#include "WindowFixtures.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace vorla::test {
namespace {

// A document opened from a copy of a real bundle, in a window state with file actions whose alerts are recorded.
struct Fixture {
    struct Alerts : WindowAlerts {
        QStringList &shown;
        QList<bool> &answers;
        Alerts(QStringList &shown, QList<bool> &answers) : shown(shown), answers(answers) {}
        void showError(const QString &message, const QString &details) override {
            shown.append(message + QStringLiteral(" | ") + details);
        }
        void ask(const Question &question, std::function<void(bool)> answer) override {
            shown.append(question.message + QStringLiteral(" | ") + question.informativeText + QStringLiteral(" | ") +
                         question.action);
            answer(!answers.isEmpty() && answers.takeFirst());
        }
    };

    QTemporaryDir folder;
    QString path;
    std::unique_ptr<AppServices> services = servicesWithoutTools();
    FakeDocumentDialogs::Script script;
    DocumentController controller{services.get(), std::make_unique<FakeDocumentDialogs>(script)};
    QStringList alerts;
    QList<bool> answers;
    IconFileDocument *document = nullptr;
    std::unique_ptr<WindowState> state;
    std::unique_ptr<DocumentFileActions> actions;

    // A saved document is a copy of a real bundle under the name's bytes, in the temporary folder or `where`; opened
    // through a symbolic link at `link` to it, where one is given.
    explicit Fixture(bool saved = true, const QByteArray &name = "Health.icon", const QString &where = QString(),
                     const QString &link = QString()) {
        if (saved) {
            const QString parent = where.isEmpty() ? folder.path() : where;
            const QString plain = parent + "/healthtrends";
            copyFixtureFolder(realIconsPath("healthtrends"), plain);
            const QByteArray native = QFile::encodeName(parent) + '/' + name;
            ::rename(QFile::encodeName(plain).constData(), native.constData());
            path = FileName::decode(native);
            if (!link.isEmpty() && QFile::link(path, link))
                path = link;
            document = controller.openDocument(path);
        } else {
            document = controller.newDocument();
        }
        // A bundle that did not open leaves the test to say so.
        if (!document)
            return;
        state = std::make_unique<WindowState>(document, services.get(), nullptr, std::make_unique<FakeTimer>());
        actions = std::make_unique<DocumentFileActions>(*state, &controller, std::make_unique<Alerts>(alerts, answers));
    }

    void rename(const QString &typed) {
        QSignalSpy finished(actions.get(), &DocumentFileActions::renameFinished);
        actions->rename(typed);
        if (finished.isEmpty())
            finished.wait();
    }
    QString message() const { return state->message() ? state->message()->text : QString(); }
};

TEST(DocumentFileActions, RenamingMovesTheBundleAndItsExportFolder) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    Fixture fixture;
    ASSERT_TRUE(fixture.document);
    fixture.services->settings()->setExportFolders(ExportFolders{{{fixture.path, QStringLiteral("/out")}}}.rawValue());
    fixture.rename(QStringLiteral(" Health Two.icon "));
    const QString moved = fixture.folder.filePath("Health Two.icon");
    EXPECT_EQ(fixture.document->path(), moved);
    EXPECT_TRUE(QFileInfo(moved + "/icon.json").exists());
    EXPECT_FALSE(QFileInfo::exists(fixture.path));
    const ExportFolders folders = ExportFolders::fromRawValue(fixture.services->settings()->exportFolders());
    EXPECT_EQ(folders.folder(moved), "/out");
    EXPECT_FALSE(folders.folder(fixture.path));
    EXPECT_EQ(fixture.state->iconName(), "Health Two");
}

// Move To, from the title's menu or the File menu, takes the export folder remembered for the bundle along, as a
// rename does.
TEST(DocumentFileActions, MovingTheBundleKeepsItsExportFolder) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    Fixture fixture;
    ASSERT_TRUE(fixture.document);
    fixture.services->settings()->setExportFolders(ExportFolders{{{fixture.path, QStringLiteral("/out")}}}.rawValue());
    ASSERT_TRUE(QDir().mkpath(fixture.folder.filePath("Elsewhere")));
    fixture.script.folders = {fixture.folder.filePath("Elsewhere")};
    ASSERT_TRUE(fixture.controller.moveTo(fixture.document));
    const QString moved = fixture.folder.filePath("Elsewhere/Health.icon");
    ASSERT_EQ(fixture.document->path(), moved);
    const ExportFolders folders = ExportFolders::fromRawValue(fixture.services->settings()->exportFolders());
    EXPECT_EQ(folders.folder(moved), "/out");
    EXPECT_FALSE(folders.folder(fixture.path));
}

// The stick a document was read from is pulled and another (its own identity, holding another bundle of that name
// and a file of its own) is mounted in its place: a rename, Move To and the Trash, from the title's menu or the File
// menu, ask the question a save asks, and on Cancel leave that stick as it is; Save As… takes the document elsewhere.
// Where only the name of the device tells the stick and it was mounted again, it may be another, and is asked about in
// words that say so.
TEST(DocumentFileActions, RenameMoveAndTrashWithAnotherDiskInTheBundlesPlaceAskAndTouchNothingUnasked) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    QTemporaryDir root;
    const QString stick = root.filePath("Stick");
    const QString dest = root.filePath("Dest");
    ASSERT_TRUE(QDir().mkpath(stick) && QDir().mkpath(dest));
    QByteArray disk;
    quint64 mount = 1;
    const StandInVolumes disks(
        stick, [&] { return Volume{stick, "fuseblk", false, disk, Volume::identityOf(disk, "fuseblk"), mount}; });
    using Certainty = DocumentDialogs::AnotherDisk;
    using Choice = DocumentDialogs::MissingBundleChoice;
    const struct {
        const char *what;
        QByteArray diskBefore, diskAfter;
        Certainty asked;
    } sticks[] = {
        {"another stick", "UUID=1A2B-3C4D", "UUID=5E6F-7A8B", Certainty::certainly},
        {"a stick known by its device's name, mounted again", "/dev/sdb1", "/dev/sdb1", Certainty::perhaps},
    };
    // Save As… proposes the name the user typed for a rename, else the document's own.
    const struct {
        const char *what;
        std::function<void(Fixture &)> act;
        const char *proposed;
    } actions[] = {
        {"Rename…", [](Fixture &fixture) { fixture.rename(QStringLiteral("Renamed")); }, "Renamed.icon"},
        {"Move To…",
         [&dest](Fixture &fixture) {
             fixture.script.folders = {dest};
             EXPECT_FALSE(fixture.controller.moveTo(fixture.document));
         },
         "Emblem.icon"},
        {"Move to Trash…",
         [](Fixture &fixture) {
             fixture.answers = {true};
             fixture.actions->trash();
         },
         "Emblem.icon"},
    };
    for (const auto &row : sticks)
        for (const auto &action : actions)
            for (const Choice choice : {Choice::cancel, Choice::saveAs}) {
                SCOPED_TRACE(std::string(row.what) + ", " + action.what +
                             (choice == Choice::saveAs ? ", Save As…" : ", Cancel"));
                FileTree::remove(stick + "/Emblem.icon");
                disk = row.diskBefore;
                mount = 1;
                Fixture fixture(true, "Emblem.icon", stick);
                ASSERT_TRUE(fixture.document) << fixture.script.alerts.join('\n').toStdString();
                const QString path = stick + "/Emblem.icon";
                fixture.document->noteChangeWithoutUndo();
                // Stick A goes; stick B comes in its place.
                disk = row.diskAfter;
                mount = 2;
                FileTree::remove(path);
                copyFixtureFolder(realIconsPath("emblem"), path);
                QFile notes(path + "/Notes.txt");
                ASSERT_TRUE(notes.open(QIODevice::WriteOnly) && notes.write("B's own") == 7);
                notes.close();
                const std::map<QString, QByteArray> before = filesUnder(stick);
                const QString elsewhere = root.filePath("Elsewhere.icon");
                FileTree::remove(elsewhere);
                fixture.script.anotherDiskChoices = {choice};
                fixture.script.saveLocations = {elsewhere};
                const QPointer<IconFileDocument> document = fixture.document;

                action.act(fixture);

                EXPECT_EQ(fixture.script.anotherDiskQuestions, QStringList{"Emblem"});
                EXPECT_EQ(fixture.script.anotherDiskCertainties, QList<Certainty>{row.asked});
                EXPECT_EQ(filesUnder(stick), before);
                EXPECT_TRUE(filesUnder(dest).empty());
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                ASSERT_TRUE(document);
                if (choice == Choice::saveAs) {
                    EXPECT_EQ(fixture.script.proposedNames, QStringList{action.proposed});
                    EXPECT_EQ(document->path(), elsewhere);
                    EXPECT_FALSE(document->isModified());
                } else {
                    EXPECT_EQ(document->path(), path);
                    EXPECT_TRUE(document->isModified());
                }
                EXPECT_TRUE(fixture.script.alerts.isEmpty()) << fixture.script.alerts.join('\n').toStdString();
                document->markSaved();
            }
}

// The files of a tree, by name, for a failure message.
QString namesOf(const std::map<QString, QByteArray> &files) {
    QStringList names;
    for (const auto &[name, bytes] : files)
        names.append(name);
    return names.join(", ");
}

// An action on the document's bundle, from the title's menu or the File menu, in a temporary folder `root` holding the
// stick, and where the entry it acts on may be once acted on, relative to the folder it was in then; or in the Trash.
struct FileAction {
    const char *what;
    std::function<void(Fixture &fixture, const QString &root)> act;
    QStringList landed;
};

// Rename…, Move To… a folder beside the stick and Move to Trash… of the entry `name`.
QList<FileAction> renameMoveAndTrash(const QString &name) {
    return {
        {"Rename…",
         [](Fixture &fixture, const QString &) { fixture.rename(QStringLiteral("Renamed")); },
         {"Renamed.icon"}},
        {"Move To…",
         [](Fixture &fixture, const QString &root) {
             fixture.script.folders = {root + "/Dest"};
             fixture.controller.moveTo(fixture.document);
         },
         {"../Dest/" + name}},
        {"Move to Trash…",
         [](Fixture &fixture, const QString &) {
             fixture.answers = {true};
             fixture.actions->trash();
         },
         {}},
    };
}

// Stick A, which the document's bundle was read from, is swapped for stick B, holding another bundle of that name with
// a file of its own, at each moment an action on the bundle asks about a disk: before it looks, between its look and
// its act, and after (SwappedSticks). Nothing on B is ever touched or read as the document's; A's bundle is acted on
// whole or not at all, wherever A then is.
TEST(DocumentFileActions, AStickSwappedAtAnyMomentOfAnActionIsNeverTouched) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString trashFolder = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash";
    const QString trash = trashFolder + "/files";
    const QList<FileAction> actions =
        renameMoveAndTrash("Emblem.icon") +
        QList<FileAction>{
            {"Move To… a folder on its stick",
             [](Fixture &fixture, const QString &root) {
                 fixture.script.folders = {root + "/Stick/Folder"};
                 fixture.controller.moveTo(fixture.document);
             },
             {"Folder/Emblem.icon"}},
            {"Save",
             [](Fixture &fixture, const QString &) {
                 fixture.document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
                 fixture.controller.save(fixture.document);
             },
             {}},
            {"Revert to Saved",
             [](Fixture &fixture, const QString &) {
                 fixture.document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
                 fixture.script.revertAnswers = {true};
                 fixture.controller.revert(fixture.document);
             },
             {}},
        };
    for (const auto &action : actions) {
        // Each moment the action asks about a disk, found by a first run that swaps nothing.
        int moments = 0;
        for (int swapAt = 0; swapAt <= moments; ++swapAt) {
            SCOPED_TRACE(std::string(action.what) + ", swapped at question " + std::to_string(swapAt));
            QTemporaryDir root;
            const QString place = root.filePath("Stick");
            const QString prepared = root.filePath("Stick-B");
            ASSERT_TRUE(QDir().mkpath(place + "/Folder") && QDir().mkpath(prepared + "/Folder") &&
                        QDir().mkpath(root.filePath("Dest")));
            copyFixtureFolder(realIconsPath("emblem"), prepared + "/Emblem.icon");
            QFile own(prepared + "/Emblem.icon/README-B.txt");
            ASSERT_TRUE(own.open(QIODevice::WriteOnly) && own.write("B's own") == 7);
            own.close();
            const std::map<QString, QByteArray> theOther = filesUnder(prepared);
            const IconDocument readFromB = IconFileDocument::read(prepared + "/Emblem.icon").bundle().document;
            QDir(trashFolder).removeRecursively();

            Fixture fixture(true, "Emblem.icon", place);
            ASSERT_TRUE(fixture.document);
            const std::map<QString, QByteArray> bundleA = filesUnder(place + "/Emblem.icon");
            const SwappedSticks sticks(place, prepared, swapAt);
            fixture.document->setFolderVolume(sticks.a());
            const QPointer<IconFileDocument> document = fixture.document;

            action.act(fixture, root.path());
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return !fixture.controller.isSaving() && !fixture.controller.isMoving(document) &&
                           !fixture.controller.isReverting(document);
                },
                20000));
            if (swapAt == 0) {
                moments = sticks.asked();
                ASSERT_GT(moments, 0) << "the action asked about no disk";
            }

            if (sticks.swapped()) {
                EXPECT_TRUE(filesUnder(place) == theOther)
                    << "B's bundle was touched; it holds: " << namesOf(filesUnder(place)).toStdString();
            }
            if (document) {
                EXPECT_NE(document->editor().bundle().document, readFromB) << "B's bundle was read as the document's";
            }
            // A's files, acted on or not, are whole in one place.
            const QString a = sticks.swapped() ? sticks.aside() : place;
            QStringList whole;
            for (const QString &where : QStringList{"Emblem.icon"} + action.landed)
                if (QFileInfo::exists(a + '/' + where + "/icon.json"))
                    whole.append(where);
            if (QFileInfo::exists(trash + "/Emblem.icon/icon.json"))
                whole.append("the Trash");
            ASSERT_EQ(whole.size(), 1) << whole.join(", ").toStdString();
            std::map<QString, QByteArray> found =
                filesUnder(whole[0] == "the Trash" ? trash + "/Emblem.icon" : a + '/' + whole[0]);
            found.erase("icon.json");
            std::map<QString, QByteArray> expected = bundleA;
            expected.erase("icon.json");
            EXPECT_TRUE(found == expected) << "A's bundle holds " << namesOf(found).toStdString();
            if (document)
                document->markSaved();
        }
    }
}

// A document opened through a symbolic link on stick A, its bundle on another disk: Rename…, Move To… and Move to
// Trash… act on the link, in its folder on A. Stick B, holding an item of the link's name with a file of its own, is
// swapped in at A's folder before the action or at each moment it asks about a disk: nothing on B is ever touched, and
// A's link is acted on whole or not at all, still leading to the bundle, which stays where it is.
TEST(DocumentFileActions, AStickSwappedAtTheFolderOfTheDocumentsLinkIsNeverTouched) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString trashFolder = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash";
    const QString trash = trashFolder + "/files";
    const QList<FileAction> actions = renameMoveAndTrash("Link.icon");
    for (const auto &action : actions) {
        // Swapped before the action (-1), then at each moment the action asks about a disk, found by a run that swaps
        // nothing.
        int moments = 0;
        for (int swapAt = -1; swapAt <= moments; ++swapAt) {
            SCOPED_TRACE(std::string(action.what) + ", swapped at question " + std::to_string(swapAt));
            QTemporaryDir root;
            const QString place = root.filePath("Stick");
            const QString prepared = root.filePath("Stick-B");
            const QString real = root.filePath("Real");
            ASSERT_TRUE(QDir().mkpath(place) && QDir().mkpath(real) && QDir().mkpath(root.filePath("Dest")));
            copyFixtureFolder(realIconsPath("emblem"), prepared + "/Link.icon");
            QFile own(prepared + "/Link.icon/README-B.txt");
            ASSERT_TRUE(own.open(QIODevice::WriteOnly) && own.write("B's own") == 7);
            own.close();
            const std::map<QString, QByteArray> theOther = filesUnder(prepared);
            QDir(trashFolder).removeRecursively();

            Fixture fixture(true, "Emblem.icon", real, place + "/Link.icon");
            ASSERT_TRUE(fixture.document) << fixture.script.alerts.join('\n').toStdString();
            const QString bundle = real + "/Emblem.icon";
            const std::map<QString, QByteArray> bundleFiles = filesUnder(bundle);
            SwappedSticks sticks(place, prepared, std::max(swapAt, 0));
            fixture.document->setLinkFolderVolume(sticks.a());
            if (swapAt < 0)
                sticks.swap();
            const QPointer<IconFileDocument> document = fixture.document;

            action.act(fixture, root.path());
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !fixture.controller.isSaving() && !fixture.controller.isMoving(document); }, 20000));
            if (swapAt == 0) {
                moments = sticks.asked();
                ASSERT_GT(moments, 0) << "the action asked about no disk of the link's folder";
            }

            if (sticks.swapped()) {
                EXPECT_TRUE(filesUnder(place) == theOther)
                    << "B's item was touched; it holds: " << namesOf(filesUnder(place)).toStdString();
            }
            // A's link, acted on or not, is in one place, still leading to the bundle.
            const QString a = sticks.swapped() ? sticks.aside() : place;
            QStringList links;
            for (const QString &where : QStringList{"Link.icon"} + action.landed)
                if (QFileInfo(a + '/' + where).isSymLink())
                    links.append(a + '/' + where);
            if (QFileInfo(trash + "/Link.icon").isSymLink())
                links.append(trash + "/Link.icon");
            ASSERT_EQ(links.size(), 1) << links.join(", ").toStdString();
            EXPECT_EQ(QFileInfo(links[0]).symLinkTarget(), bundle);
            EXPECT_TRUE(filesUnder(bundle) == bundleFiles) << "the bundle the link leads to changed";
            if (document)
                document->markSaved();
        }
    }
}

// A bundle whose name is not UTF-8 is renamed by its own bytes.
TEST(DocumentFileActions, RenamingABundleWhoseNameIsNotUtf8MovesIt) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    Fixture fixture(true, "caf\xe9.icon");
    ASSERT_TRUE(fixture.document) << fixture.script.alerts.join('\n').toStdString();
    fixture.rename(QStringLiteral("Renamed"));
    EXPECT_TRUE(fixture.alerts.isEmpty()) << fixture.alerts.join('\n').toStdString();
    const QString moved = fixture.folder.filePath("Renamed.icon");
    EXPECT_EQ(fixture.document->path(), moved);
    EXPECT_EQ(QDir(fixture.folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Renamed.icon"});
    EXPECT_TRUE(QFileInfo(moved + "/icon.json").isFile());
}

TEST(DocumentFileActions, NameProblemsGoToTheBannerAndLeaveTheFile) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    Fixture fixture;
    ASSERT_TRUE(QDir().mkpath(fixture.folder.filePath("Taken.icon")));
    fixture.actions->rename(QStringLiteral("one/two"));
    EXPECT_EQ(fixture.message(), "A name can't hold “/” or “:”, or start with a dot.");
    fixture.actions->rename(QStringLiteral("Logo\nDraft"));
    EXPECT_EQ(fixture.message(), "A name can't hold a line break, a tab or another control character.");
    fixture.rename(QStringLiteral("Taken"));
    EXPECT_EQ(fixture.message(), "“Taken.icon” is already in this folder. Choose another name.");
    EXPECT_EQ(fixture.document->path(), fixture.path);
    EXPECT_TRUE(QFileInfo(fixture.path).isDir());
    fixture.rename(QString(300, u'x'));
    EXPECT_EQ(fixture.alerts, QStringList{"The document could not be renamed. | The name is too long for this disk."});
    EXPECT_EQ(fixture.document->path(), fixture.path);
}

// A disk whose program empties a folder it renames (fusefat) is never asked to rename the bundle, and the refusal
// says why in the editor's words, as a save's refusal there does.
TEST(DocumentFileActions, ARenameOnADiskThatEmptiesTheFoldersItRenamesIsRefusedInWords) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    QTemporaryDir root;
    const QString stick = root.filePath("Stick");
    ASSERT_TRUE(QDir().mkpath(stick));
    const StandInVolumes disks(stick, StandInVolumes::ofType("fuse.fusefat"));
    Fixture fixture(true, "Health.icon", stick);
    ASSERT_TRUE(fixture.document) << fixture.script.alerts.join('\n').toStdString();
    const std::map<QString, QByteArray> before = filesUnder(stick);
    fixture.rename(QStringLiteral("Renamed"));
    EXPECT_EQ(fixture.alerts, QStringList{"The document could not be renamed. | Its disk's program (fusefat) empties a "
                                          "folder it renames, so it keeps its name."});
    EXPECT_EQ(fixture.document->path(), fixture.path);
    EXPECT_EQ(filesUnder(stick), before);
}

// Where the disk keeps case apart (the temporary folder's), a name alike but for case may be another item's.
TEST(DocumentFileActions, RenamingByCaseWhereTheDiskKeepsCaseApartMovesTheBundleUnlessTheNameIsTaken) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    Fixture fixture;
    ASSERT_TRUE(fixture.document);
    if (QFileInfo::exists(fixture.folder.filePath("HEALTH.icon")))
        GTEST_SKIP() << "the temporary folder's disk ignores case";
    ASSERT_TRUE(QDir().mkpath(fixture.folder.filePath("HEALTH.icon")));
    fixture.rename(QStringLiteral("HEALTH"));
    EXPECT_EQ(fixture.message(), "“HEALTH.icon” is already in this folder. Choose another name.");
    EXPECT_EQ(fixture.document->path(), fixture.path);
    fixture.rename(QStringLiteral("health"));
    EXPECT_EQ(fixture.document->path(), fixture.folder.filePath("health.icon"));
    EXPECT_EQ(QDir(fixture.folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"HEALTH.icon", "health.icon"}));
    EXPECT_TRUE(fixture.alerts.isEmpty()) << fixture.alerts.join('\n').toStdString();
}

// exFAT ignores case, and its FUSE driver gives each spelling an inode number of its own: the bundle's own name spelled
// otherwise is no other item, and another's name in any spelling is.
TEST(DocumentFileActions, RenamingByCaseOnADiskThatIgnoresCaseRenamesTheBundle) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    ScratchDisk disk(ScratchDisk::Kind::exfatFuse);
    if (disk.unavailable())
        GTEST_SKIP() << "no exFAT disk: " << disk.unavailable()->toStdString();
    Fixture fixture(true, "robot.icon", disk.mountPoint());
    ASSERT_TRUE(fixture.document) << fixture.script.alerts.join('\n').toStdString();
    ASSERT_TRUE(QDir().mkpath(disk.path("other.icon")));
    fixture.rename(QStringLiteral("Robot"));
    EXPECT_EQ(fixture.message(), QString());
    EXPECT_TRUE(fixture.alerts.isEmpty()) << fixture.alerts.join('\n').toStdString();
    EXPECT_EQ(fixture.document->path(), disk.path("Robot.icon"));
    EXPECT_EQ(QDir(disk.mountPoint()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"Robot.icon", "other.icon"}));
    EXPECT_TRUE(QFileInfo(disk.path("Robot.icon/icon.json")).isFile());

    fixture.rename(QStringLiteral("OTHER"));
    EXPECT_EQ(fixture.message(), "“OTHER.icon” is already in this folder. Choose another name.");
    EXPECT_EQ(fixture.document->path(), disk.path("Robot.icon"));

    // The disk refuses the name itself, which the system tells only as "No such file or directory".
    fixture.rename(QStringLiteral("What?"));
    EXPECT_EQ(fixture.alerts, QStringList{"The document could not be renamed. | The name can't be used on this disk, "
                                          "which doesn't allow \" * : < > ? \\ | in names"});
    EXPECT_EQ(fixture.document->path(), disk.path("Robot.icon"));
    EXPECT_EQ(QDir(disk.mountPoint()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"Robot.icon", "other.icon"}));
}

namespace {
constexpr char silentNeighbourVariable[] = "VORLA_SILENT_NEIGHBOUR_TEST_INSIDE";
} // namespace

// Run by the test below in a mount namespace of its own, where no other process or test sees its disk.
TEST(SilentNeighbour, InsideItsOwnMountNamespaceABundleBesideItOpensSavesAndIsRenamedAsUsual) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    if (qEnvironmentVariable(silentNeighbourVariable).isEmpty())
        GTEST_SKIP() << "run in a mount namespace of its own by SilentNeighbour.NeverHoldsUpABundleBesideIt";
    ScratchDisk disk(ScratchDisk::Kind::exfatFuse);
    if (disk.unavailable())
        GTEST_SKIP() << disk.unavailable()->toStdString();
    // The disk is mounted in the folder that holds the bundle's folder, as a share at ~/NAS beside ~/Icons.
    const QString icons = QFileInfo(disk.mountPoint()).path() + "/Icons";
    ASSERT_TRUE(QDir().mkpath(icons));
    const std::optional<pid_t> daemon =
        OwnMountNamespace::daemonToldOutside(disk.mountPoint(), silentNeighbourVariable);
    ASSERT_TRUE(daemon);
    const StoppedDaemon stopped(*daemon);
    // The kernel answers for a FUSE disk's entries from what it holds of them for a second after they were asked.
    QTest::qWait(1500);

    QElapsedTimer clock;
    clock.start();
    Fixture fixture(true, "Mine.icon", icons);
    ASSERT_TRUE(fixture.document) << "the open waited for the disk beside it";
    fixture.document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
    EXPECT_TRUE(fixture.controller.save(fixture.document));
    fixture.script.saveLocations = {icons + "/Copy.icon"};
    EXPECT_TRUE(fixture.controller.saveAs(fixture.document));
    EXPECT_EQ(fixture.document->path(), icons + "/Copy.icon");
    fixture.rename(QStringLiteral("Renamed"));
    EXPECT_EQ(fixture.document->path(), icons + "/Renamed.icon");
    EXPECT_TRUE(QFileInfo(icons + "/Renamed.icon/icon.json").isFile());
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(fixture.script.openingNotices.isEmpty());
    EXPECT_EQ(fixture.message(), QString());
    EXPECT_TRUE(fixture.alerts.isEmpty()) << fixture.alerts.join('\n').toStdString();
    EXPECT_TRUE(fixture.script.alerts.isEmpty()) << fixture.script.alerts.join('\n').toStdString();
}

// A real exFAT stick through FUSE whose daemon is stopped, mounted beside the folder of a bundle: the bundle opens,
// saves, saves as and is renamed as usual, its disk's folders read by their names alone. In a mount namespace of its
// own (root only); the daemon is always let go and the run bounded.
TEST(SilentNeighbour, NeverHoldsUpABundleBesideIt) {
    const OwnMountNamespace::Run run =
        OwnMountNamespace::run("SilentNeighbour.InsideItsOwnMountNamespaceABundleBesideItOpensSavesAndIsRenamedAsUsual",
                               silentNeighbourVariable);
    if (run.unavailable)
        GTEST_SKIP() << run.unavailable->toStdString();
    ASSERT_TRUE(run.finished) << "the editor waited for the stopped disk:\n" << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
}

// A rename whose disk does not answer says so after a moment, on a thread that quitting does not wait for; the title
// keeps the name on the disk, and when the disk answers, the window tells what became of the rename there.
TEST(DocumentFileActions, ARenameWhoseDiskDoesNotAnswerSaysSoAndTheWindowFollowsWhatBecomesOfIt) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    ManualTimers timers;
    Fixture fixture;
    ASSERT_TRUE(fixture.document) << fixture.script.alerts.join('\n').toStdString();
    ASSERT_TRUE(QDir().mkpath(fixture.folder.filePath("Taken.icon")));
    const QString tooLong(300, u'x');
    const struct {
        QString typed;
        QString name;
        QString message;
        QStringList alerts;
    } cases[] = {
        {QStringLiteral("Taken"),
         QStringLiteral("Health"),
         QStringLiteral("“Taken.icon” is already in this folder. Choose another name."),
         {}},
        {tooLong,
         QStringLiteral("Health"),
         QString(),
         {QStringLiteral("The document could not be renamed. | The name is too long for this disk.")}},
        {QStringLiteral("Later"), QStringLiteral("Later"), QString(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.left(20).toStdString());
        fixture.alerts.clear();
        if (fixture.state->message())
            fixture.state->clearMessage(*fixture.state->message());
        QSignalSpy finished(fixture.actions.get(), &DocumentFileActions::renameFinished);
        const QString waiting = QStringLiteral("Renaming “Health” to “%1”… its disk is not answering.").arg(c.typed);
        {
            // Work of the surroundings (the tool's search) ends first: then whatever runs on the pool is the disk's.
            ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
            StuckDiskWork stuck(fixture.folder.path());
            fixture.actions->rename(c.typed);
            ASSERT_TRUE(stuck.waitsFor(1));
            EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);
            timers.advance(int(DiskProbe::moment.count()) - 1);
            EXPECT_EQ(fixture.message(), QString()) << "a disk has a moment to answer";
            timers.advance(1);
            EXPECT_EQ(fixture.message(), waiting);
            EXPECT_EQ(fixture.state->iconName(), "Health");
            EXPECT_EQ(fixture.document->path(), fixture.path);
            // Another rename meanwhile is refused in the same words.
            fixture.actions->rename(QStringLiteral("Other"));
            EXPECT_EQ(fixture.message(), waiting);
            EXPECT_TRUE(finished.isEmpty());
        }
        ASSERT_TRUE(finished.wait(5000));
        EXPECT_EQ(fixture.message(), c.message);
        EXPECT_EQ(fixture.alerts, c.alerts);
        EXPECT_EQ(fixture.state->iconName(), c.name);
        EXPECT_EQ(fixture.document->path(), fixture.folder.filePath(c.name + ".icon"));
        EXPECT_TRUE(QFileInfo(fixture.folder.filePath(c.name + ".icon/icon.json")).isFile());
        EXPECT_FALSE(QFileInfo::exists(fixture.folder.filePath("Other.icon")));
    }
}

// A save asked while a rename waits for its disk is made once the rename has landed: at the new name, or where the
// bundle stayed when the rename could not be made; never dropped.
TEST(DocumentFileActions, ASaveAskedWhileARenameWaitsForItsDiskIsMadeWhereTheRenameLeftTheBundle) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const struct {
        QString typed;
        QString name;
    } cases[] = {{QStringLiteral("Moved"), QStringLiteral("Moved")},
                 {QStringLiteral("Taken"), QStringLiteral("Health")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Fixture fixture;
        ASSERT_TRUE(fixture.document) << fixture.script.alerts.join('\n').toStdString();
        ASSERT_TRUE(QDir().mkpath(fixture.folder.filePath("Taken.icon")));
        IconFileDocument *document = fixture.document;
        QSignalSpy notices(&fixture.controller, &DocumentController::saveNotice);
        QSignalSpy finished(fixture.actions.get(), &DocumentFileActions::renameFinished);
        // Each visit to the disk is let go on alone after a moment.
        fixture.controller.setSaveWait(std::chrono::milliseconds(150));
        {
            ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
            StuckSaveDisk disk(fixture.folder.path());
            StuckDiskWork stuck(fixture.folder.path());
            fixture.actions->rename(c.typed);
            ASSERT_TRUE(stuck.waitsFor(1));
            disk.stick(StuckSaveDisk::At::exchange);
            const EditorDocument &editor = document->editor();
            document->editing().perform(renameCommand(editor, ElementID::group(editor.groupIDs()[0]), "Edited"),
                                        QStringLiteral("Rename Group"));
            EXPECT_FALSE(fixture.controller.save(document));
            ASSERT_FALSE(notices.isEmpty());
            EXPECT_EQ(notices.last()[1].toString(), "Saving “Health”… its disk is not answering.");
            EXPECT_TRUE(fixture.controller.isSaving(document));
            // The rename lands first; the save's own visit to the disk answers only then.
            stuck.answerAgain();
            ASSERT_TRUE(finished.wait(5000));
            disk.letGo();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.controller.isSaving(); }, 20000));
        }
        const QString landed = fixture.folder.filePath(c.name + ".icon");
        EXPECT_EQ(document->path(), landed);
        EXPECT_FALSE(document->isModified()) << "the save was dropped";
        EXPECT_EQ(IconFileDocument::read(landed).bundle().document, document->editor().bundle().document);
        EXPECT_EQ(notices.last()[1].toString(), QStringLiteral("“%1” is saved.").arg(c.name));
        EXPECT_EQ(QDir(fixture.folder.path()).entryList({"*.icon"}, QDir::Dirs, QDir::Name),
                  QStringList({c.name + ".icon", "Taken.icon"}));
        EXPECT_TRUE(fixture.script.alerts.isEmpty()) << fixture.script.alerts.join('\n').toStdString();
    }
}

TEST(DocumentFileActions, TheSameNameOrABlankOneDoesNothing) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    Fixture fixture;
    QSignalSpy finished(fixture.actions.get(), &DocumentFileActions::renameFinished);
    fixture.actions->rename(QStringLiteral("Health"));
    fixture.actions->rename(QStringLiteral("   "));
    QCoreApplication::processEvents();
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_FALSE(fixture.state->message());
}

TEST(DocumentFileActions, AnUntitledDocumentTakesTheNameAndIsSavedUnderIt) {
    Fixture fixture(false);
    fixture.script.saveLocations.append(fixture.folder.filePath("Draft.icon"));
    fixture.actions->rename(QStringLiteral("Draft"));
    EXPECT_EQ(fixture.script.proposedNames, QStringList{"Draft.icon"});
    EXPECT_EQ(fixture.document->path(), fixture.folder.filePath("Draft.icon"));
    EXPECT_EQ(fixture.state->iconName(), "Draft");
}

// The trash is the test run's own (see the test main). A name that is not UTF-8 goes there under its own bytes,
// with the record that lets a file manager put it back.
TEST(DocumentFileActions, TrashingSavesPendingEditsFirstAndCancelKeepsEverything) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QByteArray trash = qgetenv("XDG_DATA_HOME") + "/Trash";
    const struct {
        QByteArray name, escapedName;
        QString shownName;
    } cases[] = {{"Health.icon", "Health.icon", "Health"},
                 {"caf\xe9-health.icon", "caf%E9-health.icon", QStringLiteral("caf\uFFFD-health")}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.escapedName.toStdString());
        Fixture fixture(true, row.name);
        ASSERT_TRUE(fixture.document) << fixture.script.alerts.join('\n').toStdString();
        const QByteArray native = FileName::encode(fixture.path).value();
        const EditorDocument &editor = fixture.document->editor();
        fixture.document->editing().perform(renameCommand(editor, ElementID::group(editor.groupIDs()[0]), "Edited"),
                                            QStringLiteral("Rename Group"));

        fixture.actions->trash();
        ASSERT_EQ(fixture.alerts.size(), 1);
        EXPECT_EQ(fixture.alerts.first(), QStringLiteral("Move “%1” to the Trash? | The window closes. Put Back in the "
                                                         "Trash returns the file. | Move to Trash")
                                              .arg(row.shownName));
        struct stat status;
        EXPECT_EQ(::lstat(native.constData(), &status), 0);
        EXPECT_TRUE(fixture.document->isModified());

        fixture.answers = {true};
        QPointer<IconFileDocument> document = fixture.document;
        fixture.actions->trash();
        EXPECT_EQ(fixture.alerts.size(), 2) << fixture.alerts.join('\n').toStdString();
        EXPECT_NE(::lstat(native.constData(), &status), 0);
        const QString trashed = FileName::decode(trash + "/files/" + row.name);
        ASSERT_EQ(::stat((trash + "/files/" + row.name).constData(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(IconFileDocument::read(trashed).bundle().document.groups[0].name, "Edited");
        // The record is named by the item's bytes, and holds its former path escaped.
        std::ifstream record((trash + "/info/" + row.name + ".trashinfo").toStdString());
        const std::string text{std::istreambuf_iterator<char>(record), {}};
        const QByteArray path =
            QUrl::toPercentEncoding(QFile::encodeName(fixture.folder.path()), "/") + '/' + row.escapedName;
        EXPECT_NE(text.find("\nPath=" + path.toStdString() + '\n'), std::string::npos) << text;
        EXPECT_TRUE(fixture.script.questions.isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(document);
        removeNatively(trash + "/files/" + row.name);
        ::unlink((trash + "/info/" + row.name + ".trashinfo").constData());
    }
}

// A disk mounted for the system's own use (tmpfs) has no Trash, and a read-only one can hold none: the alert says so in
// the editor's words, and the bundle and its window stay as they are.
TEST(DocumentFileActions, TrashingOnADiskWithoutATrashOrAReadOnlyOneSaysWhyAndKeepsTheBundle) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    ScratchDisk disk(ScratchDisk::Kind::tmpfs);
    if (disk.unavailable())
        GTEST_SKIP() << "no disk of its own: " << disk.unavailable()->toStdString();
    Fixture fixture(true, "Health.icon", disk.mountPoint());
    ASSERT_TRUE(fixture.document) << fixture.script.alerts.join('\n').toStdString();
    const std::map<QString, QByteArray> files = filesUnder(fixture.path);
    QPointer<IconFileDocument> document = fixture.document;
    const struct {
        const char *title;
        bool readOnly;
        const char *details;
    } cases[] = {
        {"no Trash", false, "The disk it is on has no Trash, so it stays where it is."},
        {"read-only", true, "The disk it is on is read-only, so it stays where it is."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        if (c.readOnly) {
            ASSERT_TRUE(disk.makeReadOnly());
        }
        fixture.alerts.clear();
        fixture.answers = {true};
        fixture.actions->trash();
        ASSERT_EQ(fixture.alerts.size(), 2) << fixture.alerts.join('\n').toStdString();
        EXPECT_EQ(fixture.alerts[1], QStringLiteral("“Health” could not be moved to the Trash. | ") + c.details);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(document);
        EXPECT_EQ(document->path(), fixture.path);
        EXPECT_EQ(filesUnder(fixture.path), files);
    }
}

// Moving to the Trash a bundle whose disk does not answer says so at once and keeps the bundle and its window, rather
// than hold the window for as long as the disk is silent.
TEST(DocumentFileActions, TrashingOnADiskThatDoesNotAnswerSaysSoAtOnceAndKeepsTheBundle) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    Fixture fixture;
    ASSERT_TRUE(fixture.document) << fixture.script.alerts.join('\n').toStdString();
    QPointer<IconFileDocument> document = fixture.document;
    {
        const StuckDisk stuck(fixture.folder.path());
        fixture.answers = {true};
        fixture.actions->trash();
        EXPECT_GT(stuck.asked(), 0);
    }
    ASSERT_EQ(fixture.alerts.size(), 2) << fixture.alerts.join('\n').toStdString();
    EXPECT_EQ(fixture.alerts[1],
              QStringLiteral("“Health” could not be moved to the Trash. | Its disk is not answering, "
                             "so it stays where it is."));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->path(), fixture.path);
    EXPECT_TRUE(QFileInfo(fixture.path + "/icon.json").isFile());
}

// A rename asked while a Move To waits for its disk is refused in words, since the bundle is leaving the place it would
// be renamed in; once the move lands, the window follows it.
TEST(DocumentFileActions, ARenameWhileAMoveWaitsForItsDiskIsRefusedInWords) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    Fixture fixture;
    ASSERT_TRUE(fixture.document) << fixture.script.alerts.join('\n').toStdString();
    QPointer<IconFileDocument> document = fixture.document;
    const QString stick = fixture.folder.filePath("Stick");
    ASSERT_TRUE(QDir().mkpath(stick));
    StuckSaveDisk disk(stick);
    // As the dialog listed it before the stick stopped answering.
    fixture.script.listedDisks = {Volume::of(stick)};
    disk.stick(StuckSaveDisk::At::volume);
    fixture.script.folders = {stick};
    // Long enough for the looks that answer, on a machine under load.
    fixture.controller.setSaveWait(std::chrono::seconds(1));
    EXPECT_FALSE(fixture.controller.moveTo(document));
    ASSERT_TRUE(fixture.controller.isMoving(document));
    fixture.actions->rename(QStringLiteral("Renamed"));
    EXPECT_EQ(fixture.message(), "“Health” is still being moved: its disk is not answering.");
    disk.letGo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return document && !fixture.controller.isMoving(document); }, 20000));
    EXPECT_EQ(document->path(), stick + "/Health.icon");
    EXPECT_FALSE(QFileInfo::exists(fixture.folder.filePath("Renamed.icon")));
    EXPECT_FALSE(QFileInfo::exists(stick + "/Renamed.icon"));
    EXPECT_TRUE(fixture.alerts.isEmpty()) << fixture.alerts.join('\n').toStdString();
}

// A rename asks its disk nothing on the window's thread, as it begins or as it lands.
TEST(DocumentFileActions, RenamingAsksNoDiskOnTheWindowsThread) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    Fixture fixture;
    ASSERT_TRUE(fixture.document) << fixture.script.alerts.join('\n').toStdString();
    const int breaches = WindowThreadDisks::breaches();
    {
        const WindowThreadDisks::Scope window;
        fixture.rename(QStringLiteral("Renamed"));
    }
    EXPECT_EQ(WindowThreadDisks::breaches(), breaches);
    EXPECT_EQ(fixture.document->path(), fixture.folder.filePath("Renamed.icon"));
    EXPECT_TRUE(QFileInfo(fixture.folder.filePath("Renamed.icon/icon.json")).isFile());
}

// The Trash is asked away from the window's thread. Where the bundle's place answers and then its disk does not as the
// Trash is asked, the window goes on and says so, a second move to the Trash starts none, and the window closes once
// the bundle is there.
TEST(DocumentFileActions, TrashingAsksNoDiskOnTheWindowsThreadAndClosesOnceItLands) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    Fixture fixture;
    ASSERT_TRUE(fixture.document) << fixture.script.alerts.join('\n').toStdString();
    QPointer<IconFileDocument> document = fixture.document;
    // Long enough for the looks that answer, on a machine under load.
    fixture.controller.setSaveWait(std::chrono::seconds(1));
    DiskGate gate(std::chrono::seconds(20));
    // The first work on the bundle's disk is the look at its place; what follows is the Trash.
    const auto works = std::make_shared<std::atomic<int>>(0);
    const DiskWork::Hold previous = DiskWork::replaceHold(
        [folder = FileName::absolute(fixture.folder.path()), passage = gate.passage(), works](const QString &path) {
            if (FileName::isWithin(FileName::absolute(path), folder) && ++*works > 1)
                passage.hold();
        });
    const int breaches = WindowThreadDisks::breaches();
    QElapsedTimer clock;
    clock.start();
    {
        const WindowThreadDisks::Scope window;
        fixture.answers = {true};
        fixture.actions->trash();
        EXPECT_EQ(fixture.message(), "Moving “Health” to the Trash… its disk is not answering.");
        fixture.answers = {true};
        fixture.actions->trash();
    }
    EXPECT_LT(clock.elapsed(), 5000) << "the window waited for the disk";
    EXPECT_TRUE(gate.waitsFor(1));
    EXPECT_FALSE(gate.waitsFor(2, std::chrono::milliseconds(100))) << "a second move to the Trash went to the disk";
    ASSERT_TRUE(document);
    EXPECT_TRUE(fixture.controller.isMoving(document));
    EXPECT_TRUE(QFileInfo(fixture.path + "/icon.json").isFile());
    gate.answerAgain();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !document;
        },
        20000));
    DiskWork::replaceHold(previous);
    EXPECT_EQ(WindowThreadDisks::breaches(), breaches);
    EXPECT_FALSE(QFileInfo::exists(fixture.path));
    EXPECT_EQ(fixture.alerts.size(), 2) << fixture.alerts.join('\n').toStdString();
    const QByteArray trash = qgetenv("XDG_DATA_HOME") + "/Trash";
    removeNatively(trash + "/files/Health.icon");
    ::unlink((trash + "/info/Health.icon.trashinfo").constData());
}

TEST(DocumentFileActions, DeletingADocumentNeverSavedAsksNothingMore) {
    Fixture fixture(false);
    fixture.answers = {true};
    QPointer<IconFileDocument> document = fixture.document;
    fixture.actions->trash();
    EXPECT_EQ(fixture.alerts.first(),
              "Delete “Untitled”? | It has never been saved, so it can't be brought back. | Delete");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(document);
    EXPECT_TRUE(fixture.script.questions.isEmpty());
}

} // namespace
} // namespace vorla::test
