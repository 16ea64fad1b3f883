#include "App/Shell/AppServices.h"
#include "App/Shell/DocumentController.h"
#include "App/Shell/DocumentEditing.h"
#include "FakeDocumentDialogs.h"
#include "Platform/BundleHandle.h"
#include "Platform/DiskProgress.h"
#include "Platform/DiskWork.h"
#include "Platform/FileName.h"
#include "Platform/FileTree.h"
#include "Platform/FileWrapper.h"
#include "Platform/HoldingFolder.h"
#include "Platform/SaveChecks.h"
#include "Platform/StagingCopies.h"
#include "Platform/Trash.h"
#include "Platform/WriterLock.h"
#include "ShellFixtures.h"
#include "Support/BackdatedFiles.h"
#include "Support/BundleReads.h"
#include "Support/DiskGate.h"
#include "Support/ExtendedAttributes.h"
#include "Support/FakeToolSearch.h"
#include "Support/FixtureCopy.h"
#include "Support/HeldWriteHelper.h"
#include "Support/ManualTimers.h"
#include "Support/NativeTree.h"
#include "Support/OpenFolderPath.h"
#include "Support/OwnMountNamespace.h"
#include "Support/QtPrinters.h"
#include "Support/RenumberedTree.h"
#include "Support/SaveSteps.h"
#include "Support/ScratchDisk.h"
#include "Support/StandInMountTable.h"
#include "Support/StandInVolumes.h"
#include "Support/StuckDisk.h"
#include "Support/StuckSaveDisk.h"
#include "Support/SwappedSticks.h"
#include "Support/TestPaths.h"
#include "Support/ToollessEnvironment.h"
#include "Support/UnprivilegedFileAccess.h"
#include "Support/WindowThreadDisks.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <new>
#include <stdexcept>

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorla;
using namespace vorla::test;

namespace {

// What a test may compare byte for byte: the files under a folder, or a plain file's bytes under the empty path.
std::map<QString, QByteArray> onDisk(const QString &path) {
    if (!QFileInfo(path).isFile())
        return filesUnder(path);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return {{QString(), file.readAll()}};
}

void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

bool onDifferentFileSystems(const QString &first, const QString &second) {
    struct stat one, other;
    return ::stat(QFile::encodeName(first).constData(), &one) == 0 &&
           ::stat(QFile::encodeName(second).constData(), &other) == 0 && one.st_dev != other.st_dev;
}

QStringList realIconNames() {
    return QDir(realIconsPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

class Controller : public testing::Test {
protected:
    Controller() : m_controller(nullptr, std::make_unique<FakeDocumentDialogs>(m_script)) {
        // A save that has not ended by then would be a stuck disk's: a machine under load is not one.
        m_controller.setSaveWait(std::chrono::seconds(20));
    }

    // A copy of a real bundle as "<name>.icon" in the temporary folder.
    QString copyOfRealIcon(const QString &name) { return copyOfRealIcon(name, name); }
    QString copyOfRealIcon(const QString &name, const QString &original) {
        const QString copy = m_folder.filePath(name + QStringLiteral(".icon"));
        copyFixtureFolder(realIconsPath(original), copy);
        return copy;
    }

    // A copy of bookplayer as "Book Player.icon" in place of any earlier one, its times set in the past so that an
    // outside change made at once still gives a file a new time.
    QString bookPlayer() {
        const QString path = m_folder.filePath("Book Player.icon");
        QDir(path).removeRecursively();
        QFile::remove(path);
        copyOfRealIcon(QStringLiteral("Book Player"), QStringLiteral("bookplayer"));
        EXPECT_TRUE(backdateFiles(path));
        return path;
    }

    // Opens the bundle and deletes its first layer, unsaved.
    IconFileDocument *openAndDeleteALayer(const QString &path) {
        IconFileDocument *document = m_controller.openDocument(path);
        if (document)
            document->editing().perform(EditorCommand::removeLayer(document->editor().layerIDs()[0][0]),
                                        "Delete Layer");
        return document;
    }

    EditorCommand renameFirstLayer(const EditorDocument &document) {
        const LayerID id = document.layerIDs()[0][0];
        return EditorCommand::setLayer(id, renamed(*document.layer(id), "Renamed"));
    }

    QTemporaryDir m_folder;
    FakeDocumentDialogs::Script m_script;
    DocumentController m_controller;
};

// The stick a document was read from is swapped for another holding a bundle at the same path: opening that path opens
// the other stick's bundle in a window of its own, and never raises the document as if it were that bundle; opened
// again, that window is raised.
TEST_F(Controller, OpeningAPathWhereAnotherStickNowStandsOpensThatSticksBundle) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString place = m_folder.filePath("Stick");
    const QString path = place + "/Emblem.icon";
    copyFixtureFolder(realIconsPath("emblem"), path);
    copyFixtureFolder(realIconsPath("bookplayer"), m_folder.filePath("Stick-B/Emblem.icon"));
    SwappedSticks sticks(place, m_folder.filePath("Stick-B"), 0);
    IconFileDocument *onA = m_controller.openDocument(path);
    ASSERT_TRUE(onA);
    EXPECT_EQ(m_controller.openDocument(path), onA);
    sticks.swap();
    ASSERT_TRUE(sticks.swapped());

    IconFileDocument *onB = m_controller.openDocument(path);
    ASSERT_TRUE(onB);
    EXPECT_NE(onB, onA);
    EXPECT_EQ(onB->editor().bundle().document, IconFileDocument::read(realIconsPath("bookplayer")).bundle().document);
    EXPECT_EQ(onA->editor().bundle().document, IconFileDocument::read(realIconsPath("emblem")).bundle().document);
    EXPECT_EQ(m_controller.openDocument(path), onB);
    EXPECT_EQ(m_controller.documents().size(), 2);
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

// Save As… over a bundle on a stick, the stick swapped for another holding a bundle of that name at each moment the
// save asks about a disk: what the replace question named is what is replaced, on the stick it was chosen on, or
// nothing is, in words; the other stick's bundle is never touched.
TEST_F(Controller, SaveAsReplacesABundleOnlyOnTheStickItWasChosenOn) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    int moments = 0;
    for (int swapAt = 0; swapAt <= moments; ++swapAt) {
        SCOPED_TRACE("swapped at question " + std::to_string(swapAt));
        QTemporaryDir root;
        const QString place = root.filePath("Stick");
        const QString prepared = root.filePath("Stick-B");
        copyFixtureFolder(realIconsPath("healthtrends"), place + "/Taken.icon");
        copyFixtureFolder(realIconsPath("bookplayer"), prepared + "/Taken.icon");
        const std::map<QString, QByteArray> theOther = filesUnder(prepared);
        m_script = {};
        IconFileDocument *document = m_controller.openDocument(copyOfRealIcon(QStringLiteral("emblem")));
        ASSERT_TRUE(document);
        const SwappedSticks sticks(place, prepared, swapAt);
        m_script.saveLocations = {place + "/Taken.icon"};
        m_script.replaceAnswers = {true};

        const bool saved = m_controller.saveAs(document);
        if (swapAt == 0) {
            moments = sticks.asked();
            ASSERT_TRUE(saved);
        }

        EXPECT_EQ(m_script.replaceQuestions.size(), 1);
        if (sticks.swapped()) {
            EXPECT_TRUE(filesUnder(place) == theOther) << "the other stick's bundle was touched";
        }
        const QString a = sticks.swapped() ? sticks.aside() : place;
        const IconDocument onA = IconFileDocument::read(a + "/Taken.icon").bundle().document;
        if (saved) {
            EXPECT_EQ(onA, document->editor().bundle().document);
        } else {
            EXPECT_EQ(onA, IconFileDocument::read(realIconsPath("healthtrends")).bundle().document);
            EXPECT_EQ(m_script.alerts.size(), 1);
        }
        EXPECT_TRUE(m_controller.close(document));
    }
}

// An empty stick A at `place`, and stick B, to be swapped in there (SwappedSticks), holding a file of its own: B's
// files, none where they could not be made.
std::map<QString, QByteArray> emptyStickAndStickB(const QString &place, const QString &prepared) {
    QFile own(prepared + "/B.txt");
    if (!QDir().mkpath(place) || !QDir().mkpath(prepared) || !own.open(QIODevice::WriteOnly) ||
        own.write("B's own") != 7)
        return {};
    own.close();
    return filesUnder(prepared);
}

// Stick A, listed in the dialog, is swapped for stick B at the folder chosen while the dialog is up: the disk the
// dialog listed is the one the user chose, and nothing is written on B, nor moved onto it. Save As… says so in the
// dialog, naming both disks, and the user chooses again; Move To…, which waits for the folder's disk away from the
// window's thread, says so once it has looked.
TEST_F(Controller, APlaceChosenAmongTheEntriesOfOneStickIsNeverTakenOnAnotherSwappedInMeanwhile) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString bothNamed = "The disk you chose, “Stick” (UUID AAAA-AAAA), is no longer there: the disk “Stick” "
                              "(UUID BBBB-BBBB) is in its place.";
    const struct {
        const char *what;
        std::function<bool(DocumentController &, IconFileDocument *, FakeDocumentDialogs::Script &, const QString &)>
            act;
        QString alert;
    } actions[] = {
        {"Save As…",
         [](DocumentController &controller, IconFileDocument *document, FakeDocumentDialogs::Script &script,
            const QString &place) {
             script.saveLocations = {place + "/Copy"};
             return controller.saveAs(document);
         },
         "The document “emblem” could not be saved. | " + bothNamed + " Nothing was written. Choose the place again."},
        {"Move To…",
         [](DocumentController &controller, IconFileDocument *document, FakeDocumentDialogs::Script &script,
            const QString &place) {
             script.folders = {place};
             return controller.moveTo(document);
         },
         "The document “emblem” could not be moved. | " + bothNamed + " Nothing was moved."},
    };
    for (const auto &action : actions) {
        SCOPED_TRACE(action.what);
        QTemporaryDir root;
        const QString place = root.filePath("Stick");
        const QString prepared = root.filePath("Stick-B");
        const std::map<QString, QByteArray> theOther = emptyStickAndStickB(place, prepared);
        ASSERT_FALSE(theOther.empty());
        m_script = {};
        const QString path = copyOfRealIcon(QStringLiteral("emblem"));
        const std::map<QString, QByteArray> bundle = filesUnder(path);
        IconFileDocument *document = m_controller.openDocument(path);
        ASSERT_TRUE(document);
        SwappedSticks sticks(place, prepared, 0);
        m_script.listedDisks = {sticks.a()};
        sticks.swap();
        ASSERT_TRUE(sticks.swapped());

        EXPECT_FALSE(action.act(m_controller, document, m_script, place));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !m_controller.isMoving(document) && !m_controller.isSaving(); }, 20000));

        EXPECT_TRUE(filesUnder(place) == theOther) << "the other stick was written on";
        EXPECT_TRUE(filesUnder(sticks.aside()).empty());
        EXPECT_EQ(m_script.alerts, QStringList{action.alert});
        EXPECT_EQ(document->path(), path);
        EXPECT_EQ(filesUnder(path), bundle);
        EXPECT_TRUE(m_controller.close(document));
        FileTree::remove(path);
    }
}

// Move To… a folder where the dialog's listing saw a stick mounted, known only by its device's name, as the mount table
// lists it (the ID the table gives the mount, never looked into): while that stick is there, told through its folder
// with the mount's unique ID as well, the bundle moves onto it. Once the stick is pulled, its mount point an empty
// folder of the disk beneath, the folder is refused in the dialog, naming the stick, and nothing is moved there.
TEST_F(Controller, MoveToAFolderListedAsAMountPointLandsOnlyOnTheStickMountedThere) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString place = m_folder.filePath("Stick");
    ASSERT_TRUE(QDir().mkpath(place));
    Volume listed{place, "fuseblk", false, "/dev/loop0#7", Volume::Identity::deviceNameOnly, 41};
    listed.device = "/dev/loop0";
    listed.listedMountId = 41;
    Volume told = listed;
    told.mountId = 0x100000123;
    const Volume beneath{m_folder.path(), "ext4", false, "UUID=0000-0000", Volume::Identity::known, 3};
    for (const bool pulled : {false, true}) {
        SCOPED_TRACE(pulled ? "pulled" : "there");
        m_script = {};
        const QString path = copyOfRealIcon(QStringLiteral("emblem"));
        const std::map<QString, QByteArray> bundle = filesUnder(path);
        IconFileDocument *document = m_controller.openDocument(path);
        ASSERT_TRUE(document);
        const StandInVolumes stick(place, [&] { return pulled ? beneath : told; });
        m_script.folders = {place};
        m_script.listedDisks = {listed};

        const bool moved = m_controller.moveTo(document);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_controller.isMoving(document); }, 20000));

        if (!pulled) {
            EXPECT_TRUE(moved);
            EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
            EXPECT_EQ(document->path(), place + "/emblem.icon");
            EXPECT_EQ(filesUnder(place + "/emblem.icon"), bundle);
            EXPECT_TRUE(m_controller.close(document));
            FileTree::remove(place + "/emblem.icon");
            continue;
        }
        EXPECT_FALSE(moved);
        EXPECT_EQ(m_script.alerts, QStringList{"The document “emblem” could not be moved. | The disk you chose, "
                                               "“Stick” (/dev/loop0), is no longer there. Nothing was moved."});
        EXPECT_TRUE(filesUnder(place).empty()) << "moved under the empty mount point";
        EXPECT_EQ(document->path(), path);
        EXPECT_EQ(filesUnder(path), bundle);
        EXPECT_TRUE(m_controller.close(document));
        FileTree::remove(path);
    }
}

// The volume of a path on one stick, asked, answers only once the test lets it, and stick B is swapped in for A as it
// is asked: the folder's entries answer while the question of its disk does not, as on a stick the kernel still holds
// some of, and the stick at the folder changes before its disk has told which it is.
class SlowToTellSwappedStick {
public:
    SlowToTellSwappedStick(SwappedSticks &sticks, const QString &place)
        : m_asked(
              std::make_shared<Asked>(Asked{m_gate.passage(), &sticks, FileName::absolute(place), Volume::probe()})),
          m_previous(Volume::replaceProbe([asked = m_asked](const QString &path) {
              // Held on this thread's own: a question let go may still be answering as the stand-in goes.
              const std::shared_ptr<Asked> kept = asked;
              if (FileName::isWithin(FileName::absolute(path), kept->place)) {
                  kept->sticks->swap();
                  kept->gate.hold();
              }
              return kept->inner(path);
          })) {}
    ~SlowToTellSwappedStick() {
        m_gate.drain(std::chrono::seconds(20));
        Volume::replaceProbe(std::move(m_previous));
    }
    SlowToTellSwappedStick(const SlowToTellSwappedStick &) = delete;
    SlowToTellSwappedStick &operator=(const SlowToTellSwappedStick &) = delete;

private:
    struct Asked {
        DiskGate::Passage gate;
        SwappedSticks *sticks;
        QString place;
        Volume::Probe inner;
    };

    DiskGate m_gate;
    std::shared_ptr<Asked> m_asked;
    Volume::Probe m_previous;
};

// Move To… a folder typed, on a stick whose disk is slow to tell which it is, while stick B is swapped in there: the
// chosen folder's disk is waited for as a save's place is, and where it does not answer by then the folder is refused
// in words in the dialog, never taken as any disk's. Nothing lands on B.
TEST_F(Controller, MoveToAFolderWhoseDiskIsSlowToTellMovesNothingOntoAnotherStickSwappedIn) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString place = m_folder.filePath("Stick");
    const QString prepared = m_folder.filePath("Stick-B");
    const std::map<QString, QByteArray> theOther = emptyStickAndStickB(place, prepared);
    ASSERT_FALSE(theOther.empty());
    const QString path = copyOfRealIcon(QStringLiteral("emblem"));
    const std::map<QString, QByteArray> bundle = filesUnder(path);
    IconFileDocument *document = m_controller.openDocument(path);
    ASSERT_TRUE(document);
    SwappedSticks sticks(place, prepared, 0);
    std::optional<SlowToTellSwappedStick> slow(std::in_place, sticks, place);
    m_script.folders = {place};

    m_controller.setSaveWait(std::chrono::milliseconds(150));
    EXPECT_FALSE(m_controller.moveTo(document));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_controller.isMoving(document); }, 20000));
    m_controller.setSaveWait(std::chrono::seconds(20));
    slow.reset();

    EXPECT_EQ(m_script.alerts, QStringList{"The document “emblem” could not be moved. | Its disk is not answering. "
                                           "Choose a folder on another disk."});
    EXPECT_TRUE(sticks.swapped());
    EXPECT_TRUE(filesUnder(place) == theOther) << "the bundle was moved onto the other stick";
    EXPECT_EQ(document->path(), path);
    EXPECT_EQ(filesUnder(path), bundle);
    EXPECT_TRUE(m_controller.close(document));
}

// Save As… onto the document's own bundle, its stick unplugged between the dialog and the write: its mount point is an
// empty folder of the disk beneath, where the bundle would be hidden once the stick is back. Nothing is written there;
// the user is asked as a save asks about a bundle that can no longer be found.
TEST_F(Controller, SaveAsOntoItsOwnBundleWithItsStickUnpluggedWritesNothingUnderTheMountPoint) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString place = m_folder.filePath("Stick");
    const QString path = place + "/Emblem.icon";
    copyFixtureFolder(realIconsPath("emblem"), path);
    QString mountPoint = place;
    const StandInVolumes stick(
        place, [&] { return Volume{mountPoint, "fuseblk", false, "UUID=AAAA-AAAA", Volume::Identity::known, 1}; });
    // As the mount table lists it while the dialog is up.
    const StandInMountTable table(place, "fuseblk");
    IconFileDocument *document = openAndDeleteALayer(path);
    ASSERT_TRUE(document);
    m_script.saveLocations = {path};
    m_script.onceSaveLocationChosen = [&] {
        // The stick takes its bundle along, and leaves its mount point empty.
        ASSERT_TRUE(QDir(path).removeRecursively());
        mountPoint = m_folder.path();
    };

    EXPECT_FALSE(m_controller.saveAs(document));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_controller.isSaving(); }, 20000));

    EXPECT_EQ(m_script.missingBundleQuestions, QStringList{"Emblem"});
    EXPECT_TRUE(m_script.replaceQuestions.isEmpty()) << "not taken as its own bundle";
    EXPECT_TRUE(filesUnder(place).empty()) << "written into the empty mount point";
    EXPECT_TRUE(document->isModified());
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
    document->markSaved();
    EXPECT_TRUE(m_controller.close(document));
}

TEST_F(Controller, EveryRealBundleOpenedAndSavedUnchangedIsWrittenBackByteForByte) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    ASSERT_FALSE(realIconNames().isEmpty());
    for (const QString &name : realIconNames()) {
        SCOPED_TRACE(name.toStdString());
        const QString path = copyOfRealIcon(name);
        const std::map<QString, QByteArray> before = filesUnder(path);
        IconFileDocument *document = m_controller.openDocument(path);
        ASSERT_TRUE(document);
        EXPECT_TRUE(m_controller.save(document));
        EXPECT_EQ(filesUnder(path), before);
        EXPECT_TRUE(m_controller.close(document));
    }
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

TEST_F(Controller, ARenamedLayerIsSavedAndEveryOtherFileStaysAsItWas) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString path = copyOfRealIcon(QStringLiteral("emblem"));
    const std::map<QString, QByteArray> before = filesUnder(path);
    IconFileDocument *document = m_controller.openDocument(path);
    ASSERT_TRUE(document);
    document->editing().perform(renameFirstLayer(document->editor()), "Rename Layer");
    EXPECT_TRUE(document->isModified());
    ASSERT_TRUE(m_controller.save(document));
    EXPECT_FALSE(document->isModified());

    std::map<QString, QByteArray> after = filesUnder(path);
    EXPECT_TRUE(after["icon.json"].contains("\"Renamed\""));
    after.erase("icon.json");
    std::map<QString, QByteArray> expected = before;
    expected.erase("icon.json");
    EXPECT_EQ(after, expected);
    EXPECT_EQ(IconFileDocument::read(path).bundle().document, document->editor().bundle().document);
}

TEST_F(Controller, ANewDocumentSavesItsJsonWithDisplayP3AsTheUntaggedSpaceAndNoAssets) {
    IconFileDocument *document = m_controller.newDocument();
    EXPECT_EQ(document->displayName(), "Untitled");
    m_script.saveLocations = {m_folder.filePath("Fresh")};
    ASSERT_TRUE(m_controller.save(document));
    EXPECT_EQ(m_script.proposedNames, QStringList{"Untitled.icon"});
    const QString path = m_folder.filePath("Fresh.icon");
    EXPECT_EQ(document->path(), path);
    EXPECT_EQ(document->displayName(), "Fresh");
    const std::map<QString, QByteArray> files = filesUnder(path);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files.at("icon.json").contains(R"("color-space-for-untagged-svg-colors" : "display-p3")"))
        << files.at("icon.json").toStdString();
}

TEST_F(Controller, BadFoldersGiveTheOpenAlertAndOpenNothing) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString plainFile = m_folder.filePath("plain.icon");
    QFile(plainFile).open(QIODevice::WriteOnly);
    QDir().mkpath(m_folder.filePath("Empty.icon"));
    const QString broken = m_folder.filePath("Broken.icon");
    QDir().mkpath(broken);
    QFile brokenJson(broken + "/icon.json");
    brokenJson.open(QIODevice::WriteOnly);
    brokenJson.write("{\"groups\": [");
    brokenJson.close();
    const QString deep = m_folder.filePath("Deep.icon");
    QDir().mkpath(deep);
    QFile deepJson(deep + "/icon.json");
    deepJson.open(QIODevice::WriteOnly);
    deepJson.write(QByteArray(100000, '[') + QByteArray(100000, ']'));
    deepJson.close();
    const QString fifo = m_folder.filePath("Fifo.icon");
    QDir().mkpath(fifo);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo + "/icon.json").constData(), 0600), 0);
    QDir().mkpath(m_folder.filePath("Folder"));
    QFile::copy(realIconsPath("emblem/icon.json"), m_folder.filePath("Folder/icon.json"));
    const QString huge = copyOfRealIcon(QStringLiteral("Huge"), QStringLiteral("emblem"));
    QFile hugeFile(huge + "/Assets/huge.bin");
    ASSERT_TRUE(hugeFile.open(QIODevice::WriteOnly));
    ASSERT_TRUE(hugeFile.resize(qint64(40) << 30)); // sparse: it takes no room
    hugeFile.close();

    const struct {
        QString path;
        QString alert;
    } cases[] = {
        {plainFile, "The document “plain.icon” could not be opened. | It is not a folder."},
        {m_folder.filePath("Empty.icon"),
         "The document “Empty.icon” could not be opened. | It has no “icon.json” file."},
        {m_folder.filePath("Missing.icon"), "The document “Missing.icon” could not be opened. | It does not exist."},
        {m_folder.filePath("Folder"), "The document “Folder” could not be opened. | Its name does not end in “.icon”."},
        {broken, ""},
        {deep, ""},
        {fifo, ""},
        {huge, "The document “Huge.icon” could not be opened. | Couldn't read \"" + huge +
                   "/Assets/huge.bin\": it is larger than 256 MB, the most one file may have"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.path.toStdString());
        m_script.alerts.clear();
        EXPECT_EQ(m_controller.openDocument(row.path), nullptr);
        ASSERT_EQ(m_script.alerts.size(), 1);
        if (!row.alert.isEmpty())
            EXPECT_EQ(m_script.alerts.first().toStdString(), row.alert.toStdString());
        else
            EXPECT_TRUE(m_script.alerts.first().startsWith("The document “" + QFileInfo(row.path).fileName() +
                                                           "” could not be opened. | "));
        EXPECT_TRUE(m_controller.documents().isEmpty());
    }
}

// Whatever fails while a bundle opens, reading it or building its window, ends in the open alert: the documents
// already open keep their unsaved edits, and nothing of the failed one is left behind.
TEST_F(Controller, AnyFailureWhileOpeningIsTheAlertAndTheOtherDocumentsKeepTheirEdits) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    IconFileDocument *edited = m_controller.openDocument(copyOfRealIcon(QStringLiteral("emblem")));
    ASSERT_TRUE(edited);
    edited->editing().perform(renameFirstLayer(edited->editor()), "Rename Layer");
    const EditorDocument editedState = edited->editor();
    const QString huge = copyOfRealIcon(QStringLiteral("Huge"), QStringLiteral("loop"));
    QFile hugeFile(huge + "/Assets/huge.bin");
    ASSERT_TRUE(hugeFile.open(QIODevice::WriteOnly));
    ASSERT_TRUE(hugeFile.resize(qint64(40) << 30));
    hugeFile.close();
    const QString loop = copyOfRealIcon(QStringLiteral("loop"));

    const struct {
        const char *failure;
        QString path;
        std::function<QWidget *(IconFileDocument *)> factory;
        QString details;
    } cases[] = {
        {"a file larger than memory", huge, nullptr,
         "Couldn't read \"" + huge + "/Assets/huge.bin\": it is larger than 256 MB, the most one file may have"},
        {"memory running out while the window is built", loop,
         [](IconFileDocument *) -> QWidget * { throw std::bad_alloc(); }, "There is not enough memory."},
        {"any other error", loop, [](IconFileDocument *) -> QWidget * { throw std::runtime_error("the window broke"); },
         "the window broke"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.failure);
        m_script.alerts.clear();
        m_controller.setWindowFactory(row.factory);
        EXPECT_EQ(m_controller.openDocument(row.path), nullptr);
        EXPECT_EQ(m_script.alerts, QStringList{"The document “" + QFileInfo(row.path).fileName() +
                                               "” could not be opened. | " + row.details});
        EXPECT_EQ(m_controller.documents(), QList<IconFileDocument *>{edited});
        EXPECT_TRUE(edited->isModified());
        EXPECT_EQ(edited->editor(), editedState);
    }
}

TEST_F(Controller, OpeningABundleAlreadyOpenGivesItsDocumentAgain) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString path = copyOfRealIcon(QStringLiteral("loop"));
    IconFileDocument *document = m_controller.openDocument(path);
    ASSERT_TRUE(document);
    EXPECT_EQ(m_controller.openDocument(path + "/icon.json"), document);
    EXPECT_EQ(m_controller.openDocument(path + "/"), document);
    EXPECT_EQ(m_controller.documents().size(), 1);
}

