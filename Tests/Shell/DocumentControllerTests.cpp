#include "App/Shell/DocumentController.h"
#include "App/Shell/DocumentEditing.h"
#include "FakeDocumentDialogs.h"
#include "Platform/FileName.h"
#include "ShellFixtures.h"
#include "Support/NativeTree.h"
#include "Support/TestPaths.h"
#include "Support/ToollessEnvironment.h"
#include "Support/UnprivilegedFileAccess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <stdexcept>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorla;
using namespace vorla::test;

namespace {

// Every regular file under the folder by relative path, with its bytes.
std::map<QString, QByteArray> filesUnder(const QString &folder) {
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files[QDir(folder).relativeFilePath(path)] = file.readAll();
    }
    return files;
}

void copyFolder(const QString &from, const QString &to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(path, target);
        // The fixtures are read-only, and a bundle the user may not write is not saved over.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
}

QStringList realIconNames() {
    return QDir(realIconsPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

class Controller : public testing::Test {
protected:
    Controller() : m_controller(nullptr, std::make_unique<FakeDocumentDialogs>(m_script)) {}

    // A copy of a real bundle as "<name>.icon" in the temporary folder.
    QString copyOfRealIcon(const QString &name) { return copyOfRealIcon(name, name); }
    QString copyOfRealIcon(const QString &name, const QString &original) {
        const QString copy = m_folder.filePath(name + QStringLiteral(".icon"));
        copyFolder(realIconsPath(original), copy);
        return copy;
    }

    EditorCommand renameFirstLayer(const EditorDocument &document) {
        const LayerID id = document.layerIDs()[0][0];
        return EditorCommand::setLayer(id, renamed(*document.layer(id), "Renamed"));
    }

    QTemporaryDir m_folder;
    FakeDocumentDialogs::Script m_script;
    DocumentController m_controller;
};

TEST_F(Controller, EveryRealBundleOpenedAndSavedUnchangedIsWrittenBackByteForByte) {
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
        {m_folder.filePath("Empty.icon"), "The document “Empty.icon” could not be opened. | It has no “icon.json” file."},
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
    const QString path = copyOfRealIcon(QStringLiteral("loop"));
    IconFileDocument *document = m_controller.openDocument(path);
    ASSERT_TRUE(document);
    EXPECT_EQ(m_controller.openDocument(path + "/icon.json"), document);
    EXPECT_EQ(m_controller.openDocument(path + "/"), document);
    EXPECT_EQ(m_controller.documents().size(), 1);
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
    const QString path = copyOfRealIcon(QStringLiteral("emblem"));
    IconFileDocument *document = m_controller.openDocument(path);
    const EditorDocument saved = document->editor();
    document->editing().perform(renameFirstLayer(document->editor()), "Rename Layer");
    document->editing().performLive(EditorCommand::moveGroup(document->editor().groupIDs().last(), 0), "Move");
    ASSERT_TRUE(m_controller.revert(document));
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

TEST_F(Controller, ClosingAChangedDocumentAsksAndCancelKeepsItOpen) {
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
    const QString path = copyOfRealIcon(QStringLiteral("emblem"));
    IconFileDocument *document = m_controller.openDocument(path);
    document->editing().performLive(renameFirstLayer(document->editor()), "Rename Layer");
    m_script.saveChoices = {DocumentDialogs::SaveChoice::save};
    EXPECT_TRUE(m_controller.closeAll());
    EXPECT_EQ(m_script.questions, QStringList{"emblem"});
    EXPECT_TRUE(filesUnder(path).at("icon.json").contains("\"Renamed\""));
}

TEST_F(Controller, DuplicateOpensAnUntitledCopyWithThePendingLiveEditCommitted) {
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
        EXPECT_EQ(DocumentController::saveDenial(bundle), c.denial);
        unprivileged.reset();
        ::chmod(QFile::encodeName(scratch.path()).constData(), 0755);
        ::chmod(native.constData(), 0755);
    }
}

// Saving replaces the folder, which the system allows even where the user may not change the bundle: the save is
// refused with the reason, the document keeps its edits, and Save As… puts them elsewhere.
TEST_F(Controller, ABundleTheUserMayNotWriteIsNotSavedOverAndSaveAsStillSavesIt) {
    const struct {
        const char *title;
        const char *name;
        const char *readOnly; // inside the bundle
        mode_t mode;
    } cases[] = {
        {"a read-only folder", "Book Player", "", 0555},
        {"a read-only icon.json", "Other Player", "/icon.json", 0444},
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

// A save killed partway leaves its copy beside the bundle; opening the bundle removes it, read-only folders and all,
// unless a save in progress (of any process) holds it.
TEST_F(Controller, OpeningABundleRemovesTheCopiesOfKilledSavesButNotOneBeingWritten) {
    const QString path = copyOfRealIcon(QStringLiteral("emblem"));
    const QString abandoned = m_folder.filePath(".emblem.icon.vorla-0123abcd");
    const QString live = m_folder.filePath(".emblem.icon.vorla-00c0ffee");
    copyFolder(realIconsPath("emblem"), abandoned);
    copyFolder(realIconsPath("emblem"), live);
    ASSERT_EQ(::chmod(QFile::encodeName(abandoned + "/Assets").constData(), 0555), 0);
    const int lock = ::open(QFile::encodeName(live).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);

    ASSERT_NE(m_controller.openDocument(path), nullptr);
    ::close(lock);
    EXPECT_FALSE(QFileInfo::exists(abandoned));
    EXPECT_TRUE(QFileInfo(live + "/icon.json").isFile());
    EXPECT_EQ(filesUnder(path), filesUnder(realIconsPath("emblem")));
}

// A bundle whose name is not UTF-8 opens, shows its name as other programs do, and saves in place under its own
// bytes.
TEST_F(Controller, ABundleWhoseNameIsNotUtf8OpensAndSavesInPlace) {
    const QString plain = copyOfRealIcon(QStringLiteral("emblem"));
    const QByteArray native = QFile::encodeName(m_folder.path()) + "/caf\xe9.icon";
    ASSERT_EQ(::rename(QFile::encodeName(plain).constData(), native.constData()), 0);
    const QString path = FileName::decode(native);

    IconFileDocument *document = m_controller.openDocument(path);
    ASSERT_NE(document, nullptr) << m_script.alerts.join('\n').toStdString();
    EXPECT_EQ(document->displayName(), QStringLiteral("caf\uFFFD"));
    document->editing().perform(renameFirstLayer(document->editor()), "Rename Layer");
    ASSERT_TRUE(m_controller.save(document)) << m_script.alerts.join('\n').toStdString();
    EXPECT_EQ(nativeEntriesOf(m_folder.path()), QList<QByteArray>{"caf\xe9.icon"});
    EXPECT_EQ(IconFileDocument::read(path).bundle().document, document->editor().bundle().document);
    removeNatively(native);
}

TEST(DocumentControllerOpen, StartsWhereABundleWasLastOpenedOrSavedElseAtHome) {
    QTemporaryDir root;
    const QString opened = root.filePath("opened");
    const QString saved = root.filePath("saved");
    QDir().mkpath(saved);
    copyFolder(realIconsPath("emblem"), opened + "/Emblem.icon");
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
    EXPECT_EQ(script.openFolders, (QStringList{QDir::homePath(), opened, saved, QDir::homePath()}));
}

} // namespace