// Where the disk keeps case apart (the temporary folder's), two spellings are two bundles.
TEST_F(Controller, BundlesSpelledAlikeButForCaseAreTwoWhereTheDiskKeepsCaseApart) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString lower = copyOfRealIcon(QStringLiteral("dry"), QStringLiteral("loop"));
    if (QFileInfo::exists(m_folder.filePath("DRY.icon")))
        GTEST_SKIP() << "the temporary folder's disk ignores case";
    const QString upper = copyOfRealIcon(QStringLiteral("DRY"), QStringLiteral("emblem"));
    IconFileDocument *first = m_controller.openDocument(lower);
    IconFileDocument *second = m_controller.openDocument(upper);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->path(), upper);
    EXPECT_EQ(m_controller.documents().size(), 2);
}

// exFAT ignores case, and its FUSE driver gives each spelling an inode number of its own: another spelling of an
// open bundle's path, in any of its names, is that bundle.
TEST_F(Controller, AnotherSpellingOfAnOpenBundleOnADiskThatIgnoresCaseIsThatBundle) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    ScratchDisk disk(ScratchDisk::Kind::exfatFuse);
    if (disk.unavailable())
        GTEST_SKIP() << "no exFAT disk: " << disk.unavailable()->toStdString();
    const QString path = disk.path(QStringLiteral("Icons/dry.icon"));
    copyFixtureFolder(realIconsPath(QStringLiteral("loop")), path);
    IconFileDocument *document = m_controller.openDocument(path);
    ASSERT_TRUE(document) << m_script.alerts.join(u'\n').toStdString();
    for (const char *spelling : {"Icons/DRY.icon", "ICONS/Dry.icon/icon.json"}) {
        SCOPED_TRACE(spelling);
        EXPECT_EQ(m_controller.openDocument(disk.path(QString::fromUtf8(spelling))), document);
    }
    EXPECT_EQ(m_controller.documents().size(), 1);
    EXPECT_EQ(document->path(), path);
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join(u'\n').toStdString();
}

// Read while their disk does not answer, a bundle's ways (its name, a link to it, another spelling on a disk that
// ignores case) open one window once it answers, the one that opened first raised for the others; a save of a bundle
// opened under another spelling keeps the spelling its disk has.
TEST_F(Controller, WaysToOneBundleReadWhileItsDiskDoesNotAnswerOpenOneWindowAndSavesKeepItsSpelling) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    ScratchDisk disk(ScratchDisk::Kind::exfatFuse);
    if (disk.unavailable())
        GTEST_SKIP() << "no exFAT disk: " << disk.unavailable()->toStdString();
    const QString path = disk.path(QStringLiteral("Share.icon"));
    copyFixtureFolder(realIconsPath(QStringLiteral("loop")), path);
    const QString link = m_folder.filePath("ShareLink.icon");
    ASSERT_TRUE(QFile::link(path, link));
    const QString upper = disk.path(QStringLiteral("SHARE.icon"));
    {
        StuckSaveDisk silent(disk.mountPoint());
        silent.stick(StuckSaveDisk::At::volume);
        m_controller.setSaveWait(std::chrono::milliseconds(150));
        m_controller.openAtStart({path, link, upper});
        m_controller.setSaveWait(std::chrono::seconds(20));
        EXPECT_EQ(m_script.openingNotices.size(), 3);
        silent.letGo();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_controller.isOpening(); }, 20000));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(m_controller.documents().size(), 1);
    IconFileDocument *document = m_controller.documents().first();
    ASSERT_TRUE(document->path());
    EXPECT_EQ(document->editor().bundle().document, IconFileDocument::read(path).bundle().document);
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join(u'\n').toStdString();
    m_controller.closeAll();

    // Opened under the other spelling alone, and saved.
    document = openAndDeleteALayer(upper);
    ASSERT_TRUE(document) << m_script.alerts.join(u'\n').toStdString();
    EXPECT_TRUE(m_controller.save(document));
    EXPECT_EQ(QDir(disk.mountPoint()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Share.icon"});
    EXPECT_EQ(IconFileDocument::read(path).bundle().document, document->editor().bundle().document);
    EXPECT_FALSE(document->isModified());
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join(u'\n').toStdString();
}

// exFAT refuses "?" in names, which the system tells only as "No such file or directory": the dialog says the name
// cannot be used there, and the document stays as it was.
TEST_F(Controller, SavingUnderANameTheDiskRefusesSaysSo) {
    ScratchDisk disk(ScratchDisk::Kind::exfatFuse);
    if (disk.unavailable())
        GTEST_SKIP() << "no exFAT disk: " << disk.unavailable()->toStdString();
    IconFileDocument *document = m_controller.newDocument();
    document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear");
    const QString path = disk.path(QStringLiteral("What?.icon"));
    m_script.saveLocations = {path};
    EXPECT_FALSE(m_controller.saveAs(document));
    EXPECT_EQ(m_script.alerts, QStringList{QStringLiteral("The document “Untitled” could not be saved. | The name "
                                                          "can't be used on this disk, which doesn't allow \" * : < > "
                                                          "? \\ | in names")});
    EXPECT_FALSE(document->path());
    EXPECT_TRUE(document->isModified());
    EXPECT_EQ(QDir(disk.mountPoint()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(Controller, MovingOntoADiskThatRefusesTheNameSaysSoAndKeepsTheBundle) {
    ScratchDisk disk(ScratchDisk::Kind::exfatFuse);
    if (disk.unavailable())
        GTEST_SKIP() << "no exFAT disk: " << disk.unavailable()->toStdString();
    IconFileDocument *document = m_controller.newDocument();
    const QString path = m_folder.filePath("What?.icon");
    m_script.saveLocations = {path};
    ASSERT_TRUE(m_controller.saveAs(document));
    m_script.folders = {disk.mountPoint()};
    EXPECT_FALSE(m_controller.moveTo(document));
    EXPECT_EQ(m_script.alerts, QStringList{"The document “What?” could not be moved. | The name can't be used on this "
                                           "disk, which doesn't allow \" * : < > ? \\ | in names"});
    EXPECT_EQ(document->path(), path);
    EXPECT_TRUE(QFileInfo(path + "/icon.json").isFile());
    EXPECT_EQ(QDir(disk.mountPoint()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(Controller, TheCommandLineOpensAnUntitledWindowWhenNothingOpened) {
    m_controller.openAtStart({m_folder.filePath("nothing.icon")});
    ASSERT_EQ(m_controller.documents().size(), 1);
    EXPECT_FALSE(m_controller.documents().first()->path());
    EXPECT_EQ(m_script.alerts.size(), 1);
}

TEST_F(Controller, AFailedSaveKeepsTheDocumentItsEditsAndItsUndoHistory) {
    IconFileDocument *document = m_controller.newDocument();
    document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear");
    document->editing().perform(EditorCommand::insertGroup(GroupID::fresh(), IconGroup{}, {}, 0), "Add Group");
    const EditorDocument edited = document->editor();
    QFile blocker(m_folder.filePath("file"));
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    m_script.saveLocations = {m_folder.filePath("file/Inside.icon")};
    EXPECT_FALSE(m_controller.save(document));
    ASSERT_EQ(m_script.alerts.size(), 1);
    EXPECT_TRUE(m_script.alerts.first().startsWith("The document “Inside” could not be saved."));
    EXPECT_EQ(document->editor(), edited);
    EXPECT_TRUE(document->isModified());
    EXPECT_EQ(document->undoStack()->count(), document->undoStack()->index());
    EXPECT_GE(document->undoStack()->count(), 1);
    EXPECT_FALSE(document->path());
}

TEST_F(Controller, SavingCommitsAPendingLiveEditFirst) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString path = copyOfRealIcon(QStringLiteral("emblem"));
    IconFileDocument *document = m_controller.openDocument(path);
    document->editing().performLive(renameFirstLayer(document->editor()), "Rename Layer");
    ASSERT_TRUE(m_controller.save(document));
    EXPECT_FALSE(document->liveEdit()->isLive());
    EXPECT_EQ(document->undoStack()->undoText(), "Rename Layer");
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(IconFileDocument::read(path).bundle().document, document->editor().bundle().document);
}

TEST_F(Controller, RevertReadsTheFileAgainAndDropsTheHistoryAndThePendingLiveEdit) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString path = copyOfRealIcon(QStringLiteral("emblem"));
    IconFileDocument *document = m_controller.openDocument(path);
    const EditorDocument saved = document->editor();
    document->editing().perform(renameFirstLayer(document->editor()), "Rename Layer");
    document->editing().performLive(EditorCommand::moveGroup(document->editor().groupIDs().last(), 0), "Move");
    m_script.revertAnswers = {true};
    ASSERT_TRUE(m_controller.revert(document));
    EXPECT_EQ(m_script.revertQuestions, QStringList{"emblem"});
    EXPECT_EQ(document->editor().bundle(), saved.bundle());
    EXPECT_EQ(document->undoStack()->count(), 0);
    EXPECT_FALSE(document->isModified());
    EXPECT_FALSE(document->liveEdit()->isLive());
    // Nothing left to commit later.
    document->editing().finishLiveEdit();
    EXPECT_EQ(document->undoStack()->count(), 0);
    EXPECT_EQ(document->editor().bundle(), saved.bundle());
}

TEST_F(Controller, MoveToMovesTheBundleAndNeverReplacesOne) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString path = copyOfRealIcon(QStringLiteral("loop"));
    const std::map<QString, QByteArray> files = filesUnder(path);
    IconFileDocument *document = m_controller.openDocument(path);
    QDir().mkpath(m_folder.filePath("Elsewhere"));
    m_script.folders = {m_folder.filePath("Elsewhere")};
    ASSERT_TRUE(m_controller.moveTo(document));
    const QString moved = m_folder.filePath("Elsewhere/loop.icon");
    EXPECT_EQ(document->path(), moved);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(filesUnder(moved), files);

    // A bundle of the same name is already there: both stay as they are.
    const QString other = copyOfRealIcon(QStringLiteral("loop"));
    IconFileDocument *second = m_controller.openDocument(other);
    m_script.folders = {m_folder.filePath("Elsewhere")};
    EXPECT_FALSE(m_controller.moveTo(second));
    EXPECT_EQ(second->path(), other);
    EXPECT_EQ(filesUnder(other), files);
    EXPECT_EQ(filesUnder(moved), files);
    ASSERT_EQ(m_script.alerts.size(), 1);
    EXPECT_EQ(m_script.alerts.first(),
              "The document “loop” could not be moved. | An item named “loop.icon” already exists there.");
}

// File ▸ Open…, Save, Revert, Duplicate and Save As… ask their disks nothing on the window's thread.
TEST_F(Controller, OpenSaveRevertDuplicateAndSaveAsAskNoDiskOnTheWindowsThread) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString path = copyOfRealIcon(QStringLiteral("loop"));
    IconFileDocument *untitled = m_controller.newDocument();
    m_script.openChoices = {path};
    m_script.revertAnswers = {true};
    const int breaches = WindowThreadDisks::breaches();
    {
        const WindowThreadDisks::Scope window;
        m_controller.open(nullptr);
        ASSERT_EQ(m_controller.documents().size(), 2);
        IconFileDocument *document = m_controller.documents().last();
        EXPECT_EQ(document->path(), path);
        document->editing().perform(renameFirstLayer(document->editor()), "Rename Layer");
        EXPECT_TRUE(m_controller.save(document));
        document->editing().perform(EditorCommand::removeLayer(document->editor().layerIDs()[0][0]), "Delete Layer");
        EXPECT_TRUE(m_controller.revert(document));
        EXPECT_FALSE(document->isModified());
        EXPECT_TRUE(m_controller.duplicate(document));
        m_script.saveLocations = {m_folder.filePath("Copy")};
        EXPECT_TRUE(m_controller.saveAs(document));
        EXPECT_EQ(document->path(), m_folder.filePath("Copy.icon"));
        m_controller.close(untitled);
    }
    EXPECT_EQ(WindowThreadDisks::breaches(), breaches);
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

// A folder that already holds an item of the name is refused in the dialog, and the user chooses another there. None
// of it asks a disk on the window's thread: not where the bundle is, not what the folder chosen holds, not the move
// itself nor the volume it lands on.
TEST_F(Controller, MoveToIntoAFolderWhereTheNameIsTakenLeavesTheUserChoosing) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString path = copyOfRealIcon(QStringLiteral("loop"));
    const std::map<QString, QByteArray> files = filesUnder(path);
    for (const char *folder : {"Taken/loop.icon", "Free"})
        ASSERT_TRUE(QDir().mkpath(m_folder.filePath(QString::fromUtf8(folder))));
    IconFileDocument *document = m_controller.openDocument(path);
    ASSERT_TRUE(document);
    m_script.folders = {m_folder.filePath("Taken"), m_folder.filePath("Free")};
    const int breaches = WindowThreadDisks::breaches();
    {
        const WindowThreadDisks::Scope window;
        ASSERT_TRUE(m_controller.moveTo(document));
    }
    EXPECT_EQ(WindowThreadDisks::breaches(), breaches);
    ASSERT_TRUE(document->folderVolume());
    EXPECT_EQ(document->folderVolume(), Volume::of(m_folder.filePath("Free")));
    EXPECT_EQ(m_script.alerts,
              QStringList{"The document “loop” could not be moved. | An item named “loop.icon” already exists there."});
    EXPECT_EQ(document->path(), m_folder.filePath("Free/loop.icon"));
    EXPECT_EQ(filesUnder(m_folder.filePath("Free/loop.icon")), files);
    EXPECT_TRUE(QDir(m_folder.filePath("Taken/loop.icon")).isEmpty());
}

TEST_F(Controller, ClosingAChangedDocumentAsksAndCancelKeepsItOpen) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const struct {
        DocumentDialogs::SaveChoice choice;
        bool closes;
        bool saved;
    } cases[] = {
        {DocumentDialogs::SaveChoice::cancel, false, false},
        {DocumentDialogs::SaveChoice::dontSave, true, false},
        {DocumentDialogs::SaveChoice::save, true, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(int(row.choice));
        const QString path = copyOfRealIcon(QStringLiteral("emblem"));
        const QByteArray json = filesUnder(path).at("icon.json");
        IconFileDocument *document = m_controller.openDocument(path);
        document->editing().perform(renameFirstLayer(document->editor()), "Rename Layer");
        m_script.questions.clear();
        m_script.saveChoices = {row.choice};
        EXPECT_EQ(m_controller.closeAll(), row.closes);
        EXPECT_EQ(m_script.questions, QStringList{"emblem"});
        EXPECT_EQ(m_controller.documents().size(), row.closes ? 0 : 1);
        EXPECT_EQ(filesUnder(path).at("icon.json") != json, row.saved);
        if (!row.closes) {
            m_controller.documents().first()->markSaved();
            m_controller.closeAll();
        }
    }
}

TEST_F(Controller, ClosingCommitsAPendingLiveEditSoItIsSavedWhenAsked) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString path = copyOfRealIcon(QStringLiteral("emblem"));
    IconFileDocument *document = m_controller.openDocument(path);
    document->editing().performLive(renameFirstLayer(document->editor()), "Rename Layer");
    m_script.saveChoices = {DocumentDialogs::SaveChoice::save};
    EXPECT_TRUE(m_controller.closeAll());
    EXPECT_EQ(m_script.questions, QStringList{"emblem"});
    EXPECT_TRUE(filesUnder(path).at("icon.json").contains("\"Renamed\""));
}

TEST_F(Controller, DuplicateOpensAnUntitledCopyWithThePendingLiveEditCommitted) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString path = copyOfRealIcon(QStringLiteral("emblem"));
    IconFileDocument *document = m_controller.openDocument(path);
    document->editing().performLive(renameFirstLayer(document->editor()), "Rename Layer");
    IconFileDocument *copy = m_controller.duplicate(document);
    EXPECT_FALSE(copy->path());
    EXPECT_EQ(copy->editor().bundle(), document->editor().bundle());
    EXPECT_EQ(document->undoStack()->count(), 1);
    EXPECT_EQ(copy->undoStack()->count(), 0);
    EXPECT_EQ(copy->displayName(), "emblem (copy)");
    // Its first save proposes that name; a copy of the copy is named after the copy.
    EXPECT_FALSE(m_controller.save(copy));
    EXPECT_EQ(m_script.proposedNames, QStringList{"emblem (copy).icon"});
    EXPECT_EQ(m_controller.duplicate(copy)->displayName(), "emblem (copy) (copy)");
    EXPECT_EQ(m_controller.duplicate(m_controller.newDocument())->displayName(), "Untitled (copy)");
}

// Revert throws changes away that undo cannot bring back: it asks first when there are any, a pending live edit
// included, and reads the disk at once when there are none.
TEST_F(Controller, RevertAsksFirstOnlyWhenThereAreUnsavedChanges) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const auto rename = [this](IconFileDocument *d) { d->editing().perform(renameFirstLayer(d->editor()), "Rename"); };
    const struct {
        const char *state;
        std::function<void(IconFileDocument *)> change;
        QList<bool> answers;
        bool asked;
        bool reverted;
    } cases[] = {
        {"no changes", [](IconFileDocument *) {}, {}, false, true},
        {"an edit, reverting", rename, {true}, true, true},
        {"an edit, cancelled", rename, {false}, true, false},
        {"a pending live edit, cancelled",
         [this](IconFileDocument *d) { d->editing().performLive(renameFirstLayer(d->editor()), "Rename"); },
         {false},
         true,
         false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.state);
        const QString path = bookPlayer();
        IconFileDocument *document = m_controller.openDocument(path);
        ASSERT_TRUE(document);
        row.change(document);
        const IconBundle shown = document->editing().shownDocument().bundle();
        const bool modified = document->isModified();
        // Another program changed the bundle meanwhile: reverting shows its version.
        writeBytes(path + "/Assets/external-added.svg", "<svg/>");
        m_script.revertQuestions.clear();
        m_script.revertAnswers = row.answers;
        EXPECT_EQ(m_controller.revert(document), row.reverted);
        EXPECT_EQ(m_script.revertQuestions, row.asked ? QStringList{"Book Player"} : QStringList{});
        if (row.reverted) {
            EXPECT_EQ(document->editor().bundle(), IconFileDocument::read(path).bundle());
            EXPECT_TRUE(document->editor().bundle().assets.contains(AssetName("external-added.svg")));
            EXPECT_FALSE(document->isModified());
            EXPECT_EQ(document->undoStack()->count(), 0);
        } else {
            EXPECT_EQ(document->editing().shownDocument().bundle(), shown);
            EXPECT_EQ(document->isModified(), modified);
        }
        document->liveEdit()->end();
        document->markSaved();
        m_controller.closeAll();
    }
}

// What another program changes in a bundle, in the ways the disk can show it.
struct OutsideChange {
    const char *change;
    std::function<void(const QString &bundle)> make;
};

const OutsideChange outsideChanges[] = {
    {"icon.json's fill changed in place",
     [](const QString &bundle) {
         QFile file(bundle + "/icon.json");
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         QByteArray json = file.readAll();
         ASSERT_TRUE(json.contains("srgb:0.07451"));
         json.replace("srgb:0.07451", "srgb:0.90000");
         ASSERT_TRUE(file.seek(0));
         ASSERT_EQ(file.write(json), json.size());
     }},
    {"a group renamed through a new icon.json",
     [](const QString &bundle) {
         QFile file(bundle + "/icon.json");
         ASSERT_TRUE(file.open(QIODevice::ReadOnly));
         const QByteArray json = file.readAll().replace("\"name\" : \"BookBars\"", "\"name\" : \"Shelf\"");
         file.close();
         writeBytes(bundle + "/icon.json.new", json);
         ASSERT_TRUE(QFile::remove(bundle + "/icon.json"));
         ASSERT_TRUE(QFile::rename(bundle + "/icon.json.new", bundle + "/icon.json"));
     }},
    {"an asset renamed",
     [](const QString &bundle) {
         ASSERT_TRUE(QFile::rename(bundle + "/Assets/book-bars.svg", bundle + "/Assets/book-bars-2.svg"));
     }},
    {"an asset added", [](const QString &bundle) { writeBytes(bundle + "/Assets/external-added.svg", "<svg/>"); }},
    {"the folder replaced by a plain file",
     [](const QString &bundle) {
         ASSERT_TRUE(QDir(bundle).removeRecursively());
         writeBytes(bundle, "a plain file now");
     }},
};

// Saving writes the whole bundle anew: when another program changed it since it was read, the save asks, and
// Cancel leaves the disk as that program left it and the document as the user left it.
TEST_F(Controller, ASaveAsksWhenAnotherProgramChangedTheBundleAndCancelWritesNothing) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    for (const OutsideChange &row : outsideChanges) {
        SCOPED_TRACE(row.change);
        const QString path = bookPlayer();
        IconFileDocument *document = openAndDeleteALayer(path);
        ASSERT_TRUE(document);
        const EditorDocument edited = document->editor();
        row.make(path);
        const std::map<QString, QByteArray> changed = onDisk(path);
        m_script.outsideChangeQuestions.clear();
        m_script.outsideChangeChoices = {DocumentDialogs::OutsideChangeChoice::cancel};
        EXPECT_FALSE(m_controller.save(document));
        EXPECT_EQ(m_script.outsideChangeQuestions, QStringList{"Book Player"});
        EXPECT_EQ(onDisk(path), changed);
        EXPECT_TRUE(document->isModified());
        EXPECT_EQ(document->editor(), edited);
        EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
        document->markSaved();
        m_controller.closeAll();
    }
}

TEST_F(Controller, EachAnswerToTheOutsideChangeQuestionDoesWhatItSays) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    using Choice = DocumentDialogs::OutsideChangeChoice;
    const struct {
        const char *answer;
        Choice choice;
        QList<bool> revertAnswers;
        bool saved;
        bool reverted;
    } cases[] = {
        {"Save Anyway", Choice::saveAnyway, {}, true, false},
        {"Revert, confirmed", Choice::revert, {true}, false, true},
        {"Revert, then Cancel", Choice::revert, {false}, false, false},
        {"Cancel", Choice::cancel, {}, false, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.answer);
        const QString path = bookPlayer();
        IconFileDocument *document = openAndDeleteALayer(path);
        ASSERT_TRUE(document);
        const EditorDocument edited = document->editor();
        // A fill changed, a group renamed and an asset added.
        for (const int change : {0, 1, 3})
            outsideChanges[change].make(path);
        const std::map<QString, QByteArray> changed = onDisk(path);
        m_script.outsideChangeQuestions.clear();
        m_script.revertQuestions.clear();
        m_script.outsideChangeChoices = {row.choice};
        m_script.revertAnswers = row.revertAnswers;
        EXPECT_EQ(m_controller.save(document), row.saved);
        EXPECT_EQ(m_script.outsideChangeQuestions, QStringList{"Book Player"});
        EXPECT_EQ(m_script.revertQuestions, row.choice == Choice::revert ? QStringList{"Book Player"} : QStringList{});
        if (row.saved) {
            EXPECT_EQ(IconFileDocument::read(path).bundle().document, edited.bundle().document);
            EXPECT_FALSE(QFileInfo::exists(path + "/Assets/external-added.svg"));
        } else {
            EXPECT_EQ(onDisk(path), changed);
        }
        if (row.reverted) {
            EXPECT_EQ(document->editor().bundle(), IconFileDocument::read(path).bundle());
        } else if (!row.saved) {
            EXPECT_EQ(document->editor(), edited);
        }
        EXPECT_EQ(document->isModified(), !row.saved && !row.reverted);

        // Once the document holds what is on disk, the next save writes without asking; until then it asks again.
        const bool settled = row.saved || row.reverted;
        m_script.outsideChangeQuestions.clear();
        document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
        EXPECT_EQ(m_controller.save(document), settled);
        EXPECT_EQ(m_script.outsideChangeQuestions, settled ? QStringList{} : QStringList{"Book Player"});
        document->markSaved();
        m_controller.closeAll();
    }
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

TEST_F(Controller, SavesWithoutAskingWhileNoOtherProgramChangedTheBundle) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString path = bookPlayer();
    IconFileDocument *document = openAndDeleteALayer(path);
    ASSERT_TRUE(document);
    // Read by others, and saved twice in a row.
    const std::map<QString, QByteArray> before = onDisk(path);
    EXPECT_EQ(IconFileDocument::read(path).bundle().assets.size(), 2u);
    EXPECT_TRUE(m_controller.save(document));
    document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
    EXPECT_TRUE(m_controller.save(document));
    EXPECT_NE(onDisk(path), before);
    EXPECT_EQ(IconFileDocument::read(path).bundle().document, document->editor().bundle().document);
    // Saved elsewhere, then there again; reverted, then saved.
    m_script.saveLocations = {m_folder.filePath("Elsewhere.icon")};
    EXPECT_TRUE(m_controller.saveAs(document));
    EXPECT_TRUE(m_controller.save(document));
    EXPECT_TRUE(m_controller.revert(document));
    EXPECT_TRUE(m_controller.save(document));
    // Nothing is there any more: asked about, and nothing written unasked.
    ASSERT_TRUE(QDir(m_folder.filePath("Elsewhere.icon")).removeRecursively());
    EXPECT_FALSE(m_controller.save(document));
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath("Elsewhere.icon")));
    EXPECT_EQ(m_script.missingBundleQuestions, QStringList{"Elsewhere"});
    EXPECT_TRUE(m_script.outsideChangeQuestions.isEmpty());
    EXPECT_TRUE(m_script.revertQuestions.isEmpty());
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

// Every entry of the bundle replaced by a copy with its name, size and times: how a disk whose file system makes up
// file numbers at each mount shows it once plugged in again.
void renumber(const QString &bundle) {
    ASSERT_TRUE(test::renumber(bundle));
}

// A stick plugged in again shows its files under new numbers where its file system makes them up (FAT, exFAT, FUSE):
// the bundle is as the document wrote it, and the next save asks nothing. A change another program made is still
// asked about, and so, on a disk that keeps file numbers, is a copy put in the bundle's place.
TEST_F(Controller, ABundleOnAStickPluggedInAgainSavesWithoutAQuestionUnlessAnotherProgramChangedIt) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const struct {
        const char *disk;
        QByteArray type;
        bool changed;
        bool asked;
    } cases[] = {
        {"exFAT, unchanged", "exfat", false, false},
        {"exFAT or NTFS through FUSE, unchanged", "fuseblk", false, false},
        {"FAT, unchanged", "vfat", false, false},
        {"exFAT, an asset added by another program", "exfat", true, true},
        {"ext4, a copy put in its place by another program", "ext4", false, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.disk);
        const StandInVolumes disk(m_folder.path(), StandInVolumes::ofType(row.type));
        const QString path = bookPlayer();
        IconFileDocument *document = openAndDeleteALayer(path);
        ASSERT_TRUE(document);
        ASSERT_TRUE(m_controller.save(document));
        renumber(path);
        if (row.changed)
            outsideChanges[3].make(path);
        document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
        m_script.outsideChangeQuestions.clear();
        m_script.outsideChangeChoices = {DocumentDialogs::OutsideChangeChoice::cancel};
        EXPECT_EQ(m_controller.save(document), !row.asked);
        EXPECT_EQ(m_script.outsideChangeQuestions, row.asked ? QStringList{"Book Player"} : QStringList{});
        if (!row.asked) {
            EXPECT_EQ(IconFileDocument::read(path).bundle().document, document->editor().bundle().document);
        }
        document->markSaved();
        m_controller.closeAll();
    }
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

// A stick unplugged leaves its mount point an empty folder of the disk it was mounted on, where a save would be
// hidden under the stick once it is back. A bundle that is no longer where it was read is asked about and nothing is
// written unasked; plugged in again at the same place, it is where it was.
TEST_F(Controller, ASaveWhereTheBundleNoLongerIsAsksAndWritesNothingUnasked) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString stick = m_folder.filePath("Stick");
    const QString away = m_folder.filePath("Stick unplugged");
    bool plugged = true;
    const StandInVolumes disks(stick, [&] {
        return plugged ? Volume{stick, "fuseblk", false, {}} : Volume{QStringLiteral("/"), "ext4", false, {}};
    });
    const auto unplug = [&] {
        plugged = false;
        ASSERT_TRUE(QDir().rename(stick, away));
        ASSERT_TRUE(QDir().mkpath(stick));
    };
    const QString path = stick + "/Book Player.icon";
    const struct {
        const char *what;
        std::function<void()> happen;
        bool asked;
    } cases[] = {
        {"the stick unplugged", unplug, true},
        {"the stick unplugged, and a bundle of its name in its mount point",
         [&] {
             unplug();
             copyFixtureFolder(realIconsPath("bookplayer"), path);
         },
         true},
        {"the bundle removed from the stick", [&] { FileTree::remove(path); }, true},
        {"the stick plugged in again at the same place", [&] { renumber(path); }, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        FileTree::remove(stick);
        FileTree::remove(away);
        plugged = true;
        copyFixtureFolder(realIconsPath("bookplayer"), path);
        IconFileDocument *document = openAndDeleteALayer(path);
        ASSERT_TRUE(document);
        ASSERT_TRUE(m_controller.save(document));
        document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
        row.happen();
        const std::map<QString, QByteArray> before = filesUnder(stick);
        m_script.missingBundleQuestions.clear();
        EXPECT_EQ(m_controller.save(document), !row.asked);
        EXPECT_EQ(m_script.missingBundleQuestions, row.asked ? QStringList{"Book Player"} : QStringList{});
        EXPECT_EQ(document->isModified(), row.asked);
        if (row.asked) {
            EXPECT_EQ(filesUnder(stick), before);
        } else {
            EXPECT_EQ(IconFileDocument::read(path).bundle().document, document->editor().bundle().document);
        }

        // "Save As…" saves where the user says.
        if (row.asked) {
            const QString elsewhere = m_folder.filePath("Elsewhere.icon");
            FileTree::remove(elsewhere);
            m_script.missingBundleChoices = {DocumentDialogs::MissingBundleChoice::saveAs};
            m_script.saveLocations = {elsewhere};
            EXPECT_TRUE(m_controller.save(document));
            EXPECT_EQ(document->path(), elsewhere);
            EXPECT_EQ(IconFileDocument::read(elsewhere).bundle().document, document->editor().bundle().document);
            EXPECT_EQ(filesUnder(stick), before);
        }
        document->markSaved();
        m_controller.closeAll();
    }
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
    EXPECT_TRUE(m_script.outsideChangeQuestions.isEmpty());
}

// Two sticks mounted in turn at one place are told apart by their own identity, not where they are mounted: a save
// that finds another disk there asks, and writes nothing on it unasked, however alike the bundle there is (a copy made
// with its names, bytes and times). The same stick mounted again saves without a question. Where only the name of the
// device a stick is in tells it (no udev, no right to read the device), the mount does: a stick mounted again may be
// another put in that device, and is asked about in words that say so; on the mount the bundle was read from or last
// saved to, nothing is asked.
TEST_F(Controller, ASaveThatFindsAnotherDiskWhereTheBundlesWasAsksAndWritesNothingOnItUnasked) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString stick = m_folder.filePath("Stick");
    QByteArray disk;
    quint64 mount = 1;
    const StandInVolumes disks(
        stick, [&] { return Volume{stick, "fuseblk", false, disk, Volume::identityOf(disk, "fuseblk"), mount}; });
    const QString path = stick + "/Book Player.icon";
    using Asked = std::optional<DocumentDialogs::AnotherDisk>;
    constexpr Asked certainly = DocumentDialogs::AnotherDisk::certainly;
    constexpr Asked perhaps = DocumentDialogs::AnotherDisk::perhaps;
    const struct {
        const char *what;
        QByteArray diskBefore, diskAfter;
        quint64 mountAfter;
        std::function<void()> happen;
        Asked asked;
    } cases[] = {
        {"another stick holding a copy of the bundle with its names, bytes and times", "UUID=1A2B-3C4D",
         "UUID=5E6F-7A8B", 2, [&] { renumber(path); }, certainly},
        {"another stick holding another bundle of that name", "UUID=1A2B-3C4D", "UUID=5E6F-7A8B", 2,
         [&] {
             FileTree::remove(path);
             copyFixtureFolder(realIconsPath("emblem"), path);
         },
         certainly},
        {"another stick without the bundle, known by its device's name", "UUID=1A2B-3C4D", "/dev/sdc1", 2,
         [&] { FileTree::remove(path); }, perhaps},
        {"the same stick mounted again", "UUID=1A2B-3C4D", "UUID=1A2B-3C4D", 2, [&] { renumber(path); }, std::nullopt},
        {"a stick known by its device's name, on the mount the bundle was saved to", "/dev/sdb1", "/dev/sdb1", 1, [] {},
         std::nullopt},
        {"a stick known by its device's name, mounted again holding a copy of the bundle", "/dev/sdb1", "/dev/sdb1", 2,
         [&] { renumber(path); }, perhaps},
        {"a stick known by its device's name, mounted again holding another bundle of that name", "/dev/sdb1",
         "/dev/sdb1", 2,
         [&] {
             FileTree::remove(path);
             copyFixtureFolder(realIconsPath("emblem"), path);
         },
         perhaps},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        FileTree::remove(stick);
        disk = row.diskBefore;
        mount = 1;
        copyFixtureFolder(realIconsPath("bookplayer"), path);
        IconFileDocument *document = openAndDeleteALayer(path);
        ASSERT_TRUE(document);
        ASSERT_TRUE(m_controller.save(document));
        document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
        disk = row.diskAfter;
        mount = row.mountAfter;
        row.happen();
        const std::map<QString, QByteArray> before = filesUnder(stick);
        m_script.anotherDiskQuestions.clear();
        m_script.anotherDiskCertainties.clear();
        m_script.outsideChangeChoices = {DocumentDialogs::OutsideChangeChoice::saveAnyway};
        EXPECT_EQ(m_controller.save(document), !row.asked);
        EXPECT_EQ(m_script.anotherDiskQuestions, row.asked ? QStringList{"Book Player"} : QStringList{});
        EXPECT_EQ(m_script.anotherDiskCertainties,
                  row.asked ? QList<DocumentDialogs::AnotherDisk>{*row.asked} : QList<DocumentDialogs::AnotherDisk>{});
        EXPECT_TRUE(m_script.outsideChangeQuestions.isEmpty());
        EXPECT_TRUE(m_script.missingBundleQuestions.isEmpty());
        if (row.asked) {
            EXPECT_EQ(filesUnder(stick), before);
            EXPECT_TRUE(document->isModified());
            // Save As… saves where the user says, and starts elsewhere than on the other disk.
            const QString elsewhere = m_folder.filePath("Elsewhere.icon");
            FileTree::remove(elsewhere);
            m_script.anotherDiskChoices = {DocumentDialogs::MissingBundleChoice::saveAs};
            m_script.saveLocations = {elsewhere};
            m_script.saveFolders.clear();
            EXPECT_TRUE(m_controller.save(document));
            EXPECT_EQ(document->path(), elsewhere);
            EXPECT_EQ(IconFileDocument::read(elsewhere).bundle().document, document->editor().bundle().document);
            EXPECT_EQ(filesUnder(stick), before);
            ASSERT_EQ(m_script.saveFolders.size(), 1);
            EXPECT_NE(m_script.saveFolders[0], stick);
        } else {
            EXPECT_EQ(IconFileDocument::read(path).bundle().document, document->editor().bundle().document);
        }
        document->markSaved();
        m_controller.closeAll();
    }
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

// Revert reads the saved version only from the disk the bundle was read from. Where another stick stands in its
// stick's place, or one that may be another (known only by its device's name, and mounted again), Revert asks as a save
// asks, edited or not, and reads nothing from it first: Cancel leaves the document, its edits and its undo history as
// they were. Revert Anyway reads the bundle there as the saved version, and that stick is the document's from then on:
// a save writes there without a question.
TEST_F(Controller, RevertWithAnotherDiskInTheBundlesPlaceAsksAndReadsNothingFromItUnasked) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString stick = m_folder.filePath("Stick");
    QByteArray disk;
    quint64 mount = 1;
    const StandInVolumes disks(
        stick, [&] { return Volume{stick, "fuseblk", false, disk, Volume::identityOf(disk, "fuseblk"), mount}; });
    const QString path = stick + "/Emblem.icon";
    using Certainty = DocumentDialogs::AnotherDisk;
    const struct {
        const char *what;
        QByteArray diskBefore, diskAfter;
        Certainty asked;
    } sticks[] = {
        {"another stick", "UUID=1A2B-3C4D", "UUID=5E6F-7A8B", Certainty::certainly},
        {"a stick known by its device's name, mounted again", "/dev/sdb1", "/dev/sdb1", Certainty::perhaps},
    };
    for (const auto &row : sticks)
        for (const bool edited : {false, true})
            for (const bool anyway : {false, true}) {
                SCOPED_TRACE(std::string(row.what) + (edited ? ", edited" : ", unedited") +
                             (anyway ? ", Revert Anyway" : ", Cancel"));
                FileTree::remove(stick);
                disk = row.diskBefore;
                mount = 1;
                copyFixtureFolder(realIconsPath("emblem"), path);
                IconFileDocument *document = edited ? openAndDeleteALayer(path) : m_controller.openDocument(path);
                ASSERT_TRUE(document);
                const EditorDocument shown = document->editor();
                const std::optional<FileTreeFingerprint> known = document->diskState();
                // Stick A goes; stick B comes in its place, with another bundle of that name.
                disk = row.diskAfter;
                mount = 2;
                FileTree::remove(path);
                copyFixtureFolder(realIconsPath("bookplayer"), path);
                writeBytes(path + "/Notes.txt", "B's own");
                const std::map<QString, QByteArray> onB = filesUnder(stick);
                m_script.revertQuestions.clear();
                m_script.revertAnswers = {true};
                m_script.revertFromAnotherDiskQuestions.clear();
                m_script.revertFromAnotherDiskCertainties.clear();
                m_script.revertFromAnotherDiskAnswers = {anyway};
                m_script.anotherDiskQuestions.clear();
                const BundleReads reads;

                EXPECT_EQ(m_controller.revert(document), anyway);

                EXPECT_EQ(m_script.revertQuestions, edited ? QStringList{"Emblem"} : QStringList{});
                EXPECT_EQ(m_script.revertFromAnotherDiskQuestions, QStringList{"Emblem"});
                EXPECT_EQ(m_script.revertFromAnotherDiskCertainties, QList<Certainty>{row.asked});
                EXPECT_EQ(filesUnder(stick), onB);
                if (anyway) {
                    EXPECT_EQ(document->editor().bundle(), IconFileDocument::read(path).bundle());
                    EXPECT_FALSE(document->isModified());
                    EXPECT_FALSE(document->undoStack()->canUndo());
                    document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
                    EXPECT_TRUE(m_controller.save(document));
                    EXPECT_TRUE(m_script.anotherDiskQuestions.isEmpty());
                    EXPECT_TRUE(m_script.outsideChangeQuestions.isEmpty());
                    EXPECT_EQ(IconFileDocument::read(path).bundle().document, document->editor().bundle().document);
                } else {
                    EXPECT_EQ(reads.made(), 0) << "the bundle on the other stick was read";
                    EXPECT_EQ(document->editor(), shown);
                    EXPECT_EQ(document->isModified(), edited);
                    EXPECT_EQ(document->undoStack()->canUndo(), edited);
                    EXPECT_EQ(document->diskState(), known);
                }
                EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
                document->markSaved();
                m_controller.closeAll();
            }
}

// A revert whose disk does not answer goes on alone; when the disk answers at last, it is another stick in the bundle's
// stick's place: the revert asks then, reads nothing from it, and on Cancel says the document was not reverted.
TEST_F(Controller, ARevertWhoseDiskAnswersLateAsAnotherStickAsksThenAndReadsNothingFromIt) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString stick = m_folder.filePath("Stick");
    QByteArray disk = "UUID=1A2B-3C4D";
    quint64 mount = 1;
    DiskGate gate(std::chrono::seconds(20));
    std::atomic<bool> stuck = false;
    const StandInVolumes disks(stick, [&, passage = gate.passage()] {
        if (stuck)
            passage.hold();
        return Volume{stick, "fuseblk", false, disk, Volume::identityOf(disk, "fuseblk"), mount};
    });
    const QString path = stick + "/Emblem.icon";
    copyFixtureFolder(realIconsPath("emblem"), path);
    IconFileDocument *document = openAndDeleteALayer(path);
    ASSERT_TRUE(document);
    const EditorDocument edited = document->editor();
    QSignalSpy notices(&m_controller, &DocumentController::saveNotice);
    m_script.revertAnswers = {true};
    const BundleReads reads;
    stuck = true;
    m_controller.setSaveWait(std::chrono::milliseconds(150));
    EXPECT_FALSE(m_controller.revert(document));
    m_controller.setSaveWait(std::chrono::seconds(20));
    ASSERT_TRUE(gate.waitsFor(1, std::chrono::seconds(20)));
    EXPECT_TRUE(m_controller.isReverting(document));
    // Stick A goes; stick B comes in its place, with another bundle of that name; then the disk answers.
    disk = "UUID=5E6F-7A8B";
    mount = 2;
    FileTree::remove(path);
    copyFixtureFolder(realIconsPath("bookplayer"), path);
    gate.answerAgain();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_controller.isReverting(document); }, 20000));
    EXPECT_EQ(m_script.revertFromAnotherDiskQuestions, QStringList{"Emblem"});
    EXPECT_EQ(reads.made(), 0) << "the bundle on the other stick was read";
    EXPECT_EQ(document->editor(), edited);
    EXPECT_TRUE(document->isModified());
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_EQ(notices.last()[1].toString(), "“Emblem” was not reverted.");
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
    document->markSaved();
    m_controller.closeAll();
}

// Stick A's bundle is open and edited; stick B, holding a bundle of that name with a file more, is put in its place.
// Neither Revert nor Save reads B's bundle to tell whether another program changed the document's, and once A is back
// the save finds its bundle as the document read it: it asks nothing and writes the edit there, none of B's files.
TEST_F(Controller, WhetherAnotherProgramChangedTheBundleIsNeverReadFromAnotherDiskInItsPlace) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString stick = m_folder.filePath("Stick");
    QByteArray disk = "UUID=1A2B-3C4D";
    quint64 mount = 1;
    const StandInVolumes disks(
        stick, [&] { return Volume{stick, "fuseblk", false, disk, Volume::identityOf(disk, "fuseblk"), mount}; });
    const QString path = stick + "/Emblem.icon";
    const QString aside = m_folder.filePath("A's Emblem.icon");
    copyFixtureFolder(realIconsPath("emblem"), path);
    IconFileDocument *document = openAndDeleteALayer(path);
    ASSERT_TRUE(document);
    ASSERT_TRUE(QDir().rename(path, aside));
    disk = "UUID=5E6F-7A8B";
    mount = 2;
    copyFixtureFolder(realIconsPath("emblem"), path);
    writeBytes(path + "/Notes.txt", "B's own");
    m_script.revertAnswers = {true};
    m_script.outsideChangeChoices = {DocumentDialogs::OutsideChangeChoice::saveAnyway};
    {
        const BundleReads reads;
        EXPECT_FALSE(m_controller.revert(document));
        EXPECT_FALSE(m_controller.save(document));
        EXPECT_EQ(reads.made(), 0) << "the bundle on the other stick was read";
    }
    EXPECT_EQ(m_script.revertFromAnotherDiskQuestions, QStringList{"Emblem"});
    EXPECT_EQ(m_script.anotherDiskQuestions, QStringList{"Emblem"});
    // A is back, mounted anew.
    FileTree::remove(path);
    ASSERT_TRUE(QDir().rename(aside, path));
    disk = "UUID=1A2B-3C4D";
    mount = 3;
    EXPECT_TRUE(m_controller.save(document));
    EXPECT_TRUE(m_script.outsideChangeQuestions.isEmpty());
    EXPECT_EQ(IconFileDocument::read(path).bundle().document, document->editor().bundle().document);
    EXPECT_FALSE(QFile::exists(path + "/Notes.txt"));
    EXPECT_FALSE(document->isModified());
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

// Save As from a bundle whose disk is gone starts where the user saves things, never in the empty mount point the
// disk left, where nothing is saved: it would be hidden once the disk is back, and keep it from being mounted there.
TEST(DocumentControllerSaveAs, FromABundleWhoseDiskIsGoneStartsWhereTheUserSavesAndNeverSavesInItsEmptyMountPoint) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    QTemporaryDir root;
    const QString stick = root.filePath("Stick");
    const QString work = root.filePath("Work");
    ASSERT_TRUE(QDir().mkpath(work));
    bool plugged = true;
    const StandInVolumes disks(stick, [&] {
        return plugged ? Volume{stick, "fuseblk", false, "UUID=1A2B-3C4D"} : Volume{"/", "ext4", false, "/dev/sda1"};
    });
    AppServices services(toollessEnvironment(), std::make_unique<Settings>(Settings::Storage::memory));
    FakeDocumentDialogs::Script script;
    DocumentController controller(&services, std::make_unique<FakeDocumentDialogs>(script));
    const QString path = stick + "/Book Player.icon";
    copyFixtureFolder(realIconsPath("bookplayer"), path);
    IconFileDocument *document = controller.openDocument(path);
    ASSERT_TRUE(document);
    document->noteChangeWithoutUndo();

    // Unplugged: its mount point stays, an empty folder of the disk it was mounted on.
    plugged = false;
    ASSERT_TRUE(QDir().rename(stick, root.filePath("Stick away")));
    ASSERT_TRUE(QDir().mkpath(stick));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString usual = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    const QString refusal = "The document “Book Player” could not be saved. | The disk it was on was mounted in that "
                            "folder and is no longer there. Choose a folder on a disk that is.";
    script.missingBundleChoices = {DocumentDialogs::MissingBundleChoice::saveAs};
    script.saveLocations = {path, stick + "/Book Player copy", std::nullopt};
    EXPECT_FALSE(controller.save(document));
    EXPECT_EQ(script.missingBundleQuestions, QStringList{"Book Player"});
    EXPECT_EQ(script.saveFolders, QStringList{usual});
    EXPECT_EQ(script.alerts, (QStringList{refusal, refusal}));
    EXPECT_TRUE(QDir(stick).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));

    // Where another bundle was saved since, on a disk that is there.
    script.saveLocations = {work + "/Other"};
    ASSERT_TRUE(controller.saveAs(controller.newDocument()));
    script.saveLocations = {work + "/Book Player"};
    script.alerts.clear();
    EXPECT_TRUE(controller.saveAs(document));
    EXPECT_EQ(script.saveFolders, (QStringList{usual, usual, work}));
    EXPECT_EQ(document->path(), work + "/Book Player.icon");
    EXPECT_TRUE(script.alerts.isEmpty()) << script.alerts.join('\n').toStdString();
    EXPECT_TRUE(QDir(stick).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    controller.closeAll();
}

// Save As refuses, in words and before writing anything, the names that renaming a document refuses, and a name
// longer than the disk stores; the user stays in the dialog to choose again.
TEST_F(Controller, SaveAsRefusesInWordsTheNamesARenameRefusesAndOnesTooLongForTheDisk) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString path = bookPlayer();
    IconFileDocument *document = openAndDeleteALayer(path);
    ASSERT_TRUE(document);
    const QString failed = "The document “Book Player” could not be saved. | ";
    const struct {
        const char *chosen;
        const char *details;
    } cases[] = {
        {".icon", "A name can't hold “/” or “:”, or start with a dot."},
        {".hidden", "A name can't hold “/” or “:”, or start with a dot."},
        {"a:b", "A name can't hold “/” or “:”, or start with a dot."},
        {"   ", "A name can't be blank."},
        {"   .icon", "A name can't be blank."},
        {"Book\nPlayer", "A name can't hold a line break, a tab or another control character."},
        {"Book Player\n", "A name can't hold a line break, a tab or another control character."},
        {"Tab\there", "A name can't hold a line break, a tab or another control character."},
    };
    const QStringList entriesBefore =
        QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const auto check = [&](const QString &chosen, const QString &details) {
        SCOPED_TRACE(chosen.toStdString());
        m_script.alerts.clear();
        m_script.saveLocations = {m_folder.filePath(chosen), std::nullopt};
        EXPECT_FALSE(m_controller.saveAs(document));
        EXPECT_EQ(m_script.alerts, QStringList{failed + details});
        EXPECT_EQ(document->path(), path);
        EXPECT_EQ(
            QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            entriesBefore);
    };
    for (const auto &row : cases)
        check(QString::fromUtf8(row.chosen), QString::fromUtf8(row.details));
    check(QString(300, u'a'), "The name is too long for this disk.");
    check(QString(120, QChar(0x30a2)), "The name is too long for this disk.");
    EXPECT_TRUE(document->isModified());
}

// Save As onto a disk formatted for other systems refuses, in the dialog and in words, a name its file system does not
// allow, known from the mount table without asking the disk; the user chooses again there. Elsewhere the name is
// saved as typed.
TEST_F(Controller, SaveAsRefusesInTheDialogANameTheChosenDiskDoesNotAllow) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString path = bookPlayer();
    IconFileDocument *document = openAndDeleteALayer(path);
    ASSERT_TRUE(document);
    const QString refusal = "could not be saved. | The name can't be used on this disk, which doesn't allow \" * : < > "
                            "? \\ | in names";
    const struct {
        const char *type;
        const char *name;
        bool allowed;
    } cases[] = {
        {"exfat", "Why?", false},       {"fuseblk", "Why?", false},  {"vfat", "a*b", false},
        {"ntfs3", "Say \"hi\"", false}, {"msdos", "a<b>c|d", false}, {"exfat", "Back\\slash", false},
        {"exfat", "Fine", true},        {"ext4", "Why?", true},      {"tmpfs", "a*b", true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(std::string(row.type) + " " + row.name);
        const QString disk = m_folder.filePath(QStringLiteral("Disk-%1").arg(row.type));
        ASSERT_TRUE(QDir().mkpath(disk));
        const StandInMountTable table(disk, row.type);
        const QString chosen = disk + u'/' + QString::fromUtf8(row.name);
        const QString fallback = disk + QStringLiteral("/Fallback.icon");
        FileTree::remove(chosen + ".icon");
        FileTree::remove(fallback);
        const QString refused = "The document “" + document->displayName() + "” " + refusal;
        m_script.alerts.clear();
        m_script.saveLocations = {chosen, fallback};
        EXPECT_TRUE(m_controller.saveAs(document));
        EXPECT_EQ(document->path(), row.allowed ? chosen + ".icon" : fallback);
        EXPECT_EQ(m_script.alerts, row.allowed ? QStringList{} : QStringList{refused});
        EXPECT_EQ(QFileInfo::exists(chosen + ".icon"), row.allowed);
    }
}

// On a real exFAT stick, the name it does not allow is refused in the dialog, before anything is written there.
TEST_F(Controller, SaveAsRefusesInTheDialogANameARealExfatStickDoesNotAllow) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    ScratchDisk stick(ScratchDisk::Kind::exfatFuse);
    if (stick.unavailable())
        GTEST_SKIP() << stick.unavailable()->toStdString();
    IconFileDocument *document = openAndDeleteALayer(bookPlayer());
    ASSERT_TRUE(document);
    m_script.saveLocations = {stick.path("Why?"), stick.path("Why not")};
    EXPECT_TRUE(m_controller.saveAs(document));
    EXPECT_EQ(document->path(), stick.path("Why not.icon"));
    EXPECT_EQ(m_script.alerts, QStringList{"The document “Book Player” could not be saved. | The name can't be used "
                                           "on this disk, which doesn't allow \" * : < > ? \\ | in names"});
    EXPECT_EQ(QDir(stick.mountPoint()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Why not.icon"});
    m_controller.closeAll();
}

// A stick pulled between the two renames that stand in for an exchange: the alert says truly that the version being
// saved is kept and put in place, and where. With the stick back, the next Save in the window puts it back, and takes
// it for the window's own version, no change another program made, and saves.
TEST_F(Controller, AStickPulledBetweenTheTwoRenamesOfASaveKeepsTheWindowsVersionWhichTheNextSavePutsBackUnasked) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString path = bookPlayer();
    IconFileDocument *document = openAndDeleteALayer(path);
    ASSERT_TRUE(document);
    const EditorDocument saving = document->editor();
    {
        SaveSteps steps;
        steps.steps().exchange = [](int, const QByteArray &, const QByteArray &) { return EINVAL; };
        const auto rename = StagingCopies::steps().rename;
        steps.steps().rename = [rename, renames = 0](int folder, const QByteArray &from, const QByteArray &to) mutable {
            return ++renames == 1 ? rename(folder, from, to) : ENOTCONN;
        };
        steps.apply();
        EXPECT_FALSE(m_controller.save(document));
    }
    ASSERT_EQ(m_script.alerts.size(), 1);
    const QRegularExpression said(
        "^The document “Book Player” could not be saved\\. \\| .*; the version being saved is "
        "kept as \"([^\"]*/\\.Book Player\\.icon\\.vorla-[0-9a-f]{8})\" and is put in its "
        "place when it is next opened or saved$");
    const QRegularExpressionMatch match = said.match(m_script.alerts[0]);
    ASSERT_TRUE(match.hasMatch()) << m_script.alerts[0].toStdString();
    EXPECT_EQ(IconFileDocument::read(match.captured(1)).bundle().document, saving.bundle().document);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(document->isModified());

    m_script.alerts.clear();
    document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
    EXPECT_TRUE(m_controller.save(document));
    EXPECT_TRUE(m_script.outsideChangeQuestions.isEmpty());
    EXPECT_TRUE(m_script.missingBundleQuestions.isEmpty());
    EXPECT_EQ(IconFileDocument::read(path).bundle().document, document->editor().bundle().document);
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Book Player.icon"});
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

// A bundle missing because a save was ended between the two renames that stand in for an exchange is beside its name:
// it is put back, not taken for a disk unplugged, and what the other save wrote is asked about as any outside change.
TEST_F(Controller, ABundleASaveLeftBesideItsNameIsPutBackNotTakenForAStickUnplugged) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString path = bookPlayer();
    IconFileDocument *document = openAndDeleteALayer(path);
    ASSERT_TRUE(document);
    killedSaveWithoutExchange(FileWrapper::fromPath(realIconsPath("emblem")), path, SaveKill::betweenTheRenames);
    ASSERT_FALSE(QFileInfo::exists(path));
    m_script.outsideChangeChoices = {DocumentDialogs::OutsideChangeChoice::cancel};
    EXPECT_FALSE(m_controller.save(document));
    EXPECT_TRUE(m_script.missingBundleQuestions.isEmpty());
    EXPECT_EQ(m_script.outsideChangeQuestions, QStringList{"Book Player"});
    EXPECT_EQ(filesUnder(path), filesUnder(realIconsPath("emblem")));
    m_script.outsideChangeChoices = {DocumentDialogs::OutsideChangeChoice::saveAnyway};
    EXPECT_TRUE(m_controller.save(document));
    EXPECT_EQ(IconFileDocument::read(path).bundle().document, document->editor().bundle().document);
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Book Player.icon"});
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

// Off a read-only disk a move could only copy: it is refused before any folder is asked for or anything copied,
// saying why and what makes a copy.
TEST_F(Controller, MovingOffAReadOnlyDiskIsRefusedBeforeAnythingIsCopied) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString disc = m_folder.filePath("Disc");
    const QString path = disc + "/loop.icon";
    copyFixtureFolder(realIconsPath("loop"), path);
    QDir().mkpath(m_folder.filePath("Elsewhere"));
    const StandInVolumes disk(disc, StandInVolumes::ofType("squashfs", true));
    IconFileDocument *document = m_controller.openDocument(path);
    ASSERT_TRUE(document);
    m_script.folders = {m_folder.filePath("Elsewhere")};
    EXPECT_FALSE(m_controller.moveTo(document));
    EXPECT_EQ(m_script.alerts, QStringList{"The document “loop” could not be moved. | It is on a read-only disk, from "
                                           "which it can't be removed. Save As… makes a copy of it."});
    EXPECT_EQ(m_script.folders.size(), 1) << "no folder was asked for";
    EXPECT_EQ(document->path(), path);
    EXPECT_EQ(filesUnder(path), filesUnder(realIconsPath("loop")));
    EXPECT_TRUE(QDir(m_folder.filePath("Elsewhere")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// A move onto another disk that could not remove all of the original (a folder in it is another user's) is no silent
// copy: the window follows the complete copy, and the user is told what stays behind. Where another stick stands at the
// original's folder by then, the words name the disk the original is on, not a folder of the other stick's.
TEST_F(Controller, AMoveThatCouldNotRemoveAllOfTheOriginalSaysSo) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    if (const std::string obstacle = UnprivilegedFileAccess::obstacle(); !obstacle.empty())
        GTEST_SKIP() << obstacle;
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder the user may not empty needs another owner, which only root can give";
    const QString stick = m_folder.filePath("Stick");
    const struct {
        const char *what;
        bool swapped;
        QString place;
    } cases[] = {
        {"its disk still there", false, QStringLiteral("“%1”").arg(stick)},
        {"another stick at its folder since", true,
         QStringLiteral("“%1” on the disk “Stick” (UUID AAAA-AAAA), which is no longer the one there").arg(stick)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir other(QStringLiteral("/dev/shm/vorla-move-XXXXXX"));
        if (!other.isValid() || !onDifferentFileSystems(m_folder.path(), other.path()))
            GTEST_SKIP() << "needs /dev/shm on a file system of its own";
        const QString path = stick + "/bookplayer.icon";
        copyFixtureFolder(realIconsPath("bookplayer"), path);
        const QString target = other.filePath("bookplayer.icon");
        // Stick B stands at the folder once the bundle is copied, as far as the question of its disk tells.
        const StandInVolumes sticks(stick, [&] {
            const bool b = c.swapped && QFileInfo::exists(target + "/icon.json");
            return Volume{
                stick, "fuseblk", false, b ? "UUID=BBBB-BBBB" : "UUID=AAAA-AAAA", Volume::Identity::known, b ? 2u : 1u};
        });
        // The user's own folders and bundle, but its "Assets" folder is root's.
        for (const QString &entry : {m_folder.path(), stick, path, path + "/icon.json"})
            ASSERT_EQ(::chown(QFile::encodeName(entry).constData(), 65534, gid_t(-1)), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(m_folder.path()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(other.path()).constData(), 0777), 0);
        m_script = {};
        IconFileDocument *document = m_controller.openDocument(path);
        ASSERT_TRUE(document);
        m_script.folders = {other.path()};
        std::optional<UnprivilegedFileAccess> user(std::in_place);
        EXPECT_TRUE(m_controller.moveTo(document));
        user.reset();
        EXPECT_EQ(document->path(), target);
        EXPECT_EQ(filesUnder(target), filesUnder(realIconsPath("bookplayer")));
        EXPECT_EQ(m_script.alerts, QStringList{QStringLiteral("The document “bookplayer” was copied, but the original "
                                                              "could not be removed whole. | What could not be "
                                                              "removed is still in %1: Permission denied")
                                                   .arg(c.place)});
        EXPECT_TRUE(QFileInfo::exists(path + "/Assets"));
        EXPECT_TRUE(m_controller.close(document));
        FileTree::remove(path);
    }
}

// As users meet them: a stick of exFAT or NTFS through FUSE, mounted in a folder that stays when it is pulled out,
// holding a bundle whose name is 70 katakana (a copy's name must not cut one in half).
class RealStick : public Controller, public testing::WithParamInterface<ScratchDisk::Kind> {};

TEST_P(RealStick, ABundleIsSavedUnpluggedAndPluggedInAgainAsTheUserExpects) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    ScratchDisk stick(GetParam());
    if (stick.unavailable())
        GTEST_SKIP() << stick.unavailable()->toStdString();
    const QString name(70, QChar(0x30a2));
    const QString path = stick.path(name + ".icon");
    copyFixtureFolder(realIconsPath("bookplayer"), path);
    IconFileDocument *document = openAndDeleteALayer(path);
    ASSERT_TRUE(document) << m_script.alerts.join('\n').toStdString();
    EXPECT_TRUE(m_controller.save(document)) << m_script.alerts.join('\n').toStdString();
    EXPECT_EQ(IconFileDocument::read(path).bundle().document, document->editor().bundle().document);

    ASSERT_TRUE(stick.unmount()) << stick.lastOutput().toStdString();
    document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
    EXPECT_FALSE(m_controller.save(document));
    EXPECT_EQ(m_script.missingBundleQuestions, QStringList{name});
    EXPECT_TRUE(QDir(stick.mountPoint()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    ASSERT_TRUE(stick.mount()) << stick.lastOutput().toStdString();
    EXPECT_TRUE(m_controller.save(document)) << m_script.alerts.join('\n').toStdString();
    EXPECT_EQ(m_script.missingBundleQuestions, QStringList{name});
    EXPECT_TRUE(m_script.outsideChangeQuestions.isEmpty());
    EXPECT_EQ(IconFileDocument::read(path).bundle().document, document->editor().bundle().document);
    EXPECT_EQ(QDir(stick.mountPoint()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{name + ".icon"});
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
    m_controller.closeAll();
}

INSTANTIATE_TEST_SUITE_P(FileSystems, RealStick,
                         testing::Values(ScratchDisk::Kind::exfatFuse, ScratchDisk::Kind::ntfsFuse),
                         [](const testing::TestParamInfo<ScratchDisk::Kind> &info) {
                             return info.param == ScratchDisk::Kind::exfatFuse ? "ExfatThroughFuse" : "NtfsThroughFuse";
                         });

// fusefat keeps no modes or owners, and empties a folder it renames: the bundle is never saved, renamed or trashed
// there by a rename that would lose it, and the user is told so. Its mount table names the program, not the stick:
// once mounted again, it may be another stick, and the save asks.
TEST_F(Controller, AFatStickThroughFusefatIsNeverEmptiedByARenameAndIsAskedAboutOnceMountedAgain) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    ScratchDisk stick(ScratchDisk::Kind::fatFuse);
    if (stick.unavailable())
        GTEST_SKIP() << stick.unavailable()->toStdString();
    const QString path = stick.path("Book Player.icon");
    copyFixtureFolder(realIconsPath("bookplayer"), path);
    const std::map<QString, QByteArray> before = filesUnder(path);
    ASSERT_FALSE(before.empty());
    IconFileDocument *document = openAndDeleteALayer(path);
    ASSERT_TRUE(document) << m_script.alerts.join('\n').toStdString();
    EXPECT_FALSE(m_controller.save(document));
    ASSERT_EQ(m_script.alerts.size(), 1);
    EXPECT_TRUE(m_script.alerts[0].contains("its disk's program (fusefat) empties a folder it renames"))
        << m_script.alerts[0].toStdString();
    EXPECT_EQ(filesUnder(path), before);
    EXPECT_EQ(QDir(stick.mountPoint()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Book Player.icon"});
    {
        const BundleHandle bundle = BundleHandle::open(path, std::nullopt);
        EXPECT_EQ(bundle.rename("Moved.icon", false), ENOTSUP);
        EXPECT_EQ(bundle.moveInto(m_folder.path(), std::nullopt, std::nullopt).moved.error, ENOTSUP);
        EXPECT_FALSE(Trash::canTrash(path));
        EXPECT_TRUE(bundle.moveToTrash());
    }
    EXPECT_EQ(filesUnder(path), before);

    ASSERT_TRUE(stick.unmount()) << stick.lastOutput().toStdString();
    ASSERT_TRUE(stick.mount()) << stick.lastOutput().toStdString();
    EXPECT_FALSE(m_controller.save(document));
    EXPECT_EQ(m_script.anotherDiskQuestions, QStringList{"Book Player"});
    EXPECT_EQ(m_script.anotherDiskCertainties,
              QList<DocumentDialogs::AnotherDisk>{DocumentDialogs::AnotherDisk::perhaps});
    EXPECT_EQ(m_script.alerts.size(), 1);
    EXPECT_EQ(filesUnder(path), before);
    document->markSaved();
    m_controller.closeAll();
}

// Moved as mv moves: from a shared folder, whose set-group-ID bit every folder made in it takes and which exFAT
// refuses, onto a real stick under a name that its hidden copy must not cut inside a character, by a user to whom the
// stick (mounted by root) shows every entry as root's, so that it keeps its own modes and times; and never off a real
// read-only disk, which could only copy.
TEST_F(Controller, MovesOntoARealExfatStickFromASharedFolderAndNeverOffARealReadOnlyDisk) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    if (const std::string obstacle = UnprivilegedFileAccess::obstacle(); !obstacle.empty())
        GTEST_SKIP() << obstacle;
    ScratchDisk stick(ScratchDisk::Kind::exfatFuse);
    if (stick.unavailable())
        GTEST_SKIP() << stick.unavailable()->toStdString();
    const QString shared = m_folder.filePath("Shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 02775), 0);
    // Named in 70 katakana, as the stick's moved copy is named after it.
    const QString name = QString(70, QChar(0x30a2)) + ".icon";
    const QString path = shared + u'/' + name;
    copyFixtureFolder(realIconsPath("loop"), path);
    ASSERT_TRUE(giveToUnprivilegedUser(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(m_folder.path()).constData(), 0755), 0);
    ASSERT_TRUE(FileTree::status(path + "/Assets")->st_mode & S_ISGID);
    IconFileDocument *document = m_controller.openDocument(path);
    ASSERT_TRUE(document);
    m_script.folders = {stick.mountPoint()};
    std::optional<UnprivilegedFileAccess> user(std::in_place);
    EXPECT_TRUE(m_controller.moveTo(document)) << m_script.alerts.join('\n').toStdString();
    user.reset();
    EXPECT_EQ(document->path(), stick.path(name));
    EXPECT_EQ(filesUnder(stick.path(name)), filesUnder(realIconsPath("loop")));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();

    const QString contents = m_folder.filePath("Disc contents");
    copyFixtureFolder(realIconsPath("emblem"), contents + "/emblem.icon");
    ScratchDisk disc(ScratchDisk::Kind::squashfs, contents);
    if (disc.unavailable())
        GTEST_SKIP() << disc.unavailable()->toStdString();
    IconFileDocument *onDisc = m_controller.openDocument(disc.path("emblem.icon"));
    ASSERT_TRUE(onDisc);
    m_script.folders = {m_folder.path()};
    EXPECT_FALSE(m_controller.moveTo(onDisc));
    EXPECT_EQ(m_script.alerts, QStringList{"The document “emblem” could not be moved. | It is on a read-only disk, "
                                           "from which it can't be removed. Save As… makes a copy of it."});
    EXPECT_EQ(onDisc->path(), disc.path("emblem.icon"));
    EXPECT_EQ(BundleHandle::open(disc.path("emblem.icon"), std::nullopt)
                  .moveInto(m_folder.path(), std::nullopt, std::nullopt)
                  .moved.error,
              EROFS);
    EXPECT_FALSE(FileTree::status(m_folder.filePath("emblem.icon"), FileTree::Links::keep));
    m_controller.closeAll();
}

namespace {

// Writing helpers, in a folder of their own, that strace runs on a disk without an exchange, killed at their second
// rename: between the two renames that stand in for the exchange, as they land their tree. None where strace is not
// installed.
class HelpersKilledAsTheyLand {
public:
    HelpersKilledAsTheyLand() {
        const QString strace = QStandardPaths::findExecutable("strace");
        if (strace.isEmpty() || !m_folder.isValid())
            return;
        QFile script(m_folder.filePath("vorla-write"));
        m_available =
            script.open(QIODevice::WriteOnly) &&
            script.write(QStringLiteral("#!/bin/sh\nexec '%1' -qq -o /dev/null -e inject=renameat2:error=EINVAL "
                                        "-e inject=renameat:signal=KILL:when=2 '%2'\n")
                             .arg(strace, HelperProgram::path(QStringLiteral("vorla-write")))
                             .toUtf8()) > 0;
        script.close();
        m_available = m_available && script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    bool available() const { return m_available; }
    QString folder() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    bool m_available = false;
};

// How many files this process holds open that are write turns' (WriteTurn), which hold a save's request.
int openTurnFiles() {
    int open = 0;
    for (const QString &name :
         QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[256];
        const ssize_t size = ::readlink(QFile::encodeName("/proc/self/fd/" + name).constData(), target, sizeof target);
        if (size > 0 && QByteArrayView(target, size).startsWith("/memfd:vorla-write turn"))
            ++open;
    }
    return open;
}

} // namespace

// The writing helper of a save is killed between the two renames that stand in for an exchange (strace makes the disk
// lack one, and kills it there): the save fails in words, its tree left beside the bundle's name. The next save puts
// that tree back, takes it for the window's own rather than another program's change, lands, and clears what the
// killed save left; nothing is asked.
TEST_F(Controller, ASaveAfterOneWhoseHelperWasKilledAsItLandedTakesThatTreeAsTheWindowsOwn) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const HelpersKilledAsTheyLand helpers;
    if (!helpers.available())
        GTEST_SKIP() << "strace is not installed";
    const QString path = bookPlayer();
    IconFileDocument *document = openAndDeleteALayer(path);
    ASSERT_TRUE(document);
    {
        const HelpersIn killed(helpers.folder());
        EXPECT_FALSE(m_controller.save(document));
    }
    ASSERT_EQ(m_script.alerts.size(), 1);
    EXPECT_TRUE(m_script.alerts[0].contains("ended before it said whether it wrote"))
        << m_script.alerts[0].toStdString();
    ASSERT_FALSE(QFileInfo::exists(path)) << "the helper was not killed between the renames";

    document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
    EXPECT_TRUE(m_controller.save(document));
    EXPECT_TRUE(m_script.outsideChangeQuestions.isEmpty());
    EXPECT_TRUE(m_script.missingBundleQuestions.isEmpty());
    EXPECT_EQ(IconFileDocument::read(path).bundle().document, document->editor().bundle().document);
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(QDir(m_folder.path()).entryList({".Book Player.icon*"}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// A save whose writing helper was killed as it landed keeps that helper's request, the whole tree with its pictures,
// for the next save of the bundle: only while its window is open. Closing the window lets go of it.
TEST_F(Controller, TheRequestOfAKilledSaveGoesWithItsWindow) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const HelpersKilledAsTheyLand helpers;
    if (!helpers.available())
        GTEST_SKIP() << "strace is not installed";
    const int openBefore = openTurnFiles();
    IconFileDocument *document = openAndDeleteALayer(bookPlayer());
    ASSERT_TRUE(document);
    {
        const HelpersIn killed(helpers.folder());
        EXPECT_FALSE(m_controller.save(document));
    }
    ASSERT_EQ(m_script.alerts.size(), 1);
    EXPECT_GT(openTurnFiles(), openBefore) << "the killed save's request was not kept for the next save";
    m_script.saveChoices = {DocumentDialogs::SaveChoice::dontSave};
    EXPECT_TRUE(m_controller.close(document));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openTurnFiles(), openBefore);
}

// A program that acts the moment a save has put the bundle in place (a sync client, a build watcher) has its change
// asked about at the next save like any other: the save knows what it wrote from the entries it wrote.
TEST_F(Controller, AChangeMadeTheMomentASaveIsDoneIsAskedAboutAtTheNextSave) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    for (const OutsideChange &row : outsideChanges) {
        SCOPED_TRACE(row.change);
        const QString path = bookPlayer();
        IconFileDocument *document = openAndDeleteALayer(path);
        ASSERT_TRUE(document);
        {
            SaveSteps steps;
            steps.steps().placed = [&] { row.make(path); };
            steps.apply();
            EXPECT_TRUE(m_controller.save(document));
        }
        const std::map<QString, QByteArray> changed = onDisk(path);
        document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
        m_script.outsideChangeQuestions.clear();
        m_script.outsideChangeChoices = {DocumentDialogs::OutsideChangeChoice::cancel};
        EXPECT_FALSE(m_controller.save(document));
        EXPECT_EQ(m_script.outsideChangeQuestions, QStringList{"Book Player"});
        EXPECT_EQ(onDisk(path), changed);
        EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
        document->markSaved();
        m_controller.closeAll();
    }
}

TEST_F(Controller, ClosingWithSaveAsksAboutAnOutsideChangeAndCancelKeepsTheWindow) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString path = bookPlayer();
    IconFileDocument *document = openAndDeleteALayer(path);
    ASSERT_TRUE(document);
    writeBytes(path + "/Assets/external-added.svg", "<svg/>");
    const std::map<QString, QByteArray> changed = onDisk(path);
    m_script.saveChoices = {DocumentDialogs::SaveChoice::save};
    m_script.outsideChangeChoices = {DocumentDialogs::OutsideChangeChoice::cancel};
    EXPECT_FALSE(m_controller.closeAll());
    EXPECT_EQ(m_script.questions, QStringList{"Book Player"});
    EXPECT_EQ(m_script.outsideChangeQuestions, QStringList{"Book Player"});
    EXPECT_EQ(m_controller.documents(), QList<IconFileDocument *>{document});
    EXPECT_TRUE(document->isModified());
    EXPECT_EQ(onDisk(path), changed);
}

// A bundle opened through a symbolic link is saved into the folder the link leads to; the link stays a link and
// the document keeps the name it was opened by.
TEST_F(Controller, ABundleOpenedThroughALinkIsSavedIntoItsTarget) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString target = bookPlayer();
    QDir().mkpath(m_folder.filePath("links"));
    const QString link = m_folder.filePath("links/Shortcut.icon");
    const QByteArray linkText = "../Book Player.icon";
    ASSERT_EQ(::symlink(linkText.constData(), QFile::encodeName(link).constData()), 0);
    IconFileDocument *document = openAndDeleteALayer(link);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->displayName(), "Shortcut");
    EXPECT_EQ(document->path(), link);
    ASSERT_TRUE(m_controller.save(document));
    document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
    ASSERT_TRUE(m_controller.save(document));
    char text[256] = {};
    ASSERT_EQ(::readlink(QFile::encodeName(link).constData(), text, sizeof text - 1), linkText.size());
    EXPECT_EQ(QByteArray(text), linkText);
    EXPECT_EQ(IconFileDocument::read(target).bundle().document, document->editor().bundle().document);
    EXPECT_EQ(QDir(m_folder.filePath("links"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"Shortcut.icon"});
    EXPECT_TRUE(m_script.outsideChangeQuestions.isEmpty());

    // A change made through the link is a change of the bundle; a revert reads through it.
    writeBytes(link + "/Assets/external-added.svg", "<svg/>");
    EXPECT_FALSE(m_controller.save(document));
    EXPECT_EQ(m_script.outsideChangeQuestions, QStringList{"Shortcut"});
    m_script.revertAnswers = {true};
    ASSERT_TRUE(m_controller.revert(document));
    EXPECT_TRUE(document->editor().bundle().assets.contains(AssetName("external-added.svg")));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// Moved to another file system, a link is made anew there and the folder it leads to keeps every file.
TEST_F(Controller, MovingALinkToAnotherFileSystemMovesTheLinkAndLeavesItsTarget) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    QTemporaryDir other(QStringLiteral("/dev/shm/vorla-move-XXXXXX"));
    if (!other.isValid() || !onDifferentFileSystems(m_folder.path(), other.path()))
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";
    const QString target = bookPlayer();
    const std::map<QString, QByteArray> files = onDisk(target);
    const QString link = m_folder.filePath("Shortcut.icon");
    ASSERT_TRUE(QFile::link(target, link));
    IconFileDocument *document = m_controller.openDocument(link);
    ASSERT_TRUE(document);
    m_script.folders = {other.path()};
    ASSERT_TRUE(m_controller.moveTo(document));
    const QString moved = other.filePath("Shortcut.icon");
    EXPECT_EQ(document->path(), moved);
    EXPECT_TRUE(QFileInfo(moved).isSymLink());
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(onDisk(target), files);
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
    EXPECT_TRUE(m_controller.save(document));
    EXPECT_TRUE(QFileInfo(moved).isSymLink());
    EXPECT_EQ(IconFileDocument::read(target).bundle().document, document->editor().bundle().document);
}

// Every entry of the folder by its native name, hidden ones included.
QList<QByteArray> nativeEntriesOf(const QString &folder) {
    QList<QByteArray> names;
    DIR *directory = ::opendir(QFile::encodeName(folder).constData());
    while (const dirent *entry = directory ? ::readdir(directory) : nullptr)
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            names.append(QByteArray(entry->d_name));
    if (directory)
        ::closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

// The save swaps a new folder in, which the system allows even where the user may not change the bundle: the
// controller asks beforehand whether the user may write the folder around it, its own and its "icon.json".
TEST(DocumentControllerSave, SaysWhenTheUserMayNotWriteWhereABundleIsSaved) {
    if (const std::string obstacle = test::UnprivilegedFileAccess::obstacle(); !obstacle.empty())
        GTEST_SKIP() << obstacle;
    const struct {
        const char *title;
        std::function<void(const QByteArray &bundle)> prepare;
        std::optional<QString> denial;
    } cases[] = {
        {"writable", [](const QByteArray &) {}, std::nullopt},
        {"a read-only folder", [](const QByteArray &bundle) { ::chmod(bundle.constData(), 0555); },
         QStringLiteral("Permission denied")},
        {"a read-only icon.json", [](const QByteArray &bundle) { ::chmod((bundle + "/icon.json").constData(), 0444); },
         QStringLiteral("Permission denied")},
        {"a read-only folder around it", [](const QByteArray &bundle) { ::chmod((bundle + "/..").constData(), 0555); },
         QStringLiteral("Permission denied")},
        {"a read-only folder inside",
         [](const QByteArray &bundle) {
             ::mkdir((bundle + "/Assets").constData(), 0755);
             if (::geteuid() == 0 && ::chown((bundle + "/Assets").constData(), 65534, gid_t(-1)) != 0)
                 ADD_FAILURE() << "could not give the folder away";
             ::chmod((bundle + "/Assets").constData(), 0555);
         },
         QStringLiteral("Permission denied")},
        {"no icon.json", [](const QByteArray &bundle) { ::unlink((bundle + "/icon.json").constData()); }, std::nullopt},
        {"nothing there yet", [](const QByteArray &bundle) { QDir(QFile::decodeName(bundle)).removeRecursively(); },
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        QTemporaryDir scratch;
        const QString bundle = scratch.filePath("Book Player.icon");
        ASSERT_TRUE(QDir().mkpath(bundle));
        QFile(bundle + "/icon.json").open(QIODevice::WriteOnly);
        ASSERT_EQ(::chmod(QFile::encodeName(scratch.path()).constData(), 0755), 0);
        const QByteArray native = QFile::encodeName(bundle);
        const QByteArray probe = QFile::encodeName(scratch.filePath("read-only"));
        ASSERT_EQ(::mkdir(probe.constData(), 0555), 0);
        // Under root, as another user who owns the bundle: root itself may write anything.
        if (::geteuid() == 0) {
            for (const QByteArray &entry : {QFile::encodeName(scratch.path()), native, native + "/icon.json", probe})
                ASSERT_EQ(::chown(entry.constData(), 65534, gid_t(-1)), 0);
        }
        c.prepare(native);

        std::optional<UnprivilegedFileAccess> unprivileged;
        if (::geteuid() == 0)
            unprivileged.emplace();
        if (::faccessat(AT_FDCWD, probe.constData(), W_OK, AT_EACCESS) == 0)
            GTEST_SKIP() << "file permissions do not apply to this process";
        EXPECT_EQ(SaveChecks::denial(bundle), c.denial);
        unprivileged.reset();
        ::chmod(QFile::encodeName(scratch.path()).constData(), 0755);
        ::chmod(native.constData(), 0755);
    }
}

// Saving replaces the folder, which the system allows even where the user may not change the bundle: the save is
// refused with the reason, the document keeps its edits, and Save As… puts them elsewhere.
TEST_F(Controller, ABundleTheUserMayNotWriteIsNotSavedOverAndSaveAsStillSavesIt) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    if (const std::string obstacle = test::UnprivilegedFileAccess::obstacle(); !obstacle.empty())
        GTEST_SKIP() << obstacle;
    const struct {
        const char *title;
        const char *name;
        const char *readOnly; // inside the bundle
        mode_t mode;
    } cases[] = {
        {"a read-only folder", "Book Player", "", 0555},
        {"a read-only icon.json", "Other Player", "/icon.json", 0444},
        // The deleted layer's file would go with the old folder, which the save removes whole.
        {"a read-only Assets folder", "Third Player", "/Assets", 0555},
        {"a read-only asset", "Fourth Player", "/Assets/book-bars.svg", 0444},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        m_script.alerts.clear();
        const QString path = copyOfRealIcon(QString::fromUtf8(c.name), QStringLiteral("bookplayer"));
        IconFileDocument *document = m_controller.openDocument(path);
        ASSERT_NE(document, nullptr);
        document->editing().perform(renameFirstLayer(document->editor()), "Rename Layer");
        const std::map<QString, QByteArray> before = filesUnder(path);
        const QList<QByteArray> entriesBefore = nativeEntriesOf(m_folder.path());
        const QByteArray readOnly = QFile::encodeName(path + QString::fromUtf8(c.readOnly));
        ASSERT_EQ(::chmod(readOnly.constData(), c.mode), 0);

        std::optional<UnprivilegedFileAccess> unprivileged;
        if (::geteuid() == 0) {
            ASSERT_TRUE(giveToUnprivilegedUser(m_folder.path()));
            unprivileged.emplace();
        }
        if (::faccessat(AT_FDCWD, readOnly.constData(), W_OK, AT_EACCESS) == 0)
            GTEST_SKIP() << "file permissions do not apply to this process";

        EXPECT_FALSE(m_controller.save(document));
        EXPECT_EQ(m_script.alerts, QStringList{"You don't have permission to save “" + QString::fromUtf8(c.name) +
                                               "”. | Permission denied"});
        EXPECT_TRUE(document->isModified());
        EXPECT_EQ(nativeEntriesOf(m_folder.path()), entriesBefore) << "a copy was left beside the bundle";

        const QString elsewhere = m_folder.filePath(QString::fromUtf8(c.name) + " elsewhere.icon");
        m_script.saveLocations = {elsewhere};
        EXPECT_TRUE(m_controller.saveAs(document));
        unprivileged.reset();
        ::chmod(readOnly.constData(), 0755);
        EXPECT_EQ(filesUnder(path), before);
        EXPECT_EQ(IconFileDocument::read(elsewhere).bundle().document, document->editor().bundle().document);
    }
}

// A save killed partway leaves its copy beside the bundle, marked; opening the bundle removes it, read-only folders and
// all, unless a save in progress (of any process) holds it. A folder that merely bears such a name stays.
TEST_F(Controller, OpeningABundleRemovesTheCopiesOfKilledSavesButNotOneBeingWrittenNorOneUnmarked) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString path = copyOfRealIcon(QStringLiteral("emblem"));
    const QString abandoned = m_folder.filePath(".emblem.icon.vorla-0123abcd");
    const QString live = m_folder.filePath(".emblem.icon.vorla-00c0ffee");
    const QString unmarked = m_folder.filePath(".emblem.icon.vorla-0badf00d");
    for (const QString &copy : {abandoned, live, unmarked})
        copyFixtureFolder(realIconsPath("emblem"), copy);
    ASSERT_EQ(::chmod(QFile::encodeName(abandoned + "/Assets").constData(), 0555), 0);
    const int folder = ::open(QFile::encodeName(m_folder.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(StagingCopies::mark(folder, ".emblem.icon.vorla-0123abcd", "emblem.icon",
                                StagingCopies::Role::previousVersion, true));
    const int lock = StagingCopies::mark(folder, ".emblem.icon.vorla-00c0ffee", "emblem.icon",
                                         StagingCopies::Role::newVersion, false);
    ASSERT_GE(lock, 0);

    ASSERT_NE(m_controller.openDocument(path), nullptr);
    ::close(lock);
    ::close(folder);
    EXPECT_FALSE(QFileInfo::exists(abandoned));
    EXPECT_FALSE(QFileInfo::exists(abandoned + ".marker"));
    EXPECT_TRUE(QFileInfo(live + "/icon.json").isFile());
    EXPECT_TRUE(QFileInfo(unmarked + "/icon.json").isFile());
    EXPECT_EQ(filesUnder(path), filesUnder(realIconsPath("emblem")));
}

// Where the file system has no exchange, a save killed between the two renames that stand in for it leaves nothing
// at the bundle's name: opening it opens the complete new version beside it, put back at its name, and the previous
// one goes.
TEST_F(Controller, ABundleWhoseSaveWasKilledBetweenTheRenamesOpensFromItsCopy) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString path = bookPlayer();
    const FileWrapper saved = FileWrapper::fromPath(realIconsPath("emblem"));
    killedSaveWithoutExchange(saved, path, SaveKill::betweenTheRenames);
    ASSERT_FALSE(QFileInfo::exists(path));

    IconFileDocument *document = m_controller.openDocument(path);
    ASSERT_NE(document, nullptr) << m_script.alerts.join('\n').toStdString();
    EXPECT_EQ(filesUnder(path), filesUnder(realIconsPath("emblem")));
    EXPECT_EQ(document->editor().bundle().document, IconFileDocument::read(realIconsPath("emblem")).bundle().document);
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Book Player.icon"});
}

// Save As onto the name of a bundle that a killed save left beside it never sweeps it away: it is put back and the
// save says so; saving again replaces it.
TEST_F(Controller, SaveAsOntoABundleAKilledSaveLeftBesideItsNamePutsItBackFirst) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString path = bookPlayer();
    killedSaveWithoutExchange(FileWrapper::fromPath(realIconsPath("emblem")), path, SaveKill::betweenTheRenames);
    IconFileDocument *document = m_controller.newDocument();
    m_script.saveLocations = {path, path};
    EXPECT_FALSE(m_controller.saveAs(document));
    ASSERT_EQ(m_script.alerts.size(), 1);
    EXPECT_TRUE(m_script.alerts.front().contains("put back")) << m_script.alerts.front().toStdString();
    EXPECT_EQ(filesUnder(path), filesUnder(realIconsPath("emblem")));
    EXPECT_TRUE(m_controller.saveAs(document));
    EXPECT_EQ(IconFileDocument::read(path).bundle().document, document->editor().bundle().document);
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Book Player.icon"});
}

// A bundle whose name is not UTF-8 opens once, shows its name as other programs do, and saves and moves under its
// own bytes.
// As given on the command line: relative to the current folder.
TEST_F(Controller, ARelativePathWhoseNameIsNotUtf8Opens) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString plain = copyOfRealIcon(QStringLiteral("emblem"));
    const QByteArray native = QFile::encodeName(m_folder.path()) + "/caf\xe9.icon";
    ASSERT_EQ(::rename(QFile::encodeName(plain).constData(), native.constData()), 0);
    const QString before = QDir::currentPath();
    const auto restore = qScopeGuard([&] { QDir::setCurrent(before); });
    ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
    for (const QByteArray &relative : {QByteArray("caf\xe9.icon"), QByteArray("./caf\xe9.icon/icon.json")}) {
        SCOPED_TRACE(relative.constData());
        IconFileDocument *document = m_controller.openDocument(FileName::decode(relative));
        EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(FileName::encode(document->path().value_or(QString())), native);
    }
    EXPECT_EQ(m_controller.documents().size(), 1);
}

TEST_F(Controller, ABundleWhoseNameIsNotUtf8OpensAndSavesInPlace) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString plain = copyOfRealIcon(QStringLiteral("emblem"));
    const QByteArray native = QFile::encodeName(m_folder.path()) + "/caf\xe9.icon";
    ASSERT_EQ(::rename(QFile::encodeName(plain).constData(), native.constData()), 0);
    const QString path = FileName::decode(native);

    IconFileDocument *document = m_controller.openDocument(path);
    ASSERT_NE(document, nullptr) << m_script.alerts.join('\n').toStdString();
    EXPECT_EQ(document->displayName(), QStringLiteral("caf\uFFFD"));
    // Opened again, it is the window that shows it already.
    EXPECT_EQ(m_controller.openDocument(path), document);
    EXPECT_EQ(m_controller.documents().size(), 1);
    document->editing().perform(renameFirstLayer(document->editor()), "Rename Layer");
    ASSERT_TRUE(m_controller.save(document)) << m_script.alerts.join('\n').toStdString();
    EXPECT_EQ(nativeEntriesOf(m_folder.path()), QList<QByteArray>{"caf\xe9.icon"});
    EXPECT_EQ(IconFileDocument::read(path).bundle().document, document->editor().bundle().document);

    // Another program's change to it is seen: the save asks, and Cancel writes nothing.
    const QByteArray added = native + "/Assets/external-added.svg";
    ASSERT_EQ(::close(::open(added.constData(), O_CREAT | O_WRONLY, 0644)), 0);
    document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
    EXPECT_FALSE(m_controller.save(document));
    EXPECT_EQ(m_script.outsideChangeQuestions, QStringList{"caf\uFFFD"});
    struct stat status;
    EXPECT_EQ(::stat(added.constData(), &status), 0);
    m_script.outsideChangeChoices = {DocumentDialogs::OutsideChangeChoice::saveAnyway};
    ASSERT_TRUE(m_controller.save(document)) << m_script.alerts.join('\n').toStdString();

    // Moved, it keeps its bytes too.
    const QString elsewhere = m_folder.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    m_script.folders = {elsewhere};
    ASSERT_TRUE(m_controller.moveTo(document)) << m_script.alerts.join('\n').toStdString();
    EXPECT_EQ(nativeEntriesOf(elsewhere), QList<QByteArray>{"caf\xe9.icon"});
    removeNatively(QFile::encodeName(elsewhere) + "/caf\xe9.icon");
}

// Moved to another file system, a bundle whose name is not UTF-8 is written there under its own bytes and the old
// one removed whole; an item of that name there is never written over; a link is made anew there.
TEST_F(Controller, ABundleWhoseNameIsNotUtf8MovesToAnotherFileSystemWhole) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    QTemporaryDir other(QStringLiteral("/dev/shm/vorla-move-XXXXXX"));
    if (!other.isValid() || !onDifferentFileSystems(m_folder.path(), other.path()))
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";
    struct stat status;
    const QByteArray here = QFile::encodeName(m_folder.path());
    const QByteArray there = QFile::encodeName(other.path());
    const QByteArray name = "caf\xe9.icon";
    const auto bundleNamed = [&](const char *original, const QByteArray &path) {
        const QString plain = copyOfRealIcon(QString::fromLatin1(original));
        EXPECT_EQ(::rename(QFile::encodeName(plain).constData(), path.constData()), 0);
        return FileName::decode(path);
    };

    IconFileDocument *moved = m_controller.openDocument(bundleNamed("emblem", here + '/' + name));
    ASSERT_TRUE(moved) << m_script.alerts.join('\n').toStdString();
    m_script.folders = {other.path()};
    EXPECT_TRUE(m_controller.moveTo(moved)) << m_script.alerts.join('\n').toStdString();
    EXPECT_EQ(nativeEntriesOf(m_folder.path()), QList<QByteArray>{});
    EXPECT_EQ(nativeEntriesOf(other.path()), QList<QByteArray>{name});
    EXPECT_EQ(moved->path(), FileName::decode(there + '/' + name));
    EXPECT_EQ(IconFileDocument::read(FileName::decode(there + '/' + name)).bundle().document,
              moved->editor().bundle().document);

    IconFileDocument *refused = m_controller.openDocument(bundleNamed("loop", here + '/' + name));
    ASSERT_TRUE(refused) << m_script.alerts.join('\n').toStdString();
    m_script.folders = {other.path()};
    EXPECT_FALSE(m_controller.moveTo(refused));
    EXPECT_EQ(m_script.alerts, QStringList{"The document “caf\uFFFD” could not be moved. | An item named "
                                           "“caf\uFFFD.icon” already exists there."});
    EXPECT_EQ(IconFileDocument::read(FileName::decode(there + '/' + name)).bundle().document,
              moved->editor().bundle().document);
    EXPECT_EQ(IconFileDocument::read(FileName::decode(here + '/' + name)).bundle().document,
              refused->editor().bundle().document);

    const QByteArray link = "link\xe9.icon";
    const QString target = bundleNamed("bookplayer", here + "/Target.icon");
    const std::map<QString, QByteArray> files = filesUnder(target);
    ASSERT_EQ(::symlink((here + "/Target.icon").constData(), (here + '/' + link).constData()), 0);
    IconFileDocument *linked = m_controller.openDocument(FileName::decode(here + '/' + link));
    ASSERT_TRUE(linked) << m_script.alerts.join('\n').toStdString();
    m_script.folders = {other.path()};
    EXPECT_TRUE(m_controller.moveTo(linked)) << m_script.alerts.join('\n').toStdString();
    EXPECT_EQ(nativeEntriesOf(m_folder.path()), (QList<QByteArray>{"Target.icon", name}));
    EXPECT_EQ(nativeEntriesOf(other.path()), (QList<QByteArray>{name, link}));
    ASSERT_EQ(::lstat((there + '/' + link).constData(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(filesUnder(target), files);
    removeNatively(there);
    removeNatively(here);
}

// A link or the folder it leads to named with bytes that are not UTF-8: the bundle is read through the link and
// saved into its target, never beside it, and the link stays a link.
TEST_F(Controller, ALinkWhoseNamesAreNotUtf8IsSavedIntoItsTarget) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const struct {
        const char *title;
        QByteArray link, target;
    } cases[] = {
        {"the link's name", "link\xe9.icon", "Target.icon"},
        {"the target's name", "Link.icon", "target\xe9.icon"},
    };
    const QByteArray here = QFile::encodeName(m_folder.path());
    for (const auto &row : cases) {
        SCOPED_TRACE(row.title);
        const QByteArray folder = here + '/' + row.title;
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
        const QString plain = copyOfRealIcon(QStringLiteral("emblem"));
        ASSERT_EQ(::rename(QFile::encodeName(plain).constData(), (folder + '/' + row.target).constData()), 0);
        ASSERT_EQ(::symlink(row.target.constData(), (folder + '/' + row.link).constData()), 0);
        IconFileDocument *document = openAndDeleteALayer(FileName::decode(folder + '/' + row.link));
        ASSERT_TRUE(document) << m_script.alerts.join('\n').toStdString();
        EXPECT_TRUE(m_controller.save(document)) << m_script.alerts.join('\n').toStdString();
        struct stat status;
        ASSERT_EQ(::lstat((folder + '/' + row.link).constData(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode));
        QList<QByteArray> entries{row.link, row.target};
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(nativeEntriesOf(QFile::decodeName(folder)), entries);
        EXPECT_EQ(IconFileDocument::read(FileName::decode(folder + '/' + row.target)).bundle().document,
                  document->editor().bundle().document);
    }
    removeNatively(here);
}

TEST(DocumentControllerOpen, StartsWhereABundleWasLastOpenedOrSavedElseAtHome) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    QTemporaryDir root;
    const QString opened = root.filePath("opened");
    const QString saved = root.filePath("saved");
    QDir().mkpath(saved);
    copyFixtureFolder(realIconsPath("emblem"), opened + "/Emblem.icon");
    AppServices services(toollessEnvironment(), std::make_unique<Settings>(Settings::Storage::memory));
    FakeDocumentDialogs::Script script;
    DocumentController controller(&services, std::make_unique<FakeDocumentDialogs>(script));

    controller.open(nullptr);
    ASSERT_TRUE(controller.openDocument(opened + "/Emblem.icon/icon.json"));
    controller.open(nullptr);
    script.saveLocations = {saved + "/Fresh"};
    ASSERT_TRUE(controller.saveAs(controller.newDocument()));
    controller.open(nullptr);
    QDir(saved).removeRecursively();
    controller.open(nullptr);
    // A folder whose name is not UTF-8 is found again.
    const QByteArray odd = QFile::encodeName(root.path()) + "/caf\xe9";
    ASSERT_EQ(::rename(QFile::encodeName(opened).constData(), odd.constData()), 0);
    ASSERT_TRUE(controller.openDocument(FileName::decode(odd + "/Emblem.icon")));
    controller.open(nullptr);
    EXPECT_EQ(script.openFolders,
              (QStringList{QDir::homePath(), opened, saved, QDir::homePath(), FileName::decode(odd)}));
    removeNatively(odd);
}

// Move To off a disk that does not answer is refused at once, in words, before any folder is asked for: the window is
// never held while the disk is silent, and the bundle stays where it is.
TEST(DocumentControllerMove, OffADiskThatDoesNotAnswerIsRefusedAtOnce) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    QTemporaryDir root;
    const QString share = root.filePath("Share");
    const QString elsewhere = root.filePath("Elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    copyFixtureFolder(realIconsPath("emblem"), share + "/Emblem.icon");
    AppServices services(toollessEnvironment(), std::make_unique<Settings>(Settings::Storage::memory));
    FakeDocumentDialogs::Script script;
    DocumentController controller(&services, std::make_unique<FakeDocumentDialogs>(script));
    IconFileDocument *document = controller.openDocument(share + "/Emblem.icon");
    ASSERT_TRUE(document);

    {
        const StuckDisk stuck(share);
        script.folders = {elsewhere};
        EXPECT_FALSE(controller.moveTo(document));
        EXPECT_EQ(script.alerts, QStringList{"The document “Emblem” could not be moved. | Its disk is not answering."});
        EXPECT_EQ(script.folders.size(), 1);
    }
    EXPECT_EQ(document->path(), share + "/Emblem.icon");
    EXPECT_TRUE(QFileInfo(share + "/Emblem.icon/icon.json").isFile());
    // Once it answers again, the move goes as ever.
    EXPECT_TRUE(controller.moveTo(document));
    EXPECT_EQ(document->path(), elsewhere + "/Emblem.icon");
    controller.closeAll();
}

// A folder remembered from a share that went away is passed over, not waited for: Open and Save As come up elsewhere.
TEST(DocumentControllerOpen, AndSaveAsPassOverTheLastFolderWhileItsDiskDoesNotAnswer) {
    QTemporaryDir root;
    const QString share = root.filePath("Share");
    ASSERT_TRUE(QDir().mkpath(share));
    AppServices services(toollessEnvironment(), std::make_unique<Settings>(Settings::Storage::memory));
    FakeDocumentDialogs::Script script;
    DocumentController controller(&services, std::make_unique<FakeDocumentDialogs>(script));
    script.saveLocations = {share + "/Fresh"};
    IconFileDocument *document = controller.newDocument();
    ASSERT_TRUE(controller.saveAs(document));
    controller.close(document);
    controller.open(nullptr);

    const StuckDisk stuck(share);
    controller.open(nullptr);
    script.saveLocations = {std::nullopt};
    EXPECT_FALSE(controller.saveAs(controller.newDocument()));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString usual = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    EXPECT_EQ(script.openFolders, (QStringList{share, QDir::homePath()}));
    EXPECT_EQ(script.saveFolders.value(1), usual);
    EXPECT_GT(stuck.asked(), 0);
    controller.closeAll();
}

} // namespace

namespace {

// What Save As may replace: a bundle, an empty folder, or a link to either; never anything else, which stays whole.
class SaveAsOver : public Controller {
protected:
    // Every case saves over or beside copies of real bundles.
    void SetUp() override { VORLA_SKIP_WITHOUT_SHARED_FIXTURES(); }
    // A folder of someone's work, as a link or a name may lead Save As to it.
    QString important() {
        const QString folder = m_folder.filePath("Important");
        EXPECT_TRUE(QDir().mkpath(folder + "/sub"));
        writeBytes(folder + "/thesis.txt", "chapter one");
        writeBytes(folder + "/sub/data.csv", "1,2,3");
        return folder;
    }
    IconFileDocument *editedDocument() {
        IconFileDocument *document = openAndDeleteALayer(copyOfRealIcon(QStringLiteral("emblem")));
        EXPECT_TRUE(document);
        m_script.saveLocations = {m_folder.filePath("Foo")};
        return document;
    }
    // A bundle kept under version control, with a README and a draft not used yet beside the icon.
    static QString repository(const QString &path) {
        copyFixtureFolder(realIconsPath("loop"), path);
        EXPECT_TRUE(QDir().mkpath(path + "/.git/objects/ab"));
        writeBytes(path + "/.git/HEAD", "ref: refs/heads/main\n");
        writeBytes(path + "/.git/objects/ab/cdef", "blob");
        writeBytes(path + "/README.md", "# Repo\n");
        writeBytes(path + "/Assets/draft.svg", "<svg/>");
        return path;
    }
    // Whether what leaves the temporary folder for the trash lands in the test run's own (see the test main): the
    // trash of the user's data folder takes what is on the home folder's disk alone.
    bool trashIsTheRunsOwn() const {
        const std::optional<struct stat> folder = FileTree::status(m_folder.path());
        const std::optional<struct stat> home = FileTree::status(QDir::homePath());
        return folder && home && folder->st_dev == home->st_dev && Trash::canTrash(m_folder.path());
    }
    // Takes what the trash (the test run's own, see the test main) holds from `original` out of it: its files, none
    // when nothing from there is in it.
    static std::optional<std::map<QString, QByteArray>> takeFromTrash(const QString &original) {
        const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash";
        const QByteArray record = "\nPath=" + QUrl::toPercentEncoding(original, "/") + '\n';
        QDirIterator records(trash + "/info", {"*.trashinfo"}, QDir::Files | QDir::Hidden);
        while (records.hasNext()) {
            const QString info = records.next();
            QFile file(info);
            if (!file.open(QIODevice::ReadOnly) || !file.readAll().contains(record))
                continue;
            const QString item = trash + "/files/" + QFileInfo(info).completeBaseName();
            std::map<QString, QByteArray> files = onDisk(item);
            removeNatively(QFile::encodeName(item));
            QFile::remove(info);
            return files;
        }
        return std::nullopt;
    }
};

TEST_F(SaveAsOver, AnythingButABundleIsRefusedAndKeptWhole) {
    const struct {
        const char *title;
        std::function<QString()> prepare; // gives what Foo.icon holds or leads to
        bool link;
    } cases[] = {
        {"a link to a folder of other files", [this] { return important(); }, true},
        {"a folder of other files", [this] { return important(); }, false},
        {"a plain file",
         [this] {
             const QString file = m_folder.filePath("notes.txt");
             writeBytes(file, "notes");
             return file;
         },
         false},
        {"a link leading nowhere", [this] { return m_folder.filePath("gone"); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        m_script.alerts.clear();
        const QString foo = m_folder.filePath("Foo.icon");
        const QString held = c.prepare();
        if (c.link)
            ASSERT_TRUE(QFile::link(held, foo));
        else
            ASSERT_TRUE(QFile::rename(held, foo));
        const QString shown = c.link ? held : foo;
        const std::map<QString, QByteArray> before = onDisk(shown);
        IconFileDocument *document = editedDocument();

        EXPECT_FALSE(m_controller.saveAs(document));
        const QString details = c.link && QFileInfo::exists(held) ? "It leads to “" + held + "”." : QString();
        EXPECT_EQ(m_script.alerts, QStringList{"“Foo.icon” is not an icon and can't be replaced. | " + details});
        EXPECT_TRUE(m_script.replaceQuestions.isEmpty());
        EXPECT_EQ(onDisk(shown), before);
        EXPECT_EQ(QFileInfo(foo).isSymLink(), c.link);
        EXPECT_TRUE(document->isModified());
        m_controller.close(document);
        removeNatively(QFile::encodeName(foo));
        removeNatively(QFile::encodeName(held));
    }
}

// Replacing is asked about after the dialog, naming what goes: for a link, the bundle it leads to, which the trash
// takes whole while the link stays.
TEST_F(SaveAsOver, ABundleOrALinkToOneIsReplacedOnlyWhenTheUserSaysSo) {
    if (!trashIsTheRunsOwn())
        GTEST_SKIP() << "the temporary folder is not on the home folder's disk, whose trash the test run keeps";
    const QString real = copyOfRealIcon(QStringLiteral("Real"), QStringLiteral("loop"));
    const QString empty = m_folder.filePath("Empty");
    ASSERT_TRUE(QDir().mkpath(empty));
    const struct {
        const char *title;
        QString leadsTo; // empty: Foo.icon is the bundle itself
    } cases[] = {{"a link to a bundle", real}, {"a link to an empty folder", empty}, {"a bundle", QString()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const QString foo = m_folder.filePath("Foo.icon");
        if (c.leadsTo.isEmpty())
            copyOfRealIcon(QStringLiteral("Foo"), QStringLiteral("loop"));
        else
            ASSERT_TRUE(QFile::link(c.leadsTo, foo));
        const QString replaced = c.leadsTo.isEmpty() ? foo : c.leadsTo;
        const std::map<QString, QByteArray> before = onDisk(replaced);
        m_script.replaceQuestions.clear();

        IconFileDocument *document = editedDocument();
        m_script.replaceAnswers = {false};
        EXPECT_FALSE(m_controller.saveAs(document));
        EXPECT_EQ(m_script.replaceQuestions, QStringList{"Foo.icon | " + c.leadsTo + " | trash"});
        EXPECT_EQ(onDisk(replaced), before);

        m_script.saveLocations = {m_folder.filePath("Foo")};
        m_script.replaceAnswers = {true};
        EXPECT_TRUE(m_controller.saveAs(document));
        EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
        EXPECT_EQ(IconFileDocument::read(replaced).bundle().document, document->editor().bundle().document);
        EXPECT_EQ(QFileInfo(foo).isSymLink(), !c.leadsTo.isEmpty());
        EXPECT_EQ(takeFromTrash(replaced), before);
        m_controller.close(document);
        removeNatively(QFile::encodeName(foo));
    }
}

// Replacing another bundle never deletes what it held beside the icon (a README, version control, a draft not used
// yet): the bundle goes to the trash whole, and only the new icon's files are at its name.
TEST_F(SaveAsOver, AReplacedBundleGoesToTheTrashWithEverythingItHeld) {
    if (!trashIsTheRunsOwn())
        GTEST_SKIP() << "the temporary folder is not on the home folder's disk, whose trash the test run keeps";
    const QString repo = repository(m_folder.filePath("Repo.icon"));
    const std::map<QString, QByteArray> before = filesUnder(repo);
    IconFileDocument *document = editedDocument();
    m_script.saveLocations = {m_folder.filePath("Repo")};
    ASSERT_TRUE(m_controller.saveAs(document));
    EXPECT_EQ(m_script.replaceQuestions, QStringList{"Repo.icon |  | trash"});
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
    EXPECT_EQ(takeFromTrash(repo), before);
    EXPECT_EQ(IconFileDocument::read(repo).bundle(), document->editor().bundle());
    EXPECT_EQ(document->path(), repo);
    EXPECT_FALSE(document->isModified());
}

// Where another stick now stands at the place the document's was, or one that may be another (known only by its
// device's name and mounted since), the bundle at the document's own path is another bundle, however alike: Save As
// onto it asks to replace it, Cancel leaves it whole, and a replace puts it in the Trash; no outside-change question
// lets Save Anyway write over it. On its own stick mounted again, it is saved as Save saves it.
TEST_F(SaveAsOver, TheBundleAtItsPathOnAnotherStickMountedInItsSticksPlaceIsAnotherBundle) {
    if (!trashIsTheRunsOwn())
        GTEST_SKIP() << "the temporary folder is not on the home folder's disk, whose trash the test run keeps";
    const QString stick = m_folder.filePath("Stick");
    QByteArray disk;
    quint64 mount = 1;
    const StandInVolumes disks(
        stick, [&] { return Volume{stick, "fuseblk", false, disk, Volume::identityOf(disk, "fuseblk"), mount}; });
    const StandInMountTable table(stick, "fuseblk");
    const QString path = stick + "/Book Player.icon";
    const auto anotherBundle = [&] {
        FileTree::remove(path);
        copyFixtureFolder(realIconsPath("emblem"), path);
    };
    const auto nothing = [] {};
    const struct {
        const char *what;
        QByteArray diskBefore, diskAfter;
        std::function<void()> happen;
        bool another;
    } cases[] = {
        {"another stick holding the very bundle the document read", "UUID=1A2B-3C4D", "UUID=5E6F-7A8B", nothing, true},
        {"another stick holding another bundle of that name", "UUID=1A2B-3C4D", "UUID=5E6F-7A8B", anotherBundle, true},
        {"a stick known by its device's name, mounted again holding the very bundle", "/dev/sdb1", "/dev/sdb1", nothing,
         true},
        {"a stick known by its device's name, mounted again holding another bundle", "/dev/sdb1", "/dev/sdb1",
         anotherBundle, true},
        {"the same stick mounted again", "UUID=1A2B-3C4D", "UUID=1A2B-3C4D", nothing, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        FileTree::remove(stick);
        disk = row.diskBefore;
        mount = 1;
        copyFixtureFolder(realIconsPath("bookplayer"), path);
        IconFileDocument *document = openAndDeleteALayer(path);
        ASSERT_TRUE(document);
        disk = row.diskAfter;
        mount = 2;
        row.happen();
        const std::map<QString, QByteArray> before = filesUnder(path);
        m_script.replaceQuestions.clear();
        m_script.outsideChangeQuestions.clear();
        m_script.outsideChangeChoices = {DocumentDialogs::OutsideChangeChoice::saveAnyway};
        m_script.saveLocations = {path};
        m_script.replaceAnswers = {false};
        EXPECT_EQ(m_controller.saveAs(document), !row.another);
        EXPECT_TRUE(m_script.outsideChangeQuestions.isEmpty());
        if (row.another) {
            EXPECT_EQ(m_script.replaceQuestions, QStringList{"Book Player.icon |  | trash"});
            EXPECT_EQ(filesUnder(path), before);
            EXPECT_TRUE(document->isModified());
            m_script.saveLocations = {path};
            m_script.replaceAnswers = {true};
            EXPECT_TRUE(m_controller.saveAs(document));
            EXPECT_EQ(takeFromTrash(path), before);
        } else {
            EXPECT_TRUE(m_script.replaceQuestions.isEmpty());
        }
        EXPECT_EQ(IconFileDocument::read(path).bundle().document, document->editor().bundle().document);
        EXPECT_FALSE(document->isModified());
        m_controller.closeAll();
    }
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

// Two sticks of one make share a label: where Save As… would replace a bundle on a disk of its own, the question names
// that disk by its label and what tells it apart (its size, its device, its UUID), so that the user knows it is the
// bundle on the stick now in the document's stick's place that goes.
TEST_F(SaveAsOver, TheReplaceQuestionNamesTheDiskTheBundleReplacedIsOn) {
    const QString stick = m_folder.filePath("Stick");
    bool swapped = false;
    const StandInVolumes disks(stick, [&] {
        Volume volume{stick,
                      "fuseblk",
                      false,
                      swapped ? "UUID=5E6F-7A8B" : "UUID=1A2B-3C4D",
                      Volume::Identity::known,
                      swapped ? 2u : 1u};
        volume.label = "STICK";
        volume.device = swapped ? "/dev/sdc1" : "/dev/sdb1";
        volume.size = 8'000'000'000;
        return volume;
    });
    const StandInMountTable table(stick, "fuseblk");
    const QString path = stick + "/Book Player.icon";
    copyFixtureFolder(realIconsPath("bookplayer"), path);
    IconFileDocument *document = openAndDeleteALayer(path);
    ASSERT_TRUE(document);
    swapped = true;
    FileTree::remove(path);
    copyFixtureFolder(realIconsPath("emblem"), path);
    const std::map<QString, QByteArray> before = filesUnder(path);
    m_script.saveLocations = {path};
    m_script.replaceAnswers = {false};
    EXPECT_FALSE(m_controller.saveAs(document));
    ASSERT_EQ(m_script.replaceQuestions.size(), 1);
    EXPECT_TRUE(m_script.replaceQuestions[0].startsWith("Book Player.icon |  | "));
    EXPECT_TRUE(m_script.replaceQuestions[0].endsWith(" | “STICK” (8.0 GB, /dev/sdc1, UUID 5E6F-7A8B)"))
        << m_script.replaceQuestions[0].toStdString();
    EXPECT_EQ(filesUnder(path), before);
    EXPECT_TRUE(document->isModified());
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
    document->markSaved();
    m_controller.closeAll();
}

// Chosen while its own stick was there, its own bundle is still written over only once the save finds that stick
// there: another put in its place after the dialog closed is asked about as Save asks, and nothing is written on it.
TEST_F(SaveAsOver, ItsOwnBundleOnAStickSwappedOnceTheDialogClosedIsNotWrittenOver) {
    const QString stick = m_folder.filePath("Stick");
    bool swapped = false;
    // The save's checks run away from the GUI thread, after the dialog.
    const StandInVolumes disks(stick, [&] {
        const bool another = swapped && QThread::currentThread() != QCoreApplication::instance()->thread();
        const QByteArray disk = another ? "UUID=5E6F-7A8B" : "UUID=1A2B-3C4D";
        return Volume{stick, "fuseblk", false, disk, Volume::Identity::known, another ? 2u : 1u};
    });
    const StandInMountTable table(stick, "fuseblk");
    const QString path = stick + "/Book Player.icon";
    copyFixtureFolder(realIconsPath("bookplayer"), path);
    IconFileDocument *document = openAndDeleteALayer(path);
    ASSERT_TRUE(document);
    FileTree::remove(path);
    copyFixtureFolder(realIconsPath("emblem"), path);
    const std::map<QString, QByteArray> before = filesUnder(path);
    // The dialog's own look at the place, away from the window's thread too, still finds the stick the bundle was
    // read from.
    m_script.onceSaveLocationChosen = [&] { swapped = true; };
    m_script.outsideChangeChoices = {DocumentDialogs::OutsideChangeChoice::saveAnyway};
    m_script.saveLocations = {path};
    EXPECT_FALSE(m_controller.saveAs(document));
    EXPECT_EQ(m_script.anotherDiskQuestions, QStringList{"Book Player"});
    EXPECT_EQ(m_script.anotherDiskCertainties,
              QList<DocumentDialogs::AnotherDisk>{DocumentDialogs::AnotherDisk::certainly});
    EXPECT_TRUE(m_script.outsideChangeQuestions.isEmpty());
    EXPECT_TRUE(m_script.replaceQuestions.isEmpty());
    EXPECT_EQ(filesUnder(path), before);
    EXPECT_TRUE(document->isModified());
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
    document->markSaved();
    m_controller.closeAll();
}

// Every look the dialog takes at the place chosen (a link there, what it leads to, who may write it, its Trash, how its
// disk spells it, whether it is open in a window) is taken away from the window's thread, and the question is still
// asked as before.
TEST_F(SaveAsOver, TheDialogsLookAtTheChosenPlaceAsksNoDiskOnTheWindowsThread) {
    const QString real = copyOfRealIcon(QStringLiteral("Real"), QStringLiteral("loop"));
    ASSERT_TRUE(m_controller.openDocument(copyOfRealIcon(QStringLiteral("Open"), QStringLiteral("loop"))));
    const QString foo = m_folder.filePath("Foo.icon");
    ASSERT_TRUE(QFile::link(real, foo));
    const std::map<QString, QByteArray> before = onDisk(real);
    IconFileDocument *document = editedDocument();
    m_script.saveLocations = {m_folder.filePath("Foo"), m_folder.filePath("Open")};
    m_script.replaceAnswers = {false};
    const int breaches = WindowThreadDisks::breaches();
    {
        const WindowThreadDisks::Scope window;
        EXPECT_FALSE(m_controller.saveAs(document));
    }
    EXPECT_EQ(WindowThreadDisks::breaches(), breaches);
    ASSERT_EQ(m_script.replaceQuestions.size(), 1);
    EXPECT_TRUE(m_script.replaceQuestions[0].startsWith("Foo.icon | " + real + " | "))
        << m_script.replaceQuestions[0].toStdString();
    EXPECT_EQ(m_script.alerts, QStringList{"“Open.icon” is open in another window and can't be replaced. | Close that "
                                           "window first, or choose another name."});
    EXPECT_EQ(onDisk(real), before);
    document->markSaved();
    m_controller.closeAll();
}

// Where the disk has no trash, the question says that the bundle and everything in it will be deleted.
TEST_F(SaveAsOver, ABundleOnADiskWithoutATrashIsDeletedAndTheQuestionSaysSo) {
    QTemporaryDir other(QStringLiteral("/dev/shm/vorla-saveas-XXXXXX"));
    if (!other.isValid() || !onDifferentFileSystems(m_folder.path(), other.path()))
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";
    const QString repo = repository(other.filePath("Repo.icon"));
    if (Trash::canTrash(repo))
        GTEST_SKIP() << "needs a disk without a trash, and /dev/shm has one here";
    IconFileDocument *document = editedDocument();
    m_script.saveLocations = {other.filePath("Repo")};
    m_script.replaceAnswers = {false};
    EXPECT_FALSE(m_controller.saveAs(document));
    EXPECT_EQ(m_script.replaceQuestions, QStringList{"Repo.icon |  | delete"});
    m_script.saveLocations = {other.filePath("Repo")};
    ASSERT_TRUE(m_controller.saveAs(document));
    EXPECT_EQ(IconFileDocument::read(repo).bundle(), document->editor().bundle());
    EXPECT_EQ(takeFromTrash(repo), std::nullopt);
}

// A trash that fails at the moment of saving fails the save: nothing is written, nothing is left beside the bundle,
// and the user is told; the document keeps its edits.
TEST_F(SaveAsOver, WhenTheTrashFailsNothingIsWrittenAndTheUserIsTold) {
    if (!trashIsTheRunsOwn())
        GTEST_SKIP() << "the temporary folder is not on the home folder's disk, whose trash the test run keeps";
    const QString repo = repository(m_folder.filePath("Repo.icon"));
    const std::map<QString, QByteArray> before = filesUnder(repo);
    IconFileDocument *document = editedDocument();
    const QList<QByteArray> entries = nativeEntriesOf(m_folder.path());
    SaveSteps steps;
    steps.steps().trash = [](int, const QByteArray &) { return std::optional<QString>(QStringLiteral("No room")); };
    steps.apply();
    m_script.saveLocations = {m_folder.filePath("Repo")};
    EXPECT_FALSE(m_controller.saveAs(document));
    ASSERT_EQ(m_script.alerts.size(), 1);
    EXPECT_TRUE(m_script.alerts.first().startsWith("The document “emblem” could not be saved. | "));
    EXPECT_TRUE(m_script.alerts.first().endsWith("could not be moved to the Trash, and nothing was written: No room"))
        << m_script.alerts.first().toStdString();
    EXPECT_EQ(filesUnder(repo), before);
    EXPECT_EQ(nativeEntriesOf(m_folder.path()), entries) << "a copy was left beside the bundle";
    EXPECT_TRUE(document->isModified());
    EXPECT_EQ(document->path(), m_folder.filePath("emblem.icon"));
}

// Chosen in Save As, the document's own bundle is saved as Save saves it, by its name or a link to it: nothing is
// asked or trashed, and what it held beside the icon stays, as the document holds it.
TEST_F(SaveAsOver, ItsOwnBundleIsSavedInPlaceWithoutAQuestion) {
    const QString repo = repository(m_folder.filePath("Repo.icon"));
    const QString link = m_folder.filePath("Shortcut.icon");
    ASSERT_TRUE(QFile::link(repo, link));
    for (const QString &chosen : {repo, link}) {
        SCOPED_TRACE(chosen.toStdString());
        IconFileDocument *document = m_controller.openDocument(repo);
        ASSERT_TRUE(document);
        document->editing().perform(renameFirstLayer(document->editor()), "Rename Layer");
        m_script.saveLocations = {chosen};
        ASSERT_TRUE(m_controller.saveAs(document));
        EXPECT_TRUE(m_script.replaceQuestions.isEmpty()) << m_script.replaceQuestions.join('\n').toStdString();
        EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
        EXPECT_EQ(takeFromTrash(repo), std::nullopt);
        EXPECT_EQ(IconFileDocument::read(repo).bundle(), document->editor().bundle());
        EXPECT_TRUE(QFileInfo::exists(repo + "/.git/HEAD"));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(document->path(), chosen);
        m_controller.close(document);
    }
}

// A bundle open in another window is not replaced: that window would show a document no longer on disk, and its next
// save would take this one for another application's change. The user chooses again.
TEST_F(SaveAsOver, ABundleOpenInAnotherWindowIsRefusedAndTheUserChoosesAgain) {
    const QString other = copyOfRealIcon(QStringLiteral("Other"), QStringLiteral("loop"));
    ASSERT_TRUE(QFile::link(other, m_folder.filePath("Shortcut.icon")));
    IconFileDocument *open = m_controller.openDocument(other);
    ASSERT_TRUE(open);
    const std::map<QString, QByteArray> before = filesUnder(other);
    for (const char *chosen : {"Other", "Shortcut"}) {
        SCOPED_TRACE(chosen);
        m_script.alerts.clear();
        IconFileDocument *document = editedDocument();
        const QString fresh = m_folder.filePath("Fresh.icon");
        m_script.saveLocations = {m_folder.filePath(QString::fromUtf8(chosen)), fresh};
        EXPECT_TRUE(m_controller.saveAs(document));
        EXPECT_EQ(m_script.alerts, QStringList{"“" + QString::fromUtf8(chosen) +
                                               ".icon” is open in another window and can't be replaced. | Close that "
                                               "window first, or choose another name."});
        EXPECT_TRUE(m_script.replaceQuestions.isEmpty());
        EXPECT_EQ(document->path(), fresh);
        EXPECT_EQ(filesUnder(other), before);
        m_controller.close(document);
        removeNatively(QFile::encodeName(fresh));
    }
    open->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
    EXPECT_TRUE(m_controller.save(open));
    EXPECT_TRUE(m_script.outsideChangeQuestions.isEmpty());
}

// A refusal, or a Cancel of the replace question, leaves the user in the dialog: the next place they choose is taken.
TEST_F(SaveAsOver, ARefusalOrACancelledReplaceLeavesTheUserChoosing) {
    ASSERT_TRUE(QFile::rename(important(), m_folder.filePath("Foo.icon")));
    const QString repo = copyOfRealIcon(QStringLiteral("Repo"), QStringLiteral("loop"));
    const std::map<QString, QByteArray> before = filesUnder(repo);
    IconFileDocument *document = editedDocument();
    m_script.saveLocations = {m_folder.filePath("Foo"), m_folder.filePath("Repo"), m_folder.filePath("Fresh")};
    m_script.replaceAnswers = {false};
    EXPECT_TRUE(m_controller.saveAs(document));
    EXPECT_EQ(m_script.alerts, QStringList{"“Foo.icon” is not an icon and can't be replaced. | "});
    EXPECT_EQ(m_script.replaceQuestions,
              QStringList{Trash::canTrash(repo) ? "Repo.icon |  | trash" : "Repo.icon |  | delete"});
    EXPECT_EQ(document->path(), m_folder.filePath("Fresh.icon"));
    EXPECT_EQ(filesUnder(repo), before);
}

// Where the user may not write, or even look, the refusal says that permission is denied, naming the folder or the
// bundle; the user chooses again.
TEST_F(SaveAsOver, WhereTheUserMayNotWriteThePermissionIsDenied) {
    const struct {
        const char *title;
        const char *folder; // made with `mode`
        mode_t mode;
        const char *chosen;
        QString alert;
    } cases[] = {
        {"a folder the user may not enter", "Locked", 0000, "Locked/New",
         "You don't have permission to save “New” in the folder “Locked”. | Permission denied"},
        {"a read-only folder", "Shelf", 0555, "Shelf/New",
         "You don't have permission to save “New” in the folder “Shelf”. | Permission denied"},
        {"a bundle the user may not look into", "Sealed.icon", 0000, "Sealed",
         "You don't have permission to save “Sealed”. | Permission denied"},
    };
    IconFileDocument *document = editedDocument();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        m_script.alerts.clear();
        const QByteArray folder = QFile::encodeName(m_folder.filePath(QString::fromUtf8(c.folder)));
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
        std::optional<UnprivilegedFileAccess> unprivileged;
        if (::geteuid() == 0) {
            ASSERT_TRUE(giveToUnprivilegedUser(m_folder.path()));
            unprivileged.emplace();
            if (::faccessat(AT_FDCWD, QFile::encodeName(m_folder.path()).constData(), W_OK | X_OK, AT_EACCESS) != 0)
                GTEST_SKIP() << "the temporary folder is not reachable by the unprivileged user";
        }
        ASSERT_EQ(::chmod(folder.constData(), c.mode), 0);
        if (::faccessat(AT_FDCWD, folder.constData(), W_OK, AT_EACCESS) == 0)
            GTEST_SKIP() << "file permissions do not apply to this process";

        const QString fresh = m_folder.filePath("Fresh.icon");
        m_script.saveLocations = {m_folder.filePath(QString::fromUtf8(c.chosen)), fresh};
        EXPECT_TRUE(m_controller.saveAs(document));
        EXPECT_EQ(m_script.alerts, QStringList{c.alert});
        EXPECT_EQ(document->path(), fresh);
        ::chmod(folder.constData(), 0755);
        unprivileged.reset();
        removeNatively(QFile::encodeName(fresh));
    }
}

// A link moved keeps leading where it led, whether it moves on its file system or onto another.
TEST_F(Controller, MovingARelativeLinkKeepsItLeadingToItsBundle) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    QTemporaryDir other(QStringLiteral("/dev/shm/vorla-move-XXXXXX"));
    const QString real = copyOfRealIcon(QStringLiteral("Real"), QStringLiteral("loop"));
    ASSERT_TRUE(QDir().mkpath(m_folder.filePath("b/c")));
    const struct {
        const char *title;
        QString folder;
    } cases[] = {{"into a folder below", m_folder.filePath("b/c")}, {"onto another file system", other.path()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        if (c.folder == other.path() && (!other.isValid() || !onDifferentFileSystems(m_folder.path(), other.path())))
            GTEST_SKIP() << "needs /dev/shm on a file system of its own";
        const QString link = m_folder.filePath("b/L.icon");
        ASSERT_EQ(::symlink("../Real.icon", QFile::encodeName(link).constData()), 0);
        IconFileDocument *document = m_controller.openDocument(link);
        ASSERT_TRUE(document);
        m_script.folders = {c.folder};
        ASSERT_TRUE(m_controller.moveTo(document));
        const QString moved = c.folder + "/L.icon";
        EXPECT_TRUE(QFileInfo(moved).isSymLink());
        EXPECT_EQ(QFileInfo(moved).canonicalFilePath(), QFileInfo(real).canonicalFilePath());
        char text[512] = {};
        ASSERT_GT(::readlink(QFile::encodeName(moved).constData(), text, sizeof text - 1), 0);
        EXPECT_NE(text[0], '/') << "a relative link stays relative";
        m_controller.close(document);
        IconFileDocument *reopened = m_controller.openDocument(moved);
        EXPECT_TRUE(reopened) << m_script.alerts.join('\n').toStdString();
        m_controller.close(reopened);
        QFile::remove(moved);
    }
}

// A move onto another file system makes new files; what the editor last read is not forgotten, and the bundle keeps
// its modes, ACLs and extended attributes as mv keeps them.
TEST_F(Controller, MovingOntoAnotherFileSystemKeepsAnOutsideChangeAskedAboutAndTheBundlesAttributes) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    QTemporaryDir other(QStringLiteral("/dev/shm/vorla-move-XXXXXX"));
    if (!other.isValid() || !onDifferentFileSystems(m_folder.path(), other.path()))
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";
    const QString path = bookPlayer();
    IconFileDocument *document = openAndDeleteALayer(path);
    ASSERT_TRUE(document);
    writeBytes(path + "/Assets/external-added.svg", "<svg/>");
    m_script.folders = {other.path()};
    ASSERT_TRUE(m_controller.moveTo(document));
    EXPECT_FALSE(m_controller.save(document));
    EXPECT_EQ(m_script.outsideChangeQuestions, QStringList{"Book Player"});

    // Unchanged before the move: saved without a question.
    const QString second = copyOfRealIcon(QStringLiteral("Private"), QStringLiteral("loop"));
    ASSERT_EQ(::chmod(QFile::encodeName(second + "/icon.json").constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(second).constData(), 0700), 0);
    const std::optional<QString> unsupported = attributesUnsupportedIn(second);
    if (!unsupported) {
        ASSERT_TRUE(runAttributeTool({"setfacl", "-m", "u:nobody:r--", second + "/icon.json"}));
        ASSERT_TRUE(runAttributeTool({"setfattr", "-n", "user.origin", "-v", "kept", second + "/icon.json"}));
    }
    const QByteArray attributes = unsupported ? QByteArray() : attributesOf(second + "/icon.json");
    IconFileDocument *moving = openAndDeleteALayer(second);
    ASSERT_TRUE(moving);
    m_script.folders = {other.path()};
    m_script.outsideChangeQuestions.clear();
    ASSERT_TRUE(m_controller.moveTo(moving));
    const QString moved = other.filePath("Private.icon");
    struct stat folder, json;
    ASSERT_EQ(::stat(QFile::encodeName(moved).constData(), &folder), 0);
    ASSERT_EQ(::stat(QFile::encodeName(moved + "/icon.json").constData(), &json), 0);
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    EXPECT_EQ(json.st_mode & 07777, unsupported ? 0600u : 0640u) << "the ACL's mask stands for the group";
    if (unsupported)
        GTEST_SKIP() << unsupported->toStdString();
    EXPECT_EQ(attributesOf(moved + "/icon.json"), attributes);
    EXPECT_TRUE(m_controller.save(moving));
    EXPECT_TRUE(m_script.outsideChangeQuestions.isEmpty());
}

} // namespace

// A stick whose disk stops answering as the user saves: the fixture's stick, its bundle, and the stand-in that holds
// whatever reaches that disk until the test lets it go.
class StuckStick : public Controller {
protected:
    StuckStick() : m_stick(madeFolder(m_folder.filePath("Stick"))), m_disk(m_stick) {}
    ~StuckStick() override {
        m_disk.letGo();
        // The save must be out of the stand-ins before they go.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_controller.isSaving(); }, 20000));
    }

    static QString madeFolder(const QString &path) {
        QDir().mkpath(path);
        return path;
    }

    // The bundle on the stick, open, its first layer deleted.
    IconFileDocument *openOnStick() {
        m_path = m_stick + "/Book Player.icon";
        copyFixtureFolder(realIconsPath("bookplayer"), m_path);
        m_original = filesUnder(m_path);
        return openAndDeleteALayer(m_path);
    }
    // Saves the document while the disk does not answer: the save is told to go on alone after a moment, which the
    // tests need not make the user's second.
    bool saveStuck(IconFileDocument *document) {
        m_controller.setSaveWait(std::chrono::milliseconds(150));
        const bool saved = m_controller.save(document);
        m_controller.setSaveWait(std::chrono::seconds(20));
        return saved;
    }
    // Reverts, or opens, while the disk does not answer: the read is let go on alone after a moment.
    bool revertStuck(IconFileDocument *document) {
        m_controller.setSaveWait(std::chrono::milliseconds(150));
        const bool reverted = m_controller.revert(document);
        m_controller.setSaveWait(std::chrono::seconds(20));
        return reverted;
    }
    IconFileDocument *openStuck(const QString &path) {
        m_controller.setSaveWait(std::chrono::milliseconds(150));
        IconFileDocument *document = m_controller.openDocument(path);
        m_controller.setSaveWait(std::chrono::seconds(20));
        return document;
    }
    // Waits, for a bounded time, until every save has ended.
    bool savesEnd() {
        return QTest::qWaitFor([&] { return !m_controller.isSaving(); }, 20000);
    }
    // Waits, for a bounded time, until a save is held by the stuck disk.
    bool heldByTheDisk() {
        return QTest::qWaitFor([&] { return m_disk.waiting() > 0; }, 20000);
    }
    // The bundle on stick A, open and edited, its save held by A's disk as A is swapped for B; none where any step
    // failed.
    IconFileDocument *savingAsItsStickIsSwapped(SwappedSticks &sticks) {
        IconFileDocument *document = openOnStick();
        if (!document)
            return nullptr;
        m_disk.stick(StuckSaveDisk::At::exchange);
        EXPECT_FALSE(saveStuck(document));
        if (!heldByTheDisk())
            return nullptr;
        sticks.swap();
        return sticks.swapped() ? document : nullptr;
    }

    QString m_stick;
    QString m_path;
    std::map<QString, QByteArray> m_original;
    StuckSaveDisk m_disk;
};

// The disk stops answering before anything is written: Save gives the window back with a notice, a second Save follows
// the first, said so at once, its write waiting for the first's rather than at the disk, and Save As…, starting away
// from that disk, writes the current work elsewhere, where the window goes. Once the disk answers, the saves that
// waited land what they were asked to save, and the window stays elsewhere.
TEST_F(StuckStick, SaveGivesTheWindowBackAndSaveAsTakesTheWorkElsewhere) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    IconFileDocument *document = openOnStick();
    ASSERT_TRUE(document);
    const EditorDocument saved = document->editor();
    QSignalSpy notices(&m_controller, &DocumentController::saveNotice);
    m_disk.stick(StuckSaveDisk::At::volume);

    bool timerFired = false;
    QTimer::singleShot(0, &m_controller, [&] { timerFired = true; });
    EXPECT_FALSE(saveStuck(document));
    EXPECT_TRUE(timerFired) << "the window did not answer while the save waited";
    ASSERT_TRUE(heldByTheDisk());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0][1].toString(), "Saving “Book Player”… its disk is not answering.");
    EXPECT_TRUE(m_controller.isSaving(document));
    EXPECT_TRUE(document->isModified());

    EXPECT_FALSE(saveStuck(document));
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[1][1].toString(), "Saving “Book Player”… its disk is not answering.");
    EXPECT_EQ(m_disk.waiting(), 1) << "the second save went to the disk before the first ended";

    // The user goes on, then takes the work elsewhere.
    document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
    const QString elsewhere = m_folder.filePath("Elsewhere.icon");
    m_script.saveLocations = {elsewhere};
    EXPECT_TRUE(m_controller.saveAs(document));
    // Not beside the bundle, on the disk that does not answer.
    EXPECT_EQ(m_script.saveFolders, QStringList{QDir::homePath()});
    EXPECT_EQ(document->path(), elsewhere);
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(IconFileDocument::read(elsewhere).bundle().document, document->editor().bundle().document);
    document->editing().perform(EditorCommand::insertGroup(GroupID::fresh(), IconGroup{}, {}, 0), "Add Group");
    // The save that waits is for a place the document left: closing asks only about the changes.
    EXPECT_FALSE(m_controller.windowWillClose(document));
    EXPECT_TRUE(m_script.unfinishedSaveQuestions.isEmpty());
    EXPECT_EQ(m_script.questions, QStringList{"Elsewhere"});

    m_disk.letGo();
    ASSERT_TRUE(savesEnd());
    EXPECT_EQ(IconFileDocument::read(m_path).bundle().document, saved.bundle().document);
    EXPECT_EQ(document->path(), elsewhere);
    EXPECT_TRUE(document->isModified());
    EXPECT_TRUE(m_script.missingBundleQuestions.isEmpty());
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

// Two saves asked while the disk does not answer, an edit between them: the second follows the first without holding
// the window, said so at once, and once the disk answers both land in the order asked, the bundle holding the second's
// edits, whether the disk stopped before the first's checks or as it put its copy in place. The document is then saved,
// its known state what the second wrote, and nothing is asked, then or at the next save.
TEST_F(StuckStick, ASaveAskedWhileAnEarlierOneWaitsForItsDiskLandsAfterIt) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    for (const StuckSaveDisk::At at : {StuckSaveDisk::At::volume, StuckSaveDisk::At::exchange}) {
        SCOPED_TRACE(at == StuckSaveDisk::At::volume ? "stuck before the checks" : "stuck as the copy is put in place");
        FileTree::remove(m_stick + "/Book Player.icon");
        IconFileDocument *document = openOnStick();
        ASSERT_TRUE(document);
        QSignalSpy notices(&m_controller, &DocumentController::saveNotice);
        m_disk.stick(at);
        EXPECT_FALSE(saveStuck(document));
        ASSERT_TRUE(heldByTheDisk());
        document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
        const EditorDocument edited = document->editor();

        // A wait for the disk would handle the window's timers meanwhile.
        bool waited = false;
        QTimer::singleShot(0, &m_controller, [&] { waited = true; });
        EXPECT_FALSE(m_controller.save(document));
        EXPECT_FALSE(waited) << "the second save held the window";
        ASSERT_EQ(notices.size(), 2);
        EXPECT_EQ(notices[1][1].toString(), "Saving “Book Player”… its disk is not answering.");
        EXPECT_EQ(m_disk.waiting(), 1) << "the second save went to the disk before the first ended";
        EXPECT_TRUE(m_controller.isSaving(document));

        m_disk.letGo();
        ASSERT_TRUE(savesEnd());
        EXPECT_EQ(IconFileDocument::read(m_path).bundle().document, edited.bundle().document);
        EXPECT_FALSE(document->isModified());
        EXPECT_EQ(document->diskState(), FileTreeFingerprint::of(m_path));
        QStringList told;
        for (const QList<QVariant> &notice : notices)
            told.append(notice[1].toString());
        EXPECT_EQ(told.mid(2), QStringList{"“Book Player” is saved."});

        document->editing().perform(EditorCommand::insertGroup(GroupID::fresh(), IconGroup{}, {}, 0), "Add Group");
        EXPECT_TRUE(m_controller.save(document));
        EXPECT_EQ(IconFileDocument::read(m_path).bundle().document, document->editor().bundle().document);
        m_controller.closeAll();
    }
    EXPECT_TRUE(m_script.outsideChangeQuestions.isEmpty());
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

// Another program changes the bundle while two saves wait for its disk: the first save's checks find the change and
// leave it to the second, which holds the newer edits and meets the same checks. The user is asked once, for the
// second, whose answer is the answer: Save Anyway writes the second's edits over the change, Cancel writes nothing.
TEST_F(StuckStick, WhatTheFirstOfTwoSavesFindsIsAskedOnceForTheSecond) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    using Choice = DocumentDialogs::OutsideChangeChoice;
    for (const Choice choice : {Choice::saveAnyway, Choice::cancel}) {
        const bool writes = choice == Choice::saveAnyway;
        SCOPED_TRACE(writes ? "Save Anyway" : "Cancel");
        FileTree::remove(m_stick + "/Book Player.icon");
        IconFileDocument *document = openOnStick();
        ASSERT_TRUE(document);
        QSignalSpy notices(&m_controller, &DocumentController::saveNotice);
        m_script.outsideChangeQuestions.clear();
        m_script.outsideChangeChoices = {choice};
        m_disk.stick(StuckSaveDisk::At::volume);
        EXPECT_FALSE(saveStuck(document));
        ASSERT_TRUE(heldByTheDisk());
        document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
        const EditorDocument edited = document->editor();
        EXPECT_FALSE(m_controller.save(document));
        writeBytes(m_path + "/Other program.txt", "theirs");
        const std::map<QString, QByteArray> changed = filesUnder(m_path);

        m_disk.letGo();
        ASSERT_TRUE(savesEnd());
        EXPECT_EQ(m_script.outsideChangeQuestions, QStringList{"Book Player"});
        if (writes) {
            EXPECT_EQ(IconFileDocument::read(m_path).bundle().document, edited.bundle().document);
            EXPECT_FALSE(QFileInfo::exists(m_path + "/Other program.txt"));
        } else {
            EXPECT_EQ(filesUnder(m_path), changed);
        }
        EXPECT_EQ(document->isModified(), !writes);
        QStringList told;
        for (const QList<QVariant> &notice : notices)
            told.append(notice[1].toString());
        EXPECT_EQ(told.mid(2), QStringList{writes ? "“Book Player” is saved." : "“Book Player” was not saved."});
        document->markSaved();
        m_controller.closeAll();
    }
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

// Stick A's save waits for its disk as A is swapped for stick B, which holds a bundle at the same path, opened in a
// window of its own and saved: B's save is no save of A's bundle, so it goes to B's disk at once rather than wait
// behind A's, and is checked against what B's window read, not what A's save wrote. Once the disks answer, each bundle
// holds its own window's edits, and nothing is asked.
TEST_F(StuckStick, ASaveOfAnotherSticksBundleAtTheSamePathDoesNotWaitForTheFirstSticksSave) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    copyFixtureFolder(realIconsPath("emblem"), m_folder.filePath("Stick-B/Book Player.icon"));
    SwappedSticks sticks(m_stick, m_folder.filePath("Stick-B"), 0);
    IconFileDocument *onA = savingAsItsStickIsSwapped(sticks);
    ASSERT_TRUE(onA);
    const EditorDocument editedOnA = onA->editor();

    IconFileDocument *onB = openAndDeleteALayer(m_path);
    ASSERT_TRUE(onB);
    ASSERT_NE(onB, onA);
    const EditorDocument editedOnB = onB->editor();
    EXPECT_FALSE(saveStuck(onB));
    // Held where its own disk is stood in for as well: it went there, not behind A's save.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_disk.waiting() == 2; }, 20000)) << "B's save waited for A's";

    m_disk.letGo();
    ASSERT_TRUE(savesEnd());
    EXPECT_EQ(IconFileDocument::read(sticks.aside() + "/Book Player.icon").bundle().document,
              editedOnA.bundle().document);
    EXPECT_EQ(IconFileDocument::read(m_path).bundle().document, editedOnB.bundle().document);
    EXPECT_FALSE(onB->isModified());
    EXPECT_TRUE(m_script.outsideChangeQuestions.isEmpty());
    EXPECT_TRUE(m_script.missingBundleQuestions.isEmpty());
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
    m_controller.closeAll();
}

// Stick A's save waits for its disk as A is swapped for stick B; another document is saved as a bundle of that name
// on B, chosen among B's entries. A's save is no reason to refuse it: the place chosen is on another disk, so it is
// written there, while A's save still lands on A once A answers.
TEST_F(StuckStick, SaveAsOntoAnotherSticksPlaceOfTheSameNameIsNotRefusedForTheFirstSticksSave) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    QDir().mkpath(m_folder.filePath("Stick-B"));
    SwappedSticks sticks(m_stick, m_folder.filePath("Stick-B"), 0);
    IconFileDocument *onA = savingAsItsStickIsSwapped(sticks);
    ASSERT_TRUE(onA);
    const EditorDocument editedOnA = onA->editor();

    IconFileDocument *other = openAndDeleteALayer(copyOfRealIcon(QStringLiteral("emblem")));
    ASSERT_TRUE(other);
    const EditorDocument editedOther = other->editor();
    m_script.saveLocations = {m_path};
    m_script.listedDisks = {sticks.b()};
    m_controller.saveAs(other);
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();

    m_disk.letGo();
    ASSERT_TRUE(savesEnd());
    EXPECT_EQ(IconFileDocument::read(m_path).bundle().document, editedOther.bundle().document);
    EXPECT_EQ(IconFileDocument::read(sticks.aside() + "/Book Player.icon").bundle().document,
              editedOnA.bundle().document);
    EXPECT_EQ(other->path(), m_path);
    EXPECT_FALSE(other->isModified());
    EXPECT_TRUE(m_script.outsideChangeQuestions.isEmpty());
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
    m_controller.closeAll();
}

// A save asked the moment the one that waited for its disk has ended on its thread, before the window has heard of
// that end (a key press ahead of it in the queue), is made, and nothing says the disk does not answer.
TEST_F(StuckStick, ASaveAskedAsTheOneThatWaitedEndsIsMade) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    IconFileDocument *document = openOnStick();
    ASSERT_TRUE(document);
    m_disk.stick(StuckSaveDisk::At::exchange);
    EXPECT_FALSE(saveStuck(document));
    ASSERT_TRUE(heldByTheDisk());
    document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
    QSignalSpy notices(&m_controller, &DocumentController::saveNotice);

    m_disk.letGo();
    // Without handling the window's events, which would deliver the end.
    QElapsedTimer waited;
    waited.start();
    while (DiskWork::underWay() > 0 && waited.elapsed() < 20000)
        QThread::msleep(5);
    ASSERT_EQ(DiskWork::underWay(), 0);
    EXPECT_TRUE(m_controller.save(document));
    for (const QList<QVariant> &notice : notices)
        EXPECT_FALSE(notice[1].toString().contains("not answering")) << notice[1].toString().toStdString();
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(IconFileDocument::read(m_path).bundle().document, document->editor().bundle().document);
    ASSERT_TRUE(savesEnd());
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
    EXPECT_TRUE(m_script.outsideChangeQuestions.isEmpty());
}

// The disk stops answering as the save puts its copy in place. When it answers again the bundle is whole, as the save
// left it; the document is marked saved only when nothing changed since the save began, and the next save takes what
// was written for its own, asking nothing.
TEST_F(StuckStick, AWriteThatEndsLateMarksSavedOnlyWhatItWrote) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    for (const bool editedMeanwhile : {false, true}) {
        SCOPED_TRACE(editedMeanwhile ? "edited while the disk did not answer" : "left alone meanwhile");
        FileTree::remove(m_stick + "/Book Player.icon");
        IconFileDocument *document = openOnStick();
        ASSERT_TRUE(document);
        const EditorDocument saved = document->editor();
        QSignalSpy notices(&m_controller, &DocumentController::saveNotice);
        m_disk.stick(StuckSaveDisk::At::exchange);
        EXPECT_FALSE(saveStuck(document));
        ASSERT_TRUE(heldByTheDisk());
        // Until the disk answers, the bundle there is the one it was.
        EXPECT_EQ(filesUnder(m_path), m_original);
        if (editedMeanwhile)
            document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");

        m_disk.letGo();
        ASSERT_TRUE(savesEnd());
        EXPECT_EQ(IconFileDocument::read(m_path).bundle().document, saved.bundle().document);
        EXPECT_EQ(document->path(), m_path);
        EXPECT_EQ(document->isModified(), editedMeanwhile);
        EXPECT_EQ(notices.last()[1].toString(), "“Book Player” is saved.");

        document->editing().perform(EditorCommand::insertGroup(GroupID::fresh(), IconGroup{}, {}, 0), "Add Group");
        EXPECT_TRUE(m_controller.save(document));
        EXPECT_TRUE(m_script.outsideChangeQuestions.isEmpty());
        EXPECT_EQ(IconFileDocument::read(m_path).bundle().document, document->editor().bundle().document);
        document->markSaved();
        m_controller.closeAll();
    }
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

// Closing the window while its save does not end asks first; each answer does what it says.
TEST_F(StuckStick, ClosingWhileTheSaveDoesNotEndAsks) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    using Choice = DocumentDialogs::UnfinishedSaveChoice;
    const struct {
        const char *answer;
        Choice choice;
        bool closes;
    } cases[] = {
        {"Cancel", Choice::cancel, false},
        {"Save As…", Choice::saveAs, true},
        {"Close Anyway", Choice::closeAnyway, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.answer);
        FileTree::remove(m_stick + "/Book Player.icon");
        IconFileDocument *document = openOnStick();
        ASSERT_TRUE(document);
        m_disk.stick(StuckSaveDisk::At::volume);
        EXPECT_FALSE(saveStuck(document));
        ASSERT_TRUE(heldByTheDisk());
        const QString elsewhere = m_folder.filePath("Closed elsewhere.icon");
        FileTree::remove(elsewhere);
        m_script.saveLocations = {elsewhere};
        m_script.unfinishedSaveQuestions.clear();
        m_script.unfinishedSaveFates.clear();
        m_script.unfinishedSaveChoices = {row.choice};
        m_script.questions.clear();
        const EditorDocument edited = document->editor();
        EXPECT_EQ(m_controller.windowWillClose(document), row.closes);
        EXPECT_EQ(m_script.unfinishedSaveQuestions, QStringList{"Book Player"});
        EXPECT_EQ(m_script.unfinishedSaveFates, QList{DocumentDialogs::UnfinishedSave::landsLater});
        EXPECT_TRUE(m_script.questions.isEmpty()) << "asked again whether to save";
        EXPECT_EQ(m_controller.documents().contains(document), !row.closes);
        EXPECT_EQ(QFileInfo::exists(elsewhere), row.choice == Choice::saveAs);
        if (row.choice == Choice::saveAs) {
            EXPECT_EQ(IconFileDocument::read(elsewhere).bundle().document, edited.bundle().document);
        }
        // A window that closed takes its document with it.
        if (row.closes)
            delete document;
        m_disk.letGo();
        ASSERT_TRUE(savesEnd());
        // The save that waited was asked, and goes on once the disk answers, whatever became of its window.
        EXPECT_EQ(IconFileDocument::read(m_path).bundle().document, edited.bundle().document);
        if (!row.closes) {
            EXPECT_FALSE(document->isModified());
            m_controller.closeAll();
        }
    }
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

// A save asked while a rename of the bundle waits for its disk waits in the editor, not with the writing helper: the
// question as the window closes says that closing gives it up, and names the rename it waits for; once the rename
// lands, the save is made there.
TEST_F(Controller, ClosingWhileASaveWaitsForARenameSaysClosingGivesItUp) {
    const QString path = m_folder.filePath("Waiting.icon");
    IconFileDocument::write(IconFileDocument::untitledEditor(), path);
    IconFileDocument *document = m_controller.openDocument(path);
    ASSERT_TRUE(document);
    document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
    const DocumentDialogs::AwaitedMove rename{DocumentDialogs::AwaitedMove::Kind::rename, QStringLiteral("Renamed")};
    m_controller.renameBegan(document, rename);
    EXPECT_FALSE(m_controller.save(document));
    m_script.unfinishedSaveChoices = {DocumentDialogs::UnfinishedSaveChoice::cancel};
    EXPECT_FALSE(m_controller.windowWillClose(document));
    EXPECT_EQ(m_script.unfinishedSaveFates, QList{DocumentDialogs::UnfinishedSave::givenUp});
    EXPECT_EQ(m_script.awaitedMoves, QList{rename});
    m_controller.renameEnded(document, path);
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(IconFileDocument::read(path).bundle().document, document->editor().bundle().document);
}

// Another program of the user (another editor) is saving the bundle, and holds it: the save waits for it, and the
// window and the question as it closes say so, not that the disk does not answer. Once that program is done, having
// changed nothing, the save lands.
TEST_F(Controller, ASaveWaitingForAnotherProgramSavingTheBundleSaysSo) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString path = bookPlayer();
    IconFileDocument *document = openAndDeleteALayer(path);
    ASSERT_TRUE(document);
    const HoldingFolder holding = HoldingFolder::of(path);
    std::optional<WriterLock> otherProgram(WriterLock::take(holding.folder.get(), holding.name));
    ASSERT_TRUE(otherProgram->isHeld());
    QSignalSpy notices(&m_controller, &DocumentController::saveNotice);
    m_controller.setSaveWait(std::chrono::milliseconds(100));
    EXPECT_FALSE(m_controller.save(document));
    const QString waiting = "Saving “Book Player”… waiting for another program that is saving it.";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notices.isEmpty() && notices.last()[1].toString() == waiting; }, 20000))
        << (notices.isEmpty() ? std::string() : notices.last()[1].toString().toStdString());
    m_script.unfinishedSaveChoices = {DocumentDialogs::UnfinishedSaveChoice::cancel};
    EXPECT_FALSE(m_controller.windowWillClose(document));
    EXPECT_EQ(m_script.unfinishedSaveFates, QList{DocumentDialogs::UnfinishedSave::waitsForAnotherProgram});
    otherProgram.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_controller.isSaving(); }, 20000));
    EXPECT_EQ(notices.last()[1].toString(), "“Book Player” is saved.");
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(IconFileDocument::read(path).bundle().document, document->editor().bundle().document);
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

namespace {

// The bundle that the saves of a held writing helper's tests write, in its folder.
QString heldBundle(const HeldWriteHelper &held) {
    return held.folder() + "/Mine.icon";
}

// In a death test's process: opens the held helper's bundle, then makes each edit, each followed by a Save, while its
// disk does not answer (the helper held before it checks anything, and volumes that hold any look the editor itself
// would take at that disk), and ends as the editor ends at Close Anyway: with 0 where every save went on alone and a
// helper took it.
[[noreturn]] void saveEachWhileTheDiskIsSilentThenEnd(DocumentController &controller, const HeldWriteHelper &held,
                                                      const std::vector<EditorCommand> &edits) {
    IconFileDocument *document = controller.openDocument(heldBundle(held));
    if (!document)
        ::_exit(2);
    // From now on the disk does not answer.
    const DiskGate gate;
    Volume::replaceProbe(
        [passage = gate.passage(), folder = held.folder(), system = Volume::probe()](const QString &asked) {
            if (FileName::isWithin(FileName::absolute(asked), folder))
                passage.hold();
            return system(asked);
        });
    const HelpersIn helpers(held.helpers());
    controller.setSaveWait(std::chrono::milliseconds(150));
    bool wentOnAlone = true;
    for (const EditorCommand &edit : edits) {
        document->editing().perform(edit, "Edit");
        wentOnAlone = !controller.save(document) && wentOnAlone;
    }
    const bool taken = QTest::qWaitFor([&] { return held.started() == int(edits.size()); }, 20000);
    // As the editor ends at Close Anyway: its saves wait for the disk.
    ::_exit(wentOnAlone && taken ? 0 : 1);
}

// Whether, the held helpers let go, the held helper's bundle, as the untitled icon written at first, comes to hold it
// with the edits made, whole, with nothing of a save left beside it.
bool comesToHoldTheEdits(const HeldWriteHelper &held, const std::vector<EditorCommand> &edits) {
    EditorDocument edited = IconFileDocument::read(heldBundle(held));
    EXPECT_EQ(edited.bundle(), IconFileDocument::untitledEditor().bundle()) << "written before the disk answered";
    for (const EditorCommand &edit : edits)
        edited.apply(edit);
    held.letGo();
    return QTest::qWaitFor(
        [&] {
            if (!QDir(held.folder()).entryList({".Mine.icon.*"}, QDir::AllEntries | QDir::Hidden).isEmpty())
                return false;
            try {
                return IconFileDocument::read(heldBundle(held)).bundle() == edited.bundle();
            } catch (const std::exception &) {
                // Read as a save put it in place.
                return false;
            }
        },
        20000);
}

} // namespace

// A save asked while its disk does not answer is the writing helper's from the moment it is asked, its checks with it:
// the editor may end (Close Anyway) before the disk has answered anything, and the save still lands whole once it
// answers.
TEST_F(Controller, ASaveAskedWhileItsDiskDoesNotAnswerLandsOnceItAnswersAfterTheEditorHasEnded) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const HeldWriteHelper held("VORLA_TEST_HELD_SAVE_FOLDER");
    ASSERT_FALSE(HasFatalFailure());
    if (held.isTheTestsOwn())
        IconFileDocument::write(IconFileDocument::untitledEditor(), heldBundle(held));
    const std::vector<EditorCommand> edits{EditorCommand::setBackground(std::nullopt)};
    EXPECT_EXIT(saveEachWhileTheDiskIsSilentThenEnd(m_controller, held, edits), testing::ExitedWithCode(0), "");
    EXPECT_TRUE(comesToHoldTheEdits(held, edits));
}

// Two saves asked while their disk does not answer, an edit before each, are the writing helpers' from the moment they
// are asked: the editor may end (Close Anyway) before the disk has answered anything, and once it answers both land,
// the second after the first, the bundle whole and holding the second's edits.
TEST_F(Controller, TwoSavesAskedWhileTheirDiskDoesNotAnswerLandInOrderOnceItAnswersAfterTheEditorHasEnded) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const HeldWriteHelper held("VORLA_TEST_HELD_SAVES_FOLDER");
    ASSERT_FALSE(HasFatalFailure());
    if (held.isTheTestsOwn())
        IconFileDocument::write(IconFileDocument::untitledEditor(), heldBundle(held));
    const std::vector<EditorCommand> edits{EditorCommand::setBackground(std::nullopt),
                                           EditorCommand::setAsset("Second.svg", "<svg/>")};
    EXPECT_EXIT(saveEachWhileTheDiskIsSilentThenEnd(m_controller, held, edits), testing::ExitedWithCode(0), "");
    EXPECT_TRUE(comesToHoldTheEdits(held, edits));
}

// Save chosen as the window closes (a quit) while the disk does not answer asks at once whether to close anyway; when
// the save lands while that question is up, the question goes by itself and the window closes, the edits written.
TEST_F(StuckStick, SaveChosenOnClosingWhileTheDiskDoesNotAnswerAsksAtOnceAndEndsWithTheSave) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    using Choice = DocumentDialogs::UnfinishedSaveChoice;
    const struct {
        const char *answer;
        std::optional<Choice> choice; // none: the save lands while the question is up
        bool closes;
    } cases[] = {
        {"Cancel", Choice::cancel, false},
        {"Close Anyway", Choice::closeAnyway, true},
        {"the save lands meanwhile", std::nullopt, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.answer);
        FileTree::remove(m_stick + "/Book Player.icon");
        IconFileDocument *document = openOnStick();
        ASSERT_TRUE(document);
        const EditorDocument edited = document->editor();
        QSignalSpy notices(&m_controller, &DocumentController::saveNotice);
        m_disk.stick(StuckSaveDisk::At::volume);
        m_script.saveChoices = {DocumentDialogs::SaveChoice::save};
        m_script.questions.clear();
        m_script.unfinishedSaveQuestions.clear();
        m_script.unfinishedSaveChoices.clear();
        if (row.choice)
            m_script.unfinishedSaveChoices = {*row.choice};
        m_script.whileUnfinishedSaveAsked = [&] {
            if (!row.choice) {
                m_disk.letGo();
                EXPECT_TRUE(savesEnd());
            }
        };
        m_controller.setSaveWait(std::chrono::milliseconds(150));
        EXPECT_EQ(m_controller.windowWillClose(document), row.closes);
        m_controller.setSaveWait(std::chrono::seconds(20));
        m_script.whileUnfinishedSaveAsked = nullptr;
        EXPECT_EQ(m_script.questions, QStringList{"Book Player"});
        EXPECT_EQ(m_script.unfinishedSaveQuestions, QStringList{"Book Player"}) << "asked only at a second close";
        EXPECT_EQ(m_controller.documents().contains(document), !row.closes);
        if (!row.choice) {
            EXPECT_EQ(IconFileDocument::read(m_path).bundle().document, edited.bundle().document);
            EXPECT_EQ(notices.last()[1].toString(), "“Book Player” is saved.");
        }
        if (row.closes)
            delete document;
        m_disk.letGo();
        ASSERT_TRUE(savesEnd());
        // The save that waited lands once the disk answers, the window closed anyway or not.
        EXPECT_EQ(IconFileDocument::read(m_path).bundle().document, edited.bundle().document);
        if (!row.closes) {
            EXPECT_FALSE(document->isModified());
            m_controller.closeAll();
        }
    }
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

// Revert of a bundle whose disk does not answer gives the window back after a moment, with a notice, the document and
// its edits as they were; a second Revert asks nothing and starts no second read. Once the disk answers, the read
// replaces the document only when nothing changed since Revert was chosen.
TEST_F(StuckStick, RevertGivesTheWindowBackAndALateReadNeverReplacesNewEdits) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    for (const bool editedMeanwhile : {false, true}) {
        SCOPED_TRACE(editedMeanwhile ? "edited while the disk did not answer" : "left alone meanwhile");
        FileTree::remove(m_stick + "/Book Player.icon");
        IconFileDocument *document = openOnStick();
        ASSERT_TRUE(document);
        const EditorDocument edited = document->editor();
        QSignalSpy notices(&m_controller, &DocumentController::saveNotice);
        m_disk.stick(StuckSaveDisk::At::volume);
        m_script.revertAnswers = {true};
        m_script.revertQuestions.clear();

        bool timerFired = false;
        QTimer::singleShot(0, &m_controller, [&] { timerFired = true; });
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(revertStuck(document));
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_TRUE(timerFired) << "the window did not answer while the read waited";
        ASSERT_TRUE(heldByTheDisk());
        ASSERT_EQ(notices.size(), 1);
        EXPECT_EQ(notices[0][1].toString(), "Reverting “Book Player”… its disk is not answering.");
        EXPECT_TRUE(m_controller.isReverting(document));
        EXPECT_TRUE(document->isModified());
        EXPECT_EQ(document->editor(), edited);

        EXPECT_FALSE(revertStuck(document));
        ASSERT_EQ(notices.size(), 2);
        EXPECT_EQ(notices[1][1].toString(), "“Book Player” is still being reverted: its disk is not answering.");
        EXPECT_EQ(m_script.revertQuestions, QStringList{"Book Player"});
        EXPECT_EQ(m_disk.waiting(), 1) << "a second read went to the disk";

        if (editedMeanwhile)
            document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
        const EditorDocument before = document->editor();
        m_disk.letGo();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_controller.isReverting(document); }, 20000));
        if (editedMeanwhile) {
            EXPECT_EQ(document->editor(), before);
            EXPECT_TRUE(document->isModified());
            EXPECT_TRUE(document->undoStack()->canUndo());
            EXPECT_EQ(notices.last()[1].toString(),
                      "“Book Player” was not reverted: it was changed while its disk did not answer.");
        } else {
            EXPECT_EQ(document->editor().bundle().document, IconFileDocument::read(m_path).bundle().document);
            EXPECT_FALSE(document->isModified());
            EXPECT_FALSE(document->undoStack()->canUndo());
            EXPECT_EQ(notices.last()[1].toString(), "“Book Player” is reverted to its saved version.");
        }
        EXPECT_EQ(filesUnder(m_path), m_original);
        document->markSaved();
        m_controller.closeAll();
    }
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

// Save As asked just as the stick stops answering, while the kernel still answers a look at its folder from what it
// holds: the question of the folder's volume is asked away from the window's thread, which goes on after a moment and
// starts the dialog elsewhere.
TEST_F(StuckStick, SaveAsAsksNoDiskOnTheWindowsThreadWhereItStarts) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    IconFileDocument *document = openOnStick();
    ASSERT_TRUE(document);
    m_disk.stick(StuckSaveDisk::At::volume);
    m_script.saveLocations = {std::nullopt};
    const int breaches = WindowThreadDisks::breaches();
    QElapsedTimer clock;
    clock.start();
    {
        const WindowThreadDisks::Scope window;
        EXPECT_FALSE(m_controller.saveAs(document));
    }
    EXPECT_LT(clock.elapsed(), 5000) << "the window waited for the stick";
    EXPECT_EQ(WindowThreadDisks::breaches(), breaches);
    ASSERT_EQ(m_script.saveFolders.size(), 1);
    EXPECT_NE(m_script.saveFolders[0], m_stick);
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

// A place chosen in the Save As dialog on a disk that does not answer is refused in a moment, in words, and the user
// chooses again there; the window never waits for that disk.
TEST_F(StuckStick, SaveAsOntoADiskThatDoesNotAnswerIsRefusedInTheDialogInAMoment) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    IconFileDocument *document = openAndDeleteALayer(copyOfRealIcon(QStringLiteral("emblem")));
    ASSERT_TRUE(document);
    m_disk.stick(StuckSaveDisk::At::volume);
    m_script.saveLocations = {m_stick + "/Copy", std::nullopt};
    const int breaches = WindowThreadDisks::breaches();
    QElapsedTimer clock;
    clock.start();
    {
        const WindowThreadDisks::Scope window;
        m_controller.setSaveWait(std::chrono::milliseconds(150));
        EXPECT_FALSE(m_controller.saveAs(document));
        m_controller.setSaveWait(std::chrono::seconds(20));
    }
    EXPECT_LT(clock.elapsed(), 5000) << "the window waited for the stick";
    EXPECT_EQ(WindowThreadDisks::breaches(), breaches);
    EXPECT_EQ(m_script.alerts, QStringList{"The document “emblem” could not be saved. | Its disk is not answering. "
                                           "Choose a place on another disk."});
    EXPECT_TRUE(m_script.replaceQuestions.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_stick + "/Copy.icon"));
    EXPECT_TRUE(document->isModified());
    m_disk.letGo();
    document->markSaved();
    m_controller.closeAll();
}

// A move whose disk does not answer by the time a save would be waited for gives the window back with a notice; a
// second Move To is refused meanwhile and a save asked meanwhile waits for it. Once the disk answers, the document
// follows its bundle, and the save is made there.
TEST_F(StuckStick, AMoveWhoseDiskDoesNotAnswerGivesTheWindowBackAndLandsLater) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString path = copyOfRealIcon(QStringLiteral("emblem"));
    IconFileDocument *document = openAndDeleteALayer(path);
    ASSERT_TRUE(document);
    const EditorDocument edited = document->editor();
    QSignalSpy notices(&m_controller, &DocumentController::saveNotice);
    // As the dialog listed it before the stick stopped answering.
    m_script.listedDisks = {Volume::of(m_stick)};
    m_disk.stick(StuckSaveDisk::At::volume);
    m_script.folders = {m_stick};
    bool timerFired = false;
    QTimer::singleShot(0, &m_controller, [&] { timerFired = true; });
    QElapsedTimer clock;
    clock.start();
    // Long enough for the looks at the bundle's place and the folder chosen, which answer, on a machine under load.
    m_controller.setSaveWait(std::chrono::seconds(1));
    EXPECT_FALSE(m_controller.moveTo(document));
    EXPECT_LT(clock.elapsed(), 5000) << "the window waited for the stick";
    EXPECT_TRUE(timerFired) << "the window did not answer while the move waited";
    ASSERT_TRUE(heldByTheDisk());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0][1].toString(), "Moving “emblem”… its disk is not answering.");
    EXPECT_TRUE(m_controller.isMoving(document));
    EXPECT_EQ(document->path(), path);

    m_script.folders = {m_folder.filePath("Elsewhere")};
    EXPECT_FALSE(m_controller.moveTo(document));
    EXPECT_EQ(m_script.folders.size(), 1) << "a second move was asked about";
    EXPECT_FALSE(m_controller.save(document));
    m_controller.setSaveWait(std::chrono::seconds(20));
    ASSERT_EQ(notices.size(), 3);
    EXPECT_EQ(notices[1][1].toString(), "“emblem” is still being moved: its disk is not answering.");
    EXPECT_EQ(notices[2][1].toString(), "Saving “emblem”… its disk is not answering.");

    m_disk.letGo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_controller.isMoving(document) && !m_controller.isSaving(); }, 20000));
    const QString moved = m_stick + "/emblem.icon";
    EXPECT_EQ(document->path(), moved);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(IconFileDocument::read(moved).bundle().document, edited.bundle().document);
    EXPECT_FALSE(document->isModified());
    QStringList told;
    for (const QList<QVariant> &notice : notices)
        told.append(notice[1].toString());
    EXPECT_EQ(told.mid(3), (QStringList{"“emblem” is moved.", "“emblem” is saved."}));
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
    m_controller.closeAll();
}

// Opening a bundle whose disk does not answer gives the window back after a moment with a notice that lets the user
// give up; opening it again waits for the same read. Once the disk answers, its window opens, unless the user gave up.
TEST_F(StuckStick, OpeningABundleWhoseDiskDoesNotAnswerGoesOnAloneUntilItAnswersOrIsGivenUp) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    m_path = m_stick + "/Book Player.icon";
    copyFixtureFolder(realIconsPath("bookplayer"), m_path);
    IconFileDocument *other = m_controller.openDocument(copyOfRealIcon(QStringLiteral("emblem")));
    ASSERT_TRUE(other);
    for (const bool givenUp : {false, true}) {
        SCOPED_TRACE(givenUp ? "given up" : "waited for");
        m_script.openingNotices.clear();
        m_disk.stick(StuckSaveDisk::At::volume);

        bool timerFired = false;
        QTimer::singleShot(0, &m_controller, [&] { timerFired = true; });
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(openStuck(m_path), nullptr);
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_TRUE(timerFired) << "the other windows did not answer while the read waited";
        ASSERT_TRUE(heldByTheDisk());
        ASSERT_EQ(m_script.openingNotices.size(), 1);
        EXPECT_EQ(m_script.openingNotices[0].name, "Book Player");
        EXPECT_TRUE(m_controller.isOpening());
        EXPECT_EQ(m_controller.documents(), QList<IconFileDocument *>{other});

        EXPECT_EQ(openStuck(m_path + "/icon.json"), nullptr);
        EXPECT_EQ(m_disk.waiting(), 1) << "a second read went to the disk";
        EXPECT_EQ(m_script.openingNotices.size(), 1);
        if (givenUp)
            m_script.openingNotices[0].giveUp();

        m_disk.letGo();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_controller.isOpening(); }, 20000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(m_script.openingNotices[0].notice) << "the notice outlived the open";
        if (givenUp) {
            EXPECT_EQ(m_controller.documents(), QList<IconFileDocument *>{other});
            continue;
        }
        ASSERT_EQ(m_controller.documents().size(), 2);
        IconFileDocument *opened = m_controller.documents().last();
        EXPECT_EQ(opened->path(), m_path);
        EXPECT_EQ(opened->editor().bundle().document, IconFileDocument::read(m_path).bundle().document);
        // Open now, it is raised at once, its disk not asked.
        EXPECT_EQ(m_controller.openDocument(m_path), opened);
        m_controller.close(opened);
    }
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

// Started with a bundle whose disk does not answer, the editor opens an untitled window at once, with the notice over
// it; the bundle takes its place when the disk answers.
TEST_F(StuckStick, StartingWithOnlyABundleWhoseDiskDoesNotAnswerShowsAWindowAtOnce) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    m_path = m_stick + "/Book Player.icon";
    copyFixtureFolder(realIconsPath("bookplayer"), m_path);
    m_disk.stick(StuckSaveDisk::At::volume);
    m_controller.setSaveWait(std::chrono::milliseconds(150));
    QElapsedTimer clock;
    clock.start();
    m_controller.openAtStart({m_path, m_path});
    m_controller.setSaveWait(std::chrono::seconds(20));
    EXPECT_LT(clock.elapsed(), 5000);
    ASSERT_EQ(m_controller.documents().size(), 1);
    const QPointer<IconFileDocument> untitled = m_controller.documents().first();
    EXPECT_FALSE(untitled->path());
    ASSERT_EQ(m_script.openingNotices.size(), 1);
    EXPECT_EQ(m_script.openingNotices[0].name, "Book Player");

    m_disk.letGo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_controller.isOpening(); }, 20000));
    ASSERT_EQ(m_controller.documents().size(), 1);
    EXPECT_EQ(m_controller.documents().first()->path(), m_path);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !untitled; }, 5000)) << "the untouched untitled document stayed";
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

namespace {
constexpr char stoppedStickVariable[] = "VORLA_STOPPED_STICK_TEST_INSIDE";
} // namespace

// Run by the test below in a mount namespace of its own, where no other process or test sees its disk.
TEST(StoppedStick, InsideItsOwnMountNamespaceOpenAndRevertLeaveTheEditorAnswering) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    if (qEnvironmentVariable(stoppedStickVariable).isEmpty())
        GTEST_SKIP() << "run in a mount namespace of its own by StoppedStick.OpenAndRevertNeverWaitForARealStoppedDisk";
    ScratchDisk disk(ScratchDisk::Kind::exfatFuse);
    if (disk.unavailable())
        GTEST_SKIP() << disk.unavailable()->toStdString();
    const QString opened = disk.path("Book Player.icon");
    const QString other = disk.path("Emblem.icon");
    copyFixtureFolder(realIconsPath("bookplayer"), opened);
    copyFixtureFolder(realIconsPath("emblem"), other);
    const std::optional<pid_t> daemon = OwnMountNamespace::daemonToldOutside(disk.mountPoint(), stoppedStickVariable);
    ASSERT_TRUE(daemon);
    AppServices services(toollessEnvironment(), std::make_unique<Settings>(Settings::Storage::memory));
    FakeDocumentDialogs::Script script;
    DocumentController controller(&services, std::make_unique<FakeDocumentDialogs>(script));
    controller.setSaveWait(std::chrono::seconds(20));
    IconFileDocument *document = controller.openDocument(opened);
    ASSERT_TRUE(document);
    const EditorDocument saved = document->editor();
    document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
    script.revertAnswers = {true};
    // A bundle on another disk, and another bundle beside it to save over.
    QTemporaryDir home;
    const QString elsewhere = home.filePath("Health.icon");
    const QString taken = home.filePath("Taken.icon");
    copyFixtureFolder(realIconsPath("healthtrends"), elsewhere);
    copyFixtureFolder(realIconsPath("healthtrends"), taken);
    IconFileDocument *onAnotherDisk = controller.openDocument(elsewhere);
    ASSERT_TRUE(onAnotherDisk);

    {
        const StoppedDaemon stopped(*daemon);
        controller.setSaveWait(std::chrono::milliseconds(300));
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(controller.revert(document));
        EXPECT_EQ(controller.openDocument(other), nullptr);
        // Open already, it is looked for on its disk away from the window too: another disk may stand at its path.
        EXPECT_EQ(controller.openDocument(opened), nullptr);
        // Saving over a bundle on another disk looks for a window holding it on that disk alone.
        script.saveLocations = {taken};
        script.replaceAnswers = {false};
        EXPECT_FALSE(controller.saveAs(onAnotherDisk));
        EXPECT_EQ(script.replaceQuestions.size(), 1);
        EXPECT_LT(clock.elapsed(), 5000) << "the window waited for the stopped disk";
        EXPECT_TRUE(controller.isReverting(document));
        EXPECT_TRUE(document->isModified());
        EXPECT_TRUE(controller.isOpening());
        EXPECT_EQ(script.openingNotices.size(), 2);
    }
    // Once the disk answers, the revert replaces the document left alone meanwhile, and the other bundle opens.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isOpening() && !controller.isReverting(document); }, 20000));
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(document->editor().bundle().document, saved.bundle().document);
    ASSERT_EQ(controller.documents().size(), 3);
    EXPECT_EQ(controller.documents().last()->path(), other);
    EXPECT_TRUE(script.alerts.isEmpty()) << script.alerts.join('\n').toStdString();
    controller.closeAll();
}

// A real exFAT stick through FUSE whose daemon is stopped: Revert and Open give the window back and go on when the
// disk answers. In a mount namespace of its own (root only); the daemon is always let go and the run bounded.
TEST(StoppedStick, OpenAndRevertNeverWaitForARealStoppedDisk) {
    const OwnMountNamespace::Run run = OwnMountNamespace::run(
        "StoppedStick.InsideItsOwnMountNamespaceOpenAndRevertLeaveTheEditorAnswering", stoppedStickVariable);
    if (run.unavailable)
        GTEST_SKIP() << run.unavailable->toStdString();
    ASSERT_TRUE(run.finished) << "the window waited for the stopped disk:\n" << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
}

// A stick pulled as it is written: the volume found after the write is the disk under its mount point. The save
// notes the disk it began on, so that with the stick back the next save finds the bundle where it was.
TEST_F(Controller, ASaveNotesTheDiskItBeganOnNotTheOneFoundAfter) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString stick = m_folder.filePath("Stick");
    std::atomic<bool> plugged = true;
    const StandInVolumes disks(stick, [&] {
        return plugged ? Volume{stick, "fuseblk", false, {}} : Volume{QStringLiteral("/"), "ext4", false, {}};
    });
    const QString path = stick + "/Book Player.icon";
    copyFixtureFolder(realIconsPath("bookplayer"), path);
    IconFileDocument *document = openAndDeleteALayer(path);
    ASSERT_TRUE(document);
    {
        SaveSteps steps;
        steps.steps().placed = [&] { plugged = false; };
        steps.apply();
        EXPECT_TRUE(m_controller.save(document));
    }
    plugged = true;
    document->editing().perform(EditorCommand::setBackground(std::nullopt), "Clear Background");
    EXPECT_TRUE(m_controller.save(document));
    EXPECT_TRUE(m_script.missingBundleQuestions.isEmpty());
    EXPECT_EQ(IconFileDocument::read(path).bundle().document, document->editor().bundle().document);
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

// On a disk mounted read-only the save says so, and offers Save As…, which starts where the user can save (Documents,
// else home) and saves elsewhere; nothing is written there.
TEST_F(Controller, ASaveOnAReadOnlyDiskSaysSoAndOffersSaveAs) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString stick = m_folder.filePath("Stick");
    const StandInVolumes disk(stick, StandInVolumes::ofType("exfat", true));
    const StandInMountTable table(stick, "exfat", "/dev/sdz1", "ro");
    const QString path = stick + "/Book Player.icon";
    copyFixtureFolder(realIconsPath("bookplayer"), path);
    const std::map<QString, QByteArray> before = filesUnder(stick);
    IconFileDocument *document = openAndDeleteALayer(path);
    ASSERT_TRUE(document);

    EXPECT_FALSE(m_controller.save(document));
    EXPECT_EQ(m_script.readOnlyDiskQuestions, QStringList{"Book Player"});
    EXPECT_TRUE(document->isModified());

    const QString elsewhere = m_folder.filePath("Elsewhere.icon");
    m_script.readOnlyDiskAnswers = {true};
    m_script.saveLocations = {elsewhere};
    EXPECT_TRUE(m_controller.save(document));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(m_script.saveFolders, QStringList{QFileInfo(documents).isDir() ? documents : QDir::homePath()});
    EXPECT_EQ(document->path(), elsewhere);
    EXPECT_EQ(IconFileDocument::read(elsewhere).bundle().document, document->editor().bundle().document);
    EXPECT_EQ(filesUnder(stick), before);
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

// A bundle whose read goes on, however long it takes (a large one on a working disk), is said to be opening; its disk
// is said not to answer only once the read has come no further for as long as an open is waited for, and no longer as
// soon as it goes on.
TEST_F(Controller, TheOpeningNoticeSaysItsDiskIsNotAnsweringOnlyWhileTheReadComesNoFurther) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString stick = m_folder.filePath("Stick");
    const QString path = stick + "/Big.icon";
    copyFixtureFolder(realIconsPath("bookplayer"), path);
    ManualTimers timers;
    // The read comes a step, waits at the first gate, comes another, and waits at the second.
    DiskGate first, second;
    const auto begun = std::make_shared<std::atomic<bool>>(false);
    Volume::FolderProbe previous = Volume::replaceFolderProbe(
        [stick, begun, one = first.passage(), two = second.passage(), system = Volume::folderProbe()](int asked) {
            if (FileName::isWithin(openFolderPath(asked), stick) && !begun->exchange(true)) {
                DiskProgress::step();
                one.hold();
                DiskProgress::step();
                two.hold();
            }
            return system(asked);
        });
    const auto restore = qScopeGuard([&] {
        first.answerAgain();
        second.answerAgain();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_controller.isOpening(); }, 20000));
        Volume::replaceFolderProbe(std::move(previous));
        m_controller.setSaveWait(std::chrono::seconds(20));
    });
    // The wait for the read ends once it has come its first step.
    QTimer::singleShot(0, &m_controller, [&] { EXPECT_TRUE(first.waitsFor(1)); });
    m_controller.setSaveWait(std::chrono::milliseconds(150));
    EXPECT_EQ(m_controller.openDocument(path), nullptr);
    ASSERT_EQ(m_script.openingNotices.size(), 1);
    const auto &notice = m_script.openingNotices[0];
    EXPECT_EQ(notice.name, "Big");
    EXPECT_FALSE(notice.silent) << "a read that came a step in its wait was said to wait for its disk";
    timers.advance(150);
    EXPECT_TRUE(notice.silent);
    first.answerAgain();
    ASSERT_TRUE(second.waitsFor(1));
    timers.advance(150);
    EXPECT_FALSE(notice.silent);
    timers.advance(149);
    EXPECT_FALSE(notice.silent);
    timers.advance(1);
    EXPECT_TRUE(notice.silent);
    second.answerAgain();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_controller.isOpening(); }, 20000));
    ASSERT_EQ(m_controller.documents().size(), 1);
    EXPECT_EQ(m_controller.documents().first()->path(), path);
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

// "Save As…" asked for while the document's Save As dialog is up (a save that ended late asked about its disk
// meanwhile) leaves the user in that dialog: no second one comes over it.
TEST_F(Controller, SaveAsWhileTheDocumentsSaveAsDialogIsUpOpensNoSecondDialog) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    IconFileDocument *document = openAndDeleteALayer(copyOfRealIcon(QStringLiteral("emblem")));
    ASSERT_TRUE(document);
    const QString elsewhere = m_folder.filePath("Elsewhere.icon");
    std::optional<bool> second;
    m_script.whileChoosingSaveLocation = [&] { second = m_controller.saveAs(document); };
    m_script.saveLocations = {elsewhere};
    EXPECT_TRUE(m_controller.saveAs(document));
    EXPECT_EQ(second, false);
    EXPECT_EQ(m_script.saveFolders.size(), 1);
    EXPECT_EQ(document->path(), elsewhere);
    EXPECT_FALSE(document->isModified());
    EXPECT_TRUE(m_script.alerts.isEmpty()) << m_script.alerts.join('\n').toStdString();
}

// Save As onto a disk whose program empties a folder it renames (fusefat), as a save must rename one, is refused before
// anything is asked, in the words a save's refusal there has: never a question whose answer is then refused anyway.
TEST_F(Controller, SaveAsOntoADiskThatEmptiesTheFoldersItRenamesIsRefusedBeforeAnythingIsAsked) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString stick = m_folder.filePath("Stick");
    copyFixtureFolder(realIconsPath("bookplayer"), stick + "/Other.icon");
    const std::map<QString, QByteArray> before = filesUnder(stick);
    const StandInMountTable table(stick, "fuse.fusefat", "fusefat");
    const StandInVolumes disks(stick, StandInVolumes::ofType("fuse.fusefat"));
    IconFileDocument *document =
        openAndDeleteALayer(copyOfRealIcon(QStringLiteral("Emblem"), QStringLiteral("emblem")));
    ASSERT_TRUE(document);
    m_script.saveLocations = {stick + "/Other.icon", stick + "/New.icon"};
    EXPECT_FALSE(m_controller.saveAs(document));
    EXPECT_TRUE(m_script.replaceQuestions.isEmpty()) << m_script.replaceQuestions.join('\n').toStdString();
    const QString refusal = "The document “Emblem” could not be saved. | Its disk's program (fusefat) empties a folder "
                            "it renames, as a save must. Choose a folder on another disk.";
    EXPECT_EQ(m_script.alerts, QStringList({refusal, refusal}));
    EXPECT_EQ(filesUnder(stick), before);
    EXPECT_TRUE(document->isModified());
    document->markSaved();
}

// On a disk that ignores case, "OTHER.icon" typed finds "Other.icon": the question names the bundle it would replace as
// its disk spells it.
TEST_F(Controller, TheReplaceQuestionNamesTheBundleAsItsDiskSpellsIt) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    ScratchDisk disk(ScratchDisk::Kind::exfatFuse);
    if (disk.unavailable())
        GTEST_SKIP() << "no exFAT disk: " << disk.unavailable()->toStdString();
    copyFixtureFolder(realIconsPath("bookplayer"), disk.path("Other.icon"));
    IconFileDocument *document = openAndDeleteALayer(copyOfRealIcon(QStringLiteral("emblem")));
    ASSERT_TRUE(document);
    m_script.replaceAnswers = {false};
    m_script.saveLocations = {disk.path("OTHER.icon")};
    EXPECT_FALSE(m_controller.saveAs(document));
    ASSERT_EQ(m_script.replaceQuestions.size(), 1);
    EXPECT_TRUE(m_script.replaceQuestions[0].startsWith("Other.icon | ")) << m_script.replaceQuestions[0].toStdString();
    document->markSaved();
}

// A closed document's pictures leave memory with it, though no other window renders again: the preview renderer
// lets go of what it remembered of them once the document is gone.
TEST(ClosedDocument, LeavesNoPictureInThePreviewRenderer) {
    AppServices services(AppServices::Environment{std::make_shared<FakeFileSystem>(true),
                                                  std::make_shared<FakeRunner>(), std::make_shared<FakeRunner>(),
                                                  privateTemporaryFolder()},
                         std::make_unique<Settings>(Settings::Storage::memory));
    QSignalSpy located(&services, &AppServices::locatingFinished);
    ASSERT_TRUE(located.wait());
    ASSERT_TRUE(services.renderer());
    FakeDocumentDialogs::Script script;
    DocumentController controller(&services, std::make_unique<FakeDocumentDialogs>(script));

    // As large as a real picture, so that the allocator maps it on its own and unmaps it when it is freed.
    constexpr qsizetype pictureSize = 48 << 20;
    const auto mapped = [] { return mallinfo2().hblkhd; };
    QTemporaryDir folder;
    const QString path = folder.filePath("Large.icon");
    IconBundle(IconDocument::untitled(), {{"large.svg", QByteArray(pictureSize, ' ')}}, {}).write(path);
    const std::size_t before = mapped();
    QSignalSpy opened(&controller, &DocumentController::documentOpened);
    // A read that takes longer than a moment goes on away from the window.
    IconFileDocument *document = controller.openDocument(path);
    if (!document && (!opened.isEmpty() || opened.wait(30000)))
        document = opened.constFirst().constFirst().value<IconFileDocument *>();
    ASSERT_TRUE(document) << script.alerts.join('\n').toStdString();
    try {
        // The tool refuses it; the renderer has digested the bundle all the same.
        services.renderer()->render(IconBundle(document->editor().bundle()), RenderRequest(Rendition::dark, 64, 1));
    } catch (const std::exception &) {
    }
    ASSERT_GE(mapped(), before + pictureSize);

    ASSERT_TRUE(controller.close(document));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_LT(mapped(), before + pictureSize) << "the closed document's picture is still in memory";
}
