#include "App/Shell/FileDialog/DocumentFileDialog.h"
#include "App/Shell/FileDialog/FolderModel.h"
#include "App/Shell/QtDocumentDialogs.h"
#include "App/Shell/Settings.h"
#include "Platform/Descriptor.h"
#include "Platform/FileName.h"
#include "Platform/FileTree.h"
#include "Platform/FileWrapper.h"
#include "Platform/StagingCopies.h"
#include "Support/NativeTree.h"
#include "Support/OwnMountNamespace.h"
#include "Support/QtPrinters.h"
#include "Support/SaveSteps.h"
#include "Support/ScratchDisk.h"
#include "Support/StandInMountTable.h"
#include "Support/StandInVolumes.h"
#include "Support/StuckDisk.h"
#include "Support/StuckMount.h"
#include "Support/UnprivilegedFileAccess.h"
#include "Support/WindowThreadDisks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace vorla;

namespace {

using DialogPurpose = DocumentFileDialog::Purpose;

// A folder holding a bundle with its artwork, a plain folder and a hidden one; the dialog shown on it.
class DocumentFileDialogTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char *folder : {"Health.icon/Assets", "Plain/Inner", ".hidden"})
            ASSERT_TRUE(QDir(m_folder.path()).mkpath(QString::fromUtf8(folder)));
        for (const char *file : {"Health.icon/icon.json", "Health.icon/Assets/art.svg"}) {
            QFile made(path(file));
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        }
    }

    QString path(const char *name) const { return QDir::cleanPath(m_folder.filePath(QString::fromUtf8(name))); }

    std::unique_ptr<DocumentFileDialog> shown(DialogPurpose purpose) {
        auto dialog = std::make_unique<DocumentFileDialog>(nullptr, purpose, m_folder.path());
        if (purpose == DialogPurpose::save)
            dialog->proposeName(QStringLiteral("Untitled.icon"));
        // Every listing inside the bundle, shown or completed: it is never listed.
        for (FolderModel *files : dialog->findChildren<FolderModel *>())
            QObject::connect(files, &FolderModel::listed, dialog.get(), [this, files](const QString &folder) {
                if (folder.startsWith(path("Health.icon")))
                    m_rowsInBundle += files->rowCount();
            });
        dialog->open();
        // Shown, it has the keys.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }

    // The view shown: list or details.
    static QAbstractItemView *list(DocumentFileDialog &dialog) {
        return dialog.findChild<QAbstractItemView *>(
            dialog.viewMode() == DocumentFileDialog::ViewMode::list ? "listView" : "treeView");
    }
    static QLineEdit *field(DocumentFileDialog &dialog) { return dialog.findChild<QLineEdit *>("fileNameEdit"); }

    // The names the list shows, once the listing has delivered `awaited`.
    static QStringList listed(DocumentFileDialog &dialog, const QString &awaited = QStringLiteral("Plain")) {
        QAbstractItemView *view = list(dialog);
        const auto names = [view] {
            QStringList found;
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                found.append(view->model()->index(row, 0, view->rootIndex()).data().toString());
            return found;
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return names().contains(awaited); })) << awaited.toStdString();
        return names();
    }

    static QModelIndex row(DocumentFileDialog &dialog, const QString &name) {
        listed(dialog, name);
        QAbstractItemView *view = list(dialog);
        const QModelIndexList found = view->model()->match(view->model()->index(0, 0, view->rootIndex()),
                                                           Qt::DisplayRole, name, 1, Qt::MatchExactly);
        return found.value(0);
    }

    // What the check hears of the disk the choice was listed from, once it has run; it takes every choice.
    static std::shared_ptr<std::optional<std::optional<Volume>>> diskHeard(DocumentFileDialog &dialog) {
        auto heard = std::make_shared<std::optional<std::optional<Volume>>>();
        dialog.setCheck([heard](QWidget *, const QString &, const std::optional<Volume> &listedOn) {
            *heard = listedOn;
            return true;
        });
        return heard;
    }

    static void type(DocumentFileDialog &dialog, const QString &text) {
        QLineEdit *edit = field(dialog);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    QTemporaryDir m_folder;
    int m_rowsInBundle = 0;
};

} // namespace

TEST_F(DocumentFileDialogTest, ReturnOrADoubleClickOnABundleChoosesItAndNeverListsWhatItHolds) {
    for (const DialogPurpose purpose : {DialogPurpose::open, DialogPurpose::save}) {
        for (const bool doubleClick : {false, true}) {
            SCOPED_TRACE(std::to_string(int(purpose)) + (doubleClick ? " double click" : " Return"));
            m_rowsInBundle = 0;
            auto dialog = shown(purpose);
            const QModelIndex bundle = row(*dialog, "Health.icon");
            ASSERT_TRUE(bundle.isValid());
            QAbstractItemView *view = list(*dialog);
            view->setCurrentIndex(bundle);
            if (doubleClick)
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(bundle).center());
            else
                QTest::keyClick(view, Qt::Key_Return);
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_EQ(dialog->chosenPath(), path("Health.icon"));
            EXPECT_EQ(dialog->directory().absolutePath(), QDir::cleanPath(m_folder.path()));
            QTest::qWait(50);
            EXPECT_EQ(m_rowsInBundle, 0);
        }
    }
}

TEST_F(DocumentFileDialogTest, ATypedPathIsOpenedSavedOverShownOrChosenByPurpose) {
    struct Case {
        DialogPurpose purpose;
        const char *typed;
        const char *chosen;    // none: the dialog stays
        const char *shown;     // the folder shown after
        const char *fieldText; // what the name field holds after, when the dialog stays
    };
    const Case cases[] = {
        {DialogPurpose::open, "Health.icon", "Health.icon", "", ""},
        {DialogPurpose::open, "Health.icon/icon.json", "Health.icon", "", ""},
        {DialogPurpose::open, "Plain", nullptr, "Plain", ""},
        {DialogPurpose::save, "Health.icon", "Health.icon", "", ""},
        {DialogPurpose::save, "Copy", "Copy.icon", "", ""},
        {DialogPurpose::save, "Plain", nullptr, "Plain", "Untitled.icon"},
        {DialogPurpose::moveTo, "Plain", "Plain", "", ""},
        {DialogPurpose::moveTo, "Plain/Inner", "Plain/Inner", "", ""},
        {DialogPurpose::moveTo, "Health.icon", nullptr, "", ""},
        {DialogPurpose::exportTo, "Plain", "Plain", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.purpose)) + " " + c.typed);
        m_rowsInBundle = 0;
        auto dialog = shown(c.purpose);
        listed(*dialog);
        type(*dialog, QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog->directory().absolutePath(), path(c.shown));
        // Completing a path typed into the bundle looks inside it; nothing else does.
        if (!QByteArray(c.typed).startsWith("Health.icon/")) {
            EXPECT_EQ(m_rowsInBundle, 0);
        }
        if (c.chosen) {
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_EQ(dialog->chosenPath(), path(c.chosen));
        } else {
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(field(*dialog)->text(), QString::fromUtf8(c.fieldText));
        }
    }
}

// Made by the window's code (File ▸ Open…), the dialog looks for the folder it starts in, and at a path typed in it,
// away from the window's thread: nothing on that thread asks a disk, the window's code included.
TEST_F(DocumentFileDialogTest, TheWindowsThreadAsksNoDiskAsItStartsOrAPathIsChosen) {
    const int breaches = test::WindowThreadDisks::breaches();
    std::unique_ptr<DocumentFileDialog> dialog;
    {
        const test::WindowThreadDisks::Scope window;
        // A bundle is no folder to start in: the folder holding it is.
        dialog = std::make_unique<DocumentFileDialog>(nullptr, DialogPurpose::open, path("Health.icon/Assets"));
    }
    EXPECT_EQ(dialog->directory().path(), m_folder.path());
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QSignalSpy chosen(dialog.get(), &QDialog::accepted);
    {
        const test::WindowThreadDisks::Scope window;
        type(*dialog, QStringLiteral("Health.icon"));
    }
    ASSERT_TRUE(!chosen.isEmpty() || chosen.wait(5000));
    EXPECT_EQ(dialog->chosenPath(), path("Health.icon"));
    EXPECT_EQ(test::WindowThreadDisks::breaches(), breaches);
}

TEST_F(DocumentFileDialogTest, SavingIntoAFolderNotMadeYetIsRefusedInPlace) {
    auto dialog = shown(DialogPurpose::save);
    listed(*dialog);
    type(*dialog, QStringLiteral("Fresh/Copy"));
    EXPECT_TRUE(dialog->isVisible());
    auto *box = dialog->findChild<QMessageBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "There is no folder “Fresh”.");
    EXPECT_FALSE(QFileInfo::exists(path("Fresh")));
}

// The check runs on what is chosen before the dialog closes: refused, the dialog stays in its folder with the name
// typed, its alert over the dialog, and the same choice made again is checked again.
TEST_F(DocumentFileDialogTest, ARefusedChoiceLeavesTheDialogWhereTheUserWas) {
    enum class Way { typed, returnInTheList, entered };
    const struct {
        DialogPurpose purpose;
        Way way;
        const char *typed;
        const char *chosen;
    } cases[] = {
        {DialogPurpose::save, Way::typed, "Taken", "Taken.icon"},
        {DialogPurpose::save, Way::returnInTheList, nullptr, "Health.icon"},
        // As a place naming the bundle does.
        {DialogPurpose::save, Way::entered, nullptr, "Health.icon"},
        {DialogPurpose::moveTo, Way::typed, "Plain", "Plain"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen);
        auto dialog = shown(c.purpose);
        listed(*dialog);
        QStringList checked;
        dialog->setCheck([&](QWidget *over, const QString &path, const std::optional<Volume> &) {
            checked.append(path);
            if (checked.size() > 1)
                return true;
            EXPECT_EQ(over, dialog.get());
            QtDocumentDialogs().showAlert(over, QStringLiteral("Refused"), QString());
            return false;
        });
        const auto choose = [&] {
            switch (c.way) {
            case Way::typed:
                QTest::keyClick(field(*dialog), Qt::Key_Return);
                break;
            case Way::returnInTheList:
                list(*dialog)->setCurrentIndex(row(*dialog, "Health.icon"));
                QTest::keyClick(list(*dialog), Qt::Key_Return);
                break;
            case Way::entered:
                // As a place naming the bundle is clicked.
                dialog->setDirectory(path("Health.icon"));
                break;
            }
        };
        if (c.typed) {
            field(*dialog)->setFocus();
            field(*dialog)->selectAll();
            QTest::keyClicks(field(*dialog), QString::fromUtf8(c.typed));
        }
        const QString typed = field(*dialog)->text();
        choose();
        EXPECT_EQ(checked, QStringList{path(c.chosen)});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->directory().absolutePath(), QDir::cleanPath(m_folder.path()));
        EXPECT_EQ(field(*dialog)->text(), c.typed ? QString::fromUtf8(c.typed) : typed);
        auto *alert = dialog->findChild<QMessageBox *>();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), "Refused");
        alert->close();

        choose();
        EXPECT_EQ(checked.size(), 2);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->chosenPath(), path(c.chosen));
    }
}

TEST_F(DocumentFileDialogTest, SavingABundlePickedNamesItAndTheButtonSavesOverIt) {
    auto dialog = shown(DialogPurpose::save);
    QAbstractItemView *view = list(*dialog);
    const QModelIndex bundle = row(*dialog, "Health.icon");
    // As a click does; while the field has the focus, what is typed there stays.
    view->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->hasFocus(); }));
    view->setCurrentIndex(bundle);
    EXPECT_EQ(field(*dialog)->text(), "Health.icon");
    QPushButton *save = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save);
    EXPECT_EQ(save->text(), "&Save");

    // Picking a folder after it proposes the new name again.
    view->setCurrentIndex(row(*dialog, "Plain"));
    EXPECT_EQ(field(*dialog)->text(), "Untitled.icon");

    view->setCurrentIndex(row(*dialog, "Health.icon"));
    save->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->chosenPath(), path("Health.icon"));
}

TEST_F(DocumentFileDialogTest, ChoosingAFolderListsNoBundleAndTakesTheFolderSelectedElseTheOneShown) {
    for (const DialogPurpose purpose : {DialogPurpose::moveTo, DialogPurpose::exportTo}) {
        SCOPED_TRACE(int(purpose));
        auto dialog = shown(purpose);
        EXPECT_FALSE(listed(*dialog).contains("Health.icon"));
        QPushButton *choose = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open);
        ASSERT_NE(choose, nullptr);
        list(*dialog)->setCurrentIndex(row(*dialog, "Plain"));
        choose->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->chosenPath(), path("Plain"));

        auto nothingPicked = shown(purpose);
        listed(*nothingPicked);
        nothingPicked->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open)->click();
        EXPECT_EQ(nothingPicked->chosenPath(), QDir::cleanPath(m_folder.path()));
    }
}

// The check hears the disk the dialog listed the chosen place from, as the user saw it: another stick mounted at the
// folder since is not the one chosen on.
TEST_F(DocumentFileDialogTest, TheCheckHearsTheDiskThePlaceChosenWasListedFrom) {
    std::atomic<bool> swapped = false;
    const vorla::test::StandInVolumes stick(m_folder.path(), [&swapped] {
        return swapped ? Volume{QString(), "fuseblk", false, "UUID=BBBB-BBBB", Volume::Identity::known, 2}
                       : Volume{QString(), "fuseblk", false, "UUID=AAAA-AAAA", Volume::Identity::known, 1};
    });
    enum class Way { typed, selected, shownFolder };
    const struct {
        DialogPurpose purpose;
        Way way;
        const char *name;
        const char *chosen;
    } cases[] = {
        {DialogPurpose::save, Way::typed, "Copy", "Copy.icon"},
        {DialogPurpose::moveTo, Way::selected, "Plain", "Plain"},
        {DialogPurpose::moveTo, Way::shownFolder, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.purpose)) + " " + c.name);
        swapped = false;
        auto dialog = shown(c.purpose);
        listed(*dialog);
        const auto heard = diskHeard(*dialog);
        // Stick B stands at the folder from now on.
        swapped = true;
        switch (c.way) {
        case Way::typed:
            type(*dialog, QString::fromUtf8(c.name));
            break;
        case Way::selected:
            list(*dialog)->setCurrentIndex(row(*dialog, QString::fromUtf8(c.name)));
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open)->click();
            break;
        case Way::shownFolder:
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open)->click();
            break;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return heard->has_value(); }));
        EXPECT_EQ(dialog->chosenPath(), path(c.chosen));
        ASSERT_TRUE(**heard);
        EXPECT_EQ((**heard)->disk, "UUID=AAAA-AAAA");
        EXPECT_EQ((**heard)->mountPoint, QDir::cleanPath(m_folder.path()));
    }
}

// A path typed is held to the disk the dialog last listed its folder from, as its completion showed it: another stick
// mounted at that folder since is not the one chosen on. A disk mounted on a folder listed is the one the mount table
// listed there, which the disk beneath its mount point, once that disk is pulled, is not. A link may lead anywhere: it
// is heard without one.
TEST_F(DocumentFileDialogTest, APathTypedIsHeldToTheDiskItsCompletionListed) {
    std::atomic<bool> swapped = false;
    const vorla::test::StandInVolumes stick(m_folder.path(), [&swapped] {
        return swapped ? Volume{QString(), "fuseblk", false, "UUID=BBBB-BBBB", Volume::Identity::known, 2}
                       : Volume{QString(), "fuseblk", false, "UUID=AAAA-AAAA", Volume::Identity::known, 1};
    });
    ASSERT_TRUE(QFile::link(path("Plain"), path("Link")));
    const vorla::test::StandInMountTable table(path("Plain/Inner"), "fuseblk", "/dev/sdz1");
    const struct {
        DialogPurpose purpose;
        const char *typed;
        // The folder whose listing completes it.
        const char *completedIn;
        const char *chosen;
        // The disk heard, and where it is mounted; none for an empty disk.
        QByteArray disk;
        const char *mountPoint;
    } cases[] = {
        {DialogPurpose::save, "Plain/Copy", "Plain", "Plain/Copy.icon", "UUID=AAAA-AAAA", ""},
        {DialogPurpose::moveTo, "Plain/", "Plain", "Plain", "UUID=AAAA-AAAA", ""},
        {DialogPurpose::exportTo, "Plain/", "Plain", "Plain", "UUID=AAAA-AAAA", ""},
        {DialogPurpose::moveTo, "Plain/Inner", "Plain", "Plain/Inner", "/dev/sdz1", "Plain/Inner"},
        {DialogPurpose::exportTo, "Plain/Inner", "Plain", "Plain/Inner", "/dev/sdz1", "Plain/Inner"},
        {DialogPurpose::moveTo, "Link", "", "Link", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.purpose)) + " " + c.typed);
        swapped = false;
        auto dialog = shown(c.purpose);
        listed(*dialog);
        const auto heard = diskHeard(*dialog);
        QLineEdit *edit = field(*dialog);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
        const auto *completions = dialog->findChild<FolderModel *>("completionModel");
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return completions->folder() == path(c.completedIn) && completions->isListed(); }));
        // Stick B stands at the folder from now on.
        swapped = true;
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return heard->has_value(); }));
        EXPECT_EQ(dialog->chosenPath(), path(c.chosen));
        if (c.disk.isEmpty()) {
            EXPECT_FALSE(**heard);
            continue;
        }
        ASSERT_TRUE(**heard);
        EXPECT_EQ((**heard)->disk, c.disk);
        EXPECT_EQ((**heard)->mountPoint, path(c.mountPoint));
    }
}

TEST_F(DocumentFileDialogTest, CtrlHShowsAndHidesHiddenFolders) {
    auto dialog = shown(DialogPurpose::open);
    EXPECT_FALSE(listed(*dialog).contains(".hidden"));
    QTest::keyClick(list(*dialog), Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(listed(*dialog, ".hidden").contains(".hidden"));
    QTest::keyClick(list(*dialog), Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !listed(*dialog).contains(".hidden"); }));
    EXPECT_FALSE(listed(*dialog).contains(".hidden"));
}

TEST_F(DocumentFileDialogTest, TheExportMessageStandsAboveTheFolders) {
    auto dialog = shown(DialogPurpose::exportTo);
    dialog->setMessage(QStringLiteral("Export 3 images of “Health”"));
    QList<QLabel *> labels = dialog->findChildren<QLabel *>();
    const auto found = std::find_if(labels.begin(), labels.end(),
                                    [](QLabel *label) { return label->text() == "Export 3 images of “Health”"; });
    ASSERT_NE(found, labels.end());
    ASSERT_TRUE(QTest::qWaitFor([&] { return (*found)->isVisible(); }));
    EXPECT_LT((*found)->geometry().bottom(), list(*dialog)->mapTo(dialog.get(), QPoint(0, 0)).y());
    EXPECT_EQ(dialog->windowTitle(), "Export");
    EXPECT_EQ(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open)->text(), "Export");
}

TEST_F(DocumentFileDialogTest, NothingListedIsDeletedRenamedOrMovedFromTheDialog) {
    // Whatever asks is answered yes, as a user sure of their Delete would.
    int questions = 0;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&questions] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            ++questions;
            if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->reject();
        }
    });
    answering.start(5);
    QStringList offered;
    const auto closeMenu = [&offered] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : menu->actions())
                if (action->isVisible() && !action->isSeparator())
                    offered.append(action->text());
            menu->close();
        }
    };
    QTimer menus;
    QObject::connect(&menus, &QTimer::timeout, closeMenu);
    menus.start(5);

    for (const DialogPurpose purpose :
         {DialogPurpose::open, DialogPurpose::save, DialogPurpose::moveTo, DialogPurpose::exportTo}) {
        const bool bundlesListed = purpose == DialogPurpose::open || purpose == DialogPurpose::save;
        for (const char *name : {"Health.icon", "Plain"}) {
            if (!bundlesListed && QByteArray(name).endsWith(".icon"))
                continue;
            SCOPED_TRACE(std::to_string(int(purpose)) + " " + name);
            auto dialog = shown(purpose);
            QAbstractItemView *view = list(*dialog);
            const QModelIndex entry = row(*dialog, name);
            ASSERT_TRUE(entry.isValid());
            view->setFocus();
            view->setCurrentIndex(entry);

            QTest::keyClick(view, Qt::Key_Delete);
            QTest::keyClick(view, Qt::Key_F2);
            // No editor for the name.
            EXPECT_EQ(view->viewport()->findChild<QLineEdit *>(), nullptr);
            offered.clear();
            emit view->customContextMenuRequested(view->visualRect(entry).center());
            closeMenu();
            EXPECT_FALSE(offered.isEmpty());
            for (const QString &action : std::as_const(offered)) {
                EXPECT_FALSE(action.contains("Delete")) << action.toStdString();
                EXPECT_FALSE(action.contains("Rename")) << action.toStdString();
            }
            // A drag of a row onto a folder would move it there.
            EXPECT_FALSE(view->viewport()->acceptDrops());
            EXPECT_EQ(questions, 0);
            EXPECT_TRUE(QFileInfo::exists(path(name)));
            EXPECT_TRUE(QFileInfo::exists(path(bundlesListed ? "Health.icon/icon.json" : "Plain/Inner")));
        }
    }
}

TEST_F(DocumentFileDialogTest, NewFolderIsMadeUnderTheNameAskedAndGoneInto) {
    auto dialog = shown(DialogPurpose::save);
    listed(*dialog);
    auto *newFolder = dialog->findChild<QAbstractButton *>("newFolderButton");
    ASSERT_NE(newFolder, nullptr);
    newFolder->click();
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor, field(*dialog));
    editor->selectAll();
    QTest::keyClicks(editor, "Fresh");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([this] { return QFileInfo(path("Fresh")).isDir(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->directory().absolutePath() == path("Fresh"); }));
    EXPECT_FALSE(QFileInfo::exists(path("New Folder")));
}

// Return or Enter on the new folder's name makes it, in every dialog that may make one: the dialog goes into it, and
// nothing is chosen nor asked. Escape gives the name up.
TEST_F(DocumentFileDialogTest, NamingANewFolderChoosesNothingAndEscapeGivesTheNameUp) {
    int made = 0;
    for (const DialogPurpose purpose :
         {DialogPurpose::save, DialogPurpose::open, DialogPurpose::moveTo, DialogPurpose::exportTo}) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            const QString name = QStringLiteral("Fresh %1").arg(++made);
            SCOPED_TRACE(std::to_string(int(purpose)) + " " + name.toStdString() + " key " + std::to_string(key));
            auto dialog = shown(purpose);
            QStringList checked;
            dialog->setCheck([&checked](QWidget *, const QString &chosen, const std::optional<Volume> &) {
                checked.append(chosen);
                return true;
            });
            listed(*dialog);
            dialog->findChild<QAbstractButton *>("newFolderButton")->click();
            QPointer<QLineEdit> editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            ASSERT_TRUE(editor);
            ASSERT_NE(editor, field(*dialog));
            editor->selectAll();
            QTest::keyClicks(editor, name);
            QTest::keyClick(editor, key);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !editor; }));
            if (key == Qt::Key_Escape) {
                EXPECT_FALSE(listed(*dialog).contains(name));
                EXPECT_FALSE(listed(*dialog).contains("New Folder"));
                EXPECT_EQ(dialog->directory().absolutePath(), QDir::cleanPath(m_folder.path()));
            } else {
                EXPECT_TRUE(QFileInfo(path(name.toUtf8())).isDir());
                EXPECT_EQ(dialog->directory().absolutePath(), path(name.toUtf8()));
            }
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_NE(dialog->result(), QDialog::Accepted);
            EXPECT_EQ(dialog->chosenPath(), "");
            EXPECT_EQ(checked, QStringList());
            EXPECT_EQ(dialog->findChildren<QMessageBox *>(), QList<QMessageBox *>());
            EXPECT_FALSE(QFileInfo::exists(path("New Folder")));
            EXPECT_FALSE(QFileInfo::exists(path("New Folder.icon")));
        }
    }
}

// Alt+Up, Alt+Left and Alt+Right go up, back and forward wherever the keys are; going up selects the folder the
// user came from.
TEST_F(DocumentFileDialogTest, AltArrowsGoUpBackAndForwardWhereverTheKeysAreAndUpSelectsWhereTheUserCameFrom) {
    for (const char *holder : {"fileNameEdit", "listView", "places", "lookInCombo"}) {
        SCOPED_TRACE(holder);
        auto dialog = shown(DialogPurpose::open);
        type(*dialog, path("Plain"));
        ASSERT_EQ(dialog->directory().absolutePath(), path("Plain"));
        listed(*dialog, "Inner");
        auto *keys = dialog->findChild<QWidget *>(holder);
        keys->setFocus();
        const auto press = [&](Qt::Key key) { QTest::keyClick(keys, key, Qt::AltModifier); };

        press(Qt::Key_Up);
        EXPECT_EQ(dialog->directory().absolutePath(), QDir::cleanPath(m_folder.path()));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const QModelIndexList rows = list(*dialog)->selectionModel()->selectedRows();
            return rows.size() == 1 && rows.constFirst().data().toString() == "Plain";
        }));
        press(Qt::Key_Left);
        EXPECT_EQ(dialog->directory().absolutePath(), path("Plain"));
        press(Qt::Key_Right);
        EXPECT_EQ(dialog->directory().absolutePath(), QDir::cleanPath(m_folder.path()));
        EXPECT_TRUE(dialog->isVisible());
    }
    // Backspace in the list goes up too.
    auto dialog = shown(DialogPurpose::open);
    type(*dialog, path("Plain"));
    QTest::keyClick(list(*dialog), Qt::Key_Backspace);
    EXPECT_EQ(dialog->directory().absolutePath(), QDir::cleanPath(m_folder.path()));
}

// Ctrl+L gives the field for a path, wherever the keys were, its text selected to be typed over: the folder shown,
// saving the name proposed. A "/" or "~" typed in the list starts a path in the field.
TEST_F(DocumentFileDialogTest, CtrlLOrASlashOrTildeTypedInTheListGivesTheFieldForAPath) {
    for (const DialogPurpose purpose : {DialogPurpose::open, DialogPurpose::save, DialogPurpose::moveTo}) {
        SCOPED_TRACE(int(purpose));
        auto dialog = shown(purpose);
        listed(*dialog);
        QLineEdit *edit = field(*dialog);
        const QString expected =
            purpose == DialogPurpose::save ? QStringLiteral("Untitled.icon") : QDir::cleanPath(m_folder.path()) + "/";
        for (const char *holder : {"listView", "places", "backButton"}) {
            SCOPED_TRACE(holder);
            auto *keys = dialog->findChild<QWidget *>(holder);
            keys->setFocus();
            QTest::keyClick(keys, Qt::Key_L, Qt::ControlModifier);
            EXPECT_EQ(QApplication::focusWidget(), edit);
            EXPECT_EQ(edit->text(), expected);
            EXPECT_EQ(edit->selectedText(), expected);
        }
        for (const char typed : {'~', '/'}) {
            list(*dialog)->setFocus();
            QTest::keyClick(list(*dialog), typed);
            EXPECT_EQ(QApplication::focusWidget(), edit);
            EXPECT_EQ(edit->text(), QString(QLatin1Char(typed)));
        }
        // Typed on, the path is gone to.
        QTest::keyClicks(edit, path("Plain").mid(1));
        QTest::keyClick(edit, Qt::Key_Return);
        if (purpose == DialogPurpose::moveTo)
            EXPECT_EQ(dialog->chosenPath(), path("Plain"));
        else
            EXPECT_EQ(dialog->directory().absolutePath(), path("Plain"));
    }
}

// Tab in the field puts in the one completion, a folder with its "/" to go on in it, or the beginning the completions
// share; with nothing to add it moves the keys on as ever.
TEST_F(DocumentFileDialogTest, TabCompletesThePathTypedInPlace) {
    for (const char *folder : {"Alpha One", "Alpha Two"})
        ASSERT_TRUE(QDir(m_folder.path()).mkpath(QString::fromUtf8(folder)));
    auto dialog = shown(DialogPurpose::open);
    listed(*dialog);
    QLineEdit *edit = field(*dialog);
    QAbstractItemView *completions = dialog->findChild<QCompleter *>()->popup();
    // The keys go to the list of completions while it shows, as they do on a desktop.
    const auto tab = [&] {
        QTest::keyClick(completions->isVisible() ? static_cast<QWidget *>(completions) : edit, Qt::Key_Tab);
    };
    const struct {
        const char *typed;
        const char *completed;
    } cases[] = {
        {"Pla", "Plain/"},
        {"Plain/I", "Plain/Inner/"},
        {"Al", "Alpha "},
        {"Heal", "Health.icon"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, c.typed);
        ASSERT_TRUE(QTest::qWaitFor([&] { return completions->isVisible(); }));
        tab();
        EXPECT_EQ(edit->text(), c.completed);
        EXPECT_EQ(QApplication::focusWidget(), edit);
    }
    // Nothing to add: the keys move on.
    completions->hide();
    edit->setText("Alpha ");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(edit->text(), "Alpha ");
    EXPECT_NE(QApplication::focusWidget(), edit);
}

// The labels carry access keys: Alt and their letter give the keys to the field or to "Look in".
TEST_F(DocumentFileDialogTest, TheFieldAndLookInAreReachedByTheirAccessKeys) {
    const struct {
        DialogPurpose purpose;
        Qt::Key key;
    } cases[] = {
        {DialogPurpose::open, Qt::Key_N},   {DialogPurpose::picture, Qt::Key_N},  {DialogPurpose::save, Qt::Key_A},
        {DialogPurpose::moveTo, Qt::Key_F}, {DialogPurpose::exportTo, Qt::Key_F},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.purpose));
        auto dialog = shown(c.purpose);
        QTest::keyClick(list(*dialog), Qt::Key_L, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), dialog->findChild<QComboBox *>("lookInCombo"));
        QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), field(*dialog));
    }
}

// Each dialog says what it is for: its title, the button that chooses and the field's label.
TEST_F(DocumentFileDialogTest, TheTitleButtonAndFieldSayWhatTheDialogDoes) {
    const struct {
        DialogPurpose purpose;
        const char *title;
        const char *button;
        const char *label;
    } cases[] = {
        {DialogPurpose::open, "Open", "Open", "File name:"},
        {DialogPurpose::save, "Save As", "Save", "Save as:"},
        {DialogPurpose::moveTo, "Move To", "Move", "Folder:"},
        {DialogPurpose::exportTo, "Export", "Export", "Folder:"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        auto dialog = shown(c.purpose);
        EXPECT_EQ(dialog->windowTitle(), c.title);
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QPushButton *choose =
            buttons->button(c.purpose == DialogPurpose::save ? QDialogButtonBox::Save : QDialogButtonBox::Open);
        EXPECT_EQ(choose->text().remove('&'), c.button);
        QString label;
        for (QLabel *each : dialog->findChildren<QLabel *>())
            if (each->buddy() == field(*dialog))
                label = each->text().remove('&');
        EXPECT_EQ(label, c.label);
    }
}

// The home folder's place reads "Home", as on the desktop, not the user's name.
TEST_F(DocumentFileDialogTest, TheHomePlaceReadsHome) {
    auto dialog = shown(DialogPurpose::open);
    auto *places = dialog->findChild<QListWidget *>("places");
    QStringList home;
    for (int row = 0; row < places->count(); ++row)
        if (places->item(row)->data(Qt::UserRole).toString() == QDir::homePath())
            home.append(places->item(row)->text());
    EXPECT_EQ(home, QStringList{"Home"});
}

// The list or detail view, and hidden entries shown, are as the last dialog left them, in the settings.
TEST_F(DocumentFileDialogTest, TheViewAndHiddenEntriesAreRememberedForTheNextDialog) {
    Settings settings(Settings::Storage::memory);
    DocumentFileDialog::rememberViewIn(&settings);
    const auto forget = qScopeGuard([] { DocumentFileDialog::rememberViewIn(nullptr); });
    {
        auto dialog = shown(DialogPurpose::open);
        EXPECT_EQ(dialog->viewMode(), DocumentFileDialog::ViewMode::list);
        EXPECT_FALSE(listed(*dialog).contains(".hidden"));
        QTest::mouseClick(dialog->findChild<QAbstractButton *>("detailModeButton"), Qt::LeftButton);
        QTest::keyClick(list(*dialog), Qt::Key_H, Qt::ControlModifier);
        dialog->reject();
    }
    auto again = shown(DialogPurpose::save);
    EXPECT_EQ(again->viewMode(), DocumentFileDialog::ViewMode::detail);
    EXPECT_TRUE(listed(*again, ".hidden").contains(".hidden"));
    EXPECT_TRUE(settings.fileDialogShowsDetails());
    EXPECT_TRUE(settings.fileDialogShowsHidden());
    QTest::mouseClick(again->findChild<QAbstractButton *>("listModeButton"), Qt::LeftButton);
    QTest::keyClick(list(*again), Qt::Key_H, Qt::ControlModifier);
    again->reject();
    auto third = shown(DialogPurpose::open);
    EXPECT_EQ(third->viewMode(), DocumentFileDialog::ViewMode::list);
    EXPECT_FALSE(listed(*third).contains(".hidden"));
}

TEST_F(DocumentFileDialogTest, ChoosingAFolderNoBundleComesIntoViewOrCompletion) {
    // Folders whose names only resemble a bundle's are folders to choose.
    const QStringList lookalikes = {"icon", "on", "n", "Lexicon", "Old.icon.d", "Shouting.ICON"};
    for (const QString &made : lookalikes + QStringList{".Hidden.icon", "Hat"})
        ASSERT_TRUE(QDir(m_folder.path()).mkpath(made));
    QFile(path(".Hidden.icon/icon.json")).open(QIODevice::WriteOnly);
    for (const DocumentFileDialog::ViewMode mode :
         {DocumentFileDialog::ViewMode::list, DocumentFileDialog::ViewMode::detail}) {
        SCOPED_TRACE(mode == DocumentFileDialog::ViewMode::list ? "list" : "detail");
        auto dialog = shown(DialogPurpose::moveTo);
        dialog->setViewMode(mode);
        QStringList names = listed(*dialog, "Shouting.ICON");
        EXPECT_FALSE(names.contains("Health.icon"));
        for (const QString &lookalike : lookalikes)
            EXPECT_TRUE(names.contains(lookalike)) << lookalike.toStdString();
        // Hidden entries shown.
        QTest::keyClick(list(*dialog), Qt::Key_H, Qt::ControlModifier);
        names = listed(*dialog, ".hidden");
        EXPECT_FALSE(names.contains(".Hidden.icon"));
        EXPECT_FALSE(names.contains("Health.icon"));
        // Into a folder and back to one listed before.
        dialog->setDirectory(path("Plain"));
        listed(*dialog, "Inner");
        dialog->findChild<QAbstractButton *>("backButton")->click();
        names = listed(*dialog);
        EXPECT_FALSE(names.contains(".Hidden.icon"));
        EXPECT_FALSE(names.contains("Health.icon"));
        // Completing a name typed.
        QCompleter *completer = field(*dialog)->completer();
        field(*dialog)->setFocus();
        QTest::keyClicks(field(*dialog), "H");
        QStringList completions;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            completions.clear();
            for (int row = 0; row < completer->completionModel()->rowCount(); ++row)
                completions.append(completer->completionModel()->index(row, 0).data().toString());
            return completions.contains("Hat");
        }));
        EXPECT_FALSE(completions.contains("Health.icon"));
    }
}

TEST_F(DocumentFileDialogTest, APathTypedAfterARefusalLandsInTheFolderTyped) {
    ASSERT_TRUE(QDir(m_folder.path()).mkpath("Other/Deeper"));
    for (const DialogPurpose purpose :
         {DialogPurpose::open, DialogPurpose::save, DialogPurpose::moveTo, DialogPurpose::exportTo}) {
        const bool choosesFolder = purpose == DialogPurpose::moveTo || purpose == DialogPurpose::exportTo;
        auto dialog = shown(purpose);
        listed(*dialog);
        for (const char *folder : {"Plain", "Other/Deeper", "Other"}) {
            SCOPED_TRACE(std::to_string(int(purpose)) + " " + folder);
            // Refused, and the refusal closed with Return; then a path typed at once, as the keys come.
            type(*dialog, path("Missing/Nothing"));
            auto *refusal = dialog->findChild<QMessageBox *>();
            ASSERT_NE(refusal, nullptr);
            QTest::keyClick(refusal, Qt::Key_Return);
            QCoreApplication::processEvents();
            QLineEdit *edit = field(*dialog);
            edit->selectAll();
            QTest::keyClicks(edit, path(folder));
            QTest::keyClick(edit, Qt::Key_Return);
            if (choosesFolder) {
                EXPECT_EQ(dialog->chosenPath(), path(folder));
                break;
            }
            EXPECT_EQ(dialog->directory().absolutePath(), path(folder));
            EXPECT_TRUE(dialog->isVisible());
        }
    }
}

// A path typed is followed whichever widget the toolkit takes for focused, which the keys reaching the field do not
// make sure of (a completion list shown, no window manager).
TEST_F(DocumentFileDialogTest, APathTypedLandsInTheFolderTypedWhateverQtTakesForFocused) {
    ASSERT_TRUE(QDir(m_folder.path()).mkpath("Other/Deeper"));
    for (const DialogPurpose purpose : {DialogPurpose::open, DialogPurpose::save}) {
        auto dialog = shown(purpose);
        listed(*dialog);
        for (const char *folder : {"Plain", "Other/Deeper", "Other"}) {
            SCOPED_TRACE(std::to_string(int(purpose)) + " " + folder);
            list(*dialog)->setFocus();
            QLineEdit *edit = field(*dialog);
            edit->selectAll();
            QTest::keyClicks(edit, path(folder));
            QTest::keyClick(edit, Qt::Key_Return);
            EXPECT_EQ(dialog->directory().absolutePath(), path(folder));
        }
    }
}

// The completion highlighted below the field is gone into whatever has the keys when Return comes: the list of
// completions itself, the field or the dialog.
TEST_F(DocumentFileDialogTest, ReturnOnACompletedFolderGoesIntoItWhateverThePurposeAndWhateverHasTheKeys) {
    for (const DialogPurpose purpose :
         {DialogPurpose::open, DialogPurpose::save, DialogPurpose::moveTo, DialogPurpose::exportTo}) {
        for (const char *receiver : {"completions", "field", "dialog"}) {
            SCOPED_TRACE(std::to_string(int(purpose)) + " " + receiver);
            auto dialog = shown(purpose);
            listed(*dialog);
            QLineEdit *edit = field(*dialog);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, "Pl");
            QAbstractItemView *completions = edit->completer()->popup();
            ASSERT_TRUE(QTest::qWaitFor([completions] { return completions->isVisible(); }));
            // Qt's completion list is taken with Down, then Return.
            QTest::keyClick(completions, Qt::Key_Down);
            ASSERT_EQ(completions->currentIndex().data().toString(), "Plain");
            QWidget *keys = receiver == std::string("field")    ? static_cast<QWidget *>(edit)
                            : receiver == std::string("dialog") ? static_cast<QWidget *>(dialog.get())
                                                                : completions;
            QTest::keyClick(keys, Qt::Key_Return);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_TRUE(dialog->chosenPath().isEmpty());
            EXPECT_EQ(dialog->directory().absolutePath(), path("Plain"));
            EXPECT_FALSE(completions->isVisible());
            EXPECT_EQ(edit->text(), purpose == DialogPurpose::save ? "Untitled.icon" : "");
        }
    }
}

// A name typed in full is gone into with one Return while the list of completions is up, which has the keys then.
TEST_F(DocumentFileDialogTest, ReturnOnANameTypedInFullGoesThereWhileCompletionsAreListed) {
    for (const DialogPurpose purpose : {DialogPurpose::open, DialogPurpose::save}) {
        SCOPED_TRACE(int(purpose));
        auto dialog = shown(purpose);
        listed(*dialog);
        QLineEdit *edit = field(*dialog);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, "Plain");
        QAbstractItemView *completions = edit->completer()->popup();
        ASSERT_TRUE(QTest::qWaitFor([completions] { return completions->isVisible(); }));
        ASSERT_FALSE(completions->currentIndex().isValid());
        QTest::keyClick(completions, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->directory().absolutePath(), path("Plain"));
        EXPECT_FALSE(completions->isVisible());
    }
}

TEST_F(DocumentFileDialogTest, SavingAFolderTypedFromHomeIsGoneIntoWithTheNameProposedBack) {
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(m_folder.path()));
    for (const char *typed : {"~/Plain", "~/Plain/Inner", "~"}) {
        SCOPED_TRACE(typed);
        auto dialog = shown(DialogPurpose::save);
        listed(*dialog);
        type(*dialog, QString::fromUtf8(typed));
        EXPECT_EQ(dialog->directory().absolutePath(),
                  QDir::cleanPath(QString::fromUtf8(typed).replace(0, 1, m_folder.path())));
        EXPECT_EQ(field(*dialog)->text(), "Untitled.icon");
        EXPECT_TRUE(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save)->isEnabled());
    }
    qputenv("HOME", home);
}

TEST_F(DocumentFileDialogTest, AFolderTheUserMayNotSeeIntoIsNotShownEmptyButSaidToBeOne) {
    ASSERT_TRUE(QDir(m_folder.path()).mkpath("Closed/Root.icon"));
    ASSERT_TRUE(QFile(path("Closed/Root.icon/icon.json")).open(QIODevice::WriteOnly));
    const QByteArray closed = QFile::encodeName(path("Closed"));
    std::optional<test::UnprivilegedFileAccess> unprivileged;
    if (::geteuid() == 0) {
        ASSERT_TRUE(test::giveToUnprivilegedUser(m_folder.path()));
        unprivileged.emplace();
    }
    ASSERT_EQ(::chmod(closed.constData(), 0), 0);
    const auto reopen = qScopeGuard([&] { ::chmod(closed.constData(), 0755); });
    if (::faccessat(AT_FDCWD, closed.constData(), X_OK, AT_EACCESS) == 0)
        GTEST_SKIP() << "file permissions do not apply to this process";
    if (::faccessat(AT_FDCWD, QFile::encodeName(m_folder.path()).constData(), R_OK | X_OK, AT_EACCESS) != 0)
        GTEST_SKIP() << "the temporary folder is out of the unprivileged user's reach";

    const QString told = "You don't have permission to see what is in the folder “Closed”.";
    enum Way { doubleClick, returnKey, typedFolder, typedBundle, place };
    for (const Way way : {doubleClick, returnKey, typedFolder, typedBundle, place}) {
        SCOPED_TRACE(int(way));
        auto dialog = shown(DialogPurpose::open);
        QAbstractItemView *view = list(*dialog);
        const QModelIndex row = DocumentFileDialogTest::row(*dialog, "Closed");
        ASSERT_TRUE(row.isValid());
        switch (way) {
        case doubleClick:
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center());
            break;
        case returnKey:
            view->setCurrentIndex(row);
            QTest::keyClick(view, Qt::Key_Return);
            break;
        case typedFolder:
            type(*dialog, "Closed");
            break;
        case typedBundle:
            type(*dialog, path("Closed/Root.icon"));
            break;
        case place:
            dialog->setDirectory(path("Closed"));
            break;
        }
        auto *box = dialog->findChild<QMessageBox *>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), told);
        EXPECT_TRUE(dialog->isVisible());
        if (way != place) {
            EXPECT_EQ(dialog->directory().absolutePath(), QDir::cleanPath(m_folder.path()));
        }
    }
}

// Where a disk has no atomic exchange, a save killed between the two renames that stand in for it leaves the bundle's
// name missing and marked copies beside it: opening, the bundle is listed in its folder and chosen by its path typed.
TEST_F(DocumentFileDialogTest, ABundleASaveLeftMissingIsListedAndChosenAsAnyOther) {
    const FileWrapper saved = FileWrapper::fromPath(path("Health.icon"));
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "listed");
        const QString bundle = path(typed ? "Plain/Inner/Lost.icon" : "Lost.icon");
        saved.write(bundle);
        test::killedSaveWithoutExchange(saved, bundle, test::SaveKill::betweenTheRenames);
        ASSERT_FALSE(QFileInfo::exists(bundle));
        auto dialog = shown(DialogPurpose::open);
        if (typed) {
            listed(*dialog);
            type(*dialog, bundle);
        } else {
            QAbstractItemView *view = list(*dialog);
            const QModelIndex lost = row(*dialog, "Lost.icon");
            ASSERT_TRUE(lost.isValid());
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(lost).center());
        }
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->chosenPath(), bundle);
        // Put back by the folder shown; a path typed is put back as it is opened.
        EXPECT_EQ(QFileInfo(bundle + "/icon.json").isFile(), !typed);
    }
}

// A move onto another disk stopped once its copy was whole leaves it hidden beside the name, marked. Where its original
// is gone since (the user removed it) the Open dialog's look at the folder never puts the copy at the name: nothing the
// user removed comes back. The copy is kept, and the note says once where it is; the next look says nothing.
TEST_F(DocumentFileDialogTest, ACopyAStoppedMoveLeftIsNotListedAndIsToldOfOnceWhereItIsKept) {
    ASSERT_TRUE(QDir(m_folder.path()).mkpath("Away"));
    FileWrapper::fromPath(path("Health.icon")).write(path("Away/Moved.icon"));
    const QByteArray copy = StagingCopies::newName("Moved.icon");
    {
        const Descriptor from(::open(QFile::encodeName(path("Away")).constData(), O_RDONLY | O_DIRECTORY));
        const Descriptor to(::open(QFile::encodeName(m_folder.path()).constData(), O_RDONLY | O_DIRECTORY));
        const Descriptor marker(StagingCopies::markMove(to.get(), copy, "Moved.icon", from.get(), "Moved.icon"));
        ASSERT_TRUE(marker.valid());
        ASSERT_EQ(FileTree::copy(from.get(), "Moved.icon", to.get(), copy), 0);
        ASSERT_EQ(StagingCopies::markComplete(marker.get()), 0);
    }
    FileTree::remove(path("Away/Moved.icon"));
    const auto note = [](DocumentFileDialog &dialog) {
        auto *line = dialog.findChild<QLabel *>("noteLine");
        return line ? line->text() : QString();
    };

    auto dialog = shown(DialogPurpose::open);
    EXPECT_FALSE(listed(*dialog).contains("Moved.icon"));
    EXPECT_EQ(note(*dialog), "A copy of “Moved.icon” that a move did not finish is kept here, hidden, as “" +
                                 QString::fromLatin1(copy) + "”: its original is not at “" +
                                 QFile::decodeName(FileTree::realPath(QFile::encodeName(path("Away"))).value_or("?")) +
                                 "/Moved.icon”.");
    EXPECT_FALSE(QFileInfo::exists(path("Moved.icon")));
    EXPECT_TRUE(QFileInfo(m_folder.filePath(QString::fromLatin1(copy + "/icon.json"))).isFile());
    // Into another folder, the note goes with the folder it told of.
    dialog->setDirectory(path("Plain"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return note(*dialog).isEmpty(); }));
    dialog.reset();

    dialog = shown(DialogPurpose::open);
    listed(*dialog);
    EXPECT_EQ(note(*dialog), QString());
    EXPECT_TRUE(QFileInfo(m_folder.filePath(QString::fromLatin1(copy + "/icon.json"))).isFile());
}

// A name that is not UTF-8 is listed as other programs show it, and chosen by its bytes.
TEST_F(DocumentFileDialogTest, ABundleWhoseNameIsNotUtf8IsListedAndChosenByItsBytes) {
    const QByteArray bundle = QFile::encodeName(m_folder.path()) + "/Caf\xe9.icon";
    ASSERT_EQ(::mkdir(bundle.constData(), 0755), 0);
    const int json = ::creat((bundle + "/icon.json").constData(), 0644);
    ASSERT_GE(json, 0);
    ::close(json);
    for (const DialogPurpose purpose : {DialogPurpose::open, DialogPurpose::save}) {
        SCOPED_TRACE(int(purpose));
        auto dialog = shown(purpose);
        QAbstractItemView *view = list(*dialog);
        const QModelIndex entry = row(*dialog, QString::fromUtf8("Caf\xef\xbf\xbd.icon"));
        ASSERT_TRUE(entry.isValid());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(FileName::encode(dialog->chosenPath()).value_or(QByteArray()), bundle);
    }
}

namespace {

// A disk that does not answer, under the test's folder, bookmarked as a place ("Work") while it lives: the settings
// the places are read from are the test's own.
class StuckDiskDialogTest : public DocumentFileDialogTest {
protected:
    void SetUp() override {
        DocumentFileDialogTest::SetUp();
        ASSERT_TRUE(QDir(m_folder.path()).mkpath("Stuck/Work"));
        ASSERT_TRUE(QDir(m_config.path()).mkpath("gtk-3.0"));
        QFile bookmarks(m_config.filePath("gtk-3.0/bookmarks"));
        ASSERT_TRUE(bookmarks.open(QIODevice::WriteOnly));
        bookmarks.write(QUrl::fromLocalFile(path("Stuck/Work")).toEncoded() + " Work\n");
        m_previousConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        // A moment, short enough for many cases, long enough for the disks that answer.
        DocumentFileDialog::answerWaitMs = 300;
    }
    void TearDown() override {
        qputenv("XDG_CONFIG_HOME", m_previousConfig);
        DocumentFileDialog::answerWaitMs = m_previousWait;
    }

    static QString messageLine(DocumentFileDialog &dialog) {
        auto *line = dialog.findChild<QLabel *>("noteLine");
        return line && line->isVisible() ? line->text() : QString();
    }
    static QListWidgetItem *place(DocumentFileDialog &dialog, const QString &name) {
        auto *places = dialog.findChild<QListWidget *>("places");
        for (int row = 0; places && row < places->count(); ++row)
            if (places->item(row)->text() == name)
                return places->item(row);
        return nullptr;
    }
    static void clickPlace(QListWidgetItem *item) {
        QListWidget *places = item->listWidget();
        QTest::mouseClick(places->viewport(), Qt::LeftButton, {}, places->visualItemRect(item).center());
    }

    QTemporaryDir m_config;
    QByteArray m_previousConfig;
    const int m_previousWait = DocumentFileDialog::answerWaitMs;
};

} // namespace

// Every dialog the editor shows files in comes up, its places listed, while a disk it lists does not answer; going
// there says so in words and leaves the dialog where it was, to go elsewhere or be cancelled, and the disk's late
// answer takes the user nowhere.
TEST_F(StuckDiskDialogTest, EveryDialogComesUpAndGoingToADiskThatDoesNotAnswerSaysSoAndStaysUsable) {
    for (const DialogPurpose purpose : {DialogPurpose::open, DialogPurpose::save, DialogPurpose::moveTo,
                                        DialogPurpose::exportTo, DialogPurpose::picture}) {
        SCOPED_TRACE(int(purpose));
        test::StuckDisk stuck(path("Stuck"));
        QElapsedTimer coming;
        coming.start();
        auto dialog = shown(purpose);
        EXPECT_LT(coming.elapsed(), 1000);
        listed(*dialog);
        QListWidgetItem *work = place(*dialog, "Work");
        ASSERT_NE(work, nullptr);

        // By its place, then by its path typed.
        for (const bool byPlace : {true, false}) {
            SCOPED_TRACE(byPlace ? "place" : "typed");
            coming.restart();
            if (byPlace)
                clickPlace(work);
            else
                type(*dialog, path("Stuck/Work"));
            EXPECT_LT(coming.elapsed(), 1000);
            EXPECT_EQ(messageLine(*dialog), "“Work” is not answering.");
            EXPECT_EQ(dialog->directory().absolutePath(), QDir::cleanPath(m_folder.path()));
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_FALSE(work->isSelected());
        }
        EXPECT_GE(stuck.asked(), 1);

        // Another path typed goes there, and the stuck disk's answer, when it comes, is not followed.
        type(*dialog, path("Plain"));
        const bool choosesFolder = purpose == DialogPurpose::moveTo || purpose == DialogPurpose::exportTo;
        EXPECT_EQ(choosesFolder ? dialog->chosenPath() : dialog->directory().absolutePath(), path("Plain"));
        EXPECT_EQ(messageLine(*dialog), "");
        stuck.answerAgain();
        QTest::qWait(50);
        EXPECT_NE(dialog->directory().absolutePath(), path("Stuck/Work"));
    }
    // Cancel closes it while the disk does not answer.
    test::StuckDisk stuck(path("Stuck"));
    auto dialog = shown(DialogPurpose::open);
    clickPlace(place(*dialog, "Work"));
    EXPECT_EQ(messageLine(*dialog), "“Work” is not answering.");
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

// Qt's own dialog remembered folders in settings every Qt program shares, and asked each one's disk as it was made:
// none of them is asked, and a disk mounted in the folder shown is not looked at.
TEST_F(StuckDiskDialogTest, NoFolderQtRemembersNorADiskMountedInTheFolderIsAskedAsADialogIsMade) {
    const QString work = QUrl::fromLocalFile(path("Stuck/Work")).toString();
    {
        QSettings qt(QSettings::UserScope, "QtProject");
        qt.setValue("FileDialog/shortcuts", QStringList{work});
        qt.setValue("FileDialog/history", QStringList{work});
        qt.setValue("FileDialog/lastVisited", work);
    }
    test::StuckMount stuck(path("Stuck"));
    QElapsedTimer coming;
    coming.start();
    auto dialog = shown(DialogPurpose::open);
    EXPECT_LT(coming.elapsed(), 1000);
    EXPECT_TRUE(listed(*dialog).contains("Stuck"));
    EXPECT_EQ(stuck.listingsAsked(), 0);
    type(*dialog, path("Plain"));
    EXPECT_EQ(dialog->directory().absolutePath(), path("Plain"));
    EXPECT_EQ(stuck.listingsAsked(), 0);
}

// A disk that answers late, while the user waited for it, is gone into then.
TEST_F(StuckDiskDialogTest, ALateAnswerTheUserWaitedForGoesThere) {
    test::StuckDisk stuck(path("Stuck"));
    auto dialog = shown(DialogPurpose::open);
    listed(*dialog);
    clickPlace(place(*dialog, "Work"));
    EXPECT_EQ(dialog->directory().absolutePath(), QDir::cleanPath(m_folder.path()));
    stuck.answerAgain();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->directory().absolutePath() == path("Stuck/Work"); }, 5000));
    EXPECT_EQ(messageLine(*dialog), "");
}

// A listing of a folder whose disk stopped answering may never come: the dialog closes without waiting for it.
TEST_F(StuckDiskDialogTest, ADialogWhoseDiskStoppedAnsweringClosesWithoutWaitingOnIt) {
    for (const bool stops : {false, true}) {
        SCOPED_TRACE(stops ? "stops" : "answers");
        auto dialog = shown(DialogPurpose::open);
        type(*dialog, path("Stuck/Work"));
        ASSERT_EQ(dialog->directory().absolutePath(), path("Stuck/Work"));
        std::optional<test::StuckMount> stuck;
        if (stops) {
            stuck.emplace(path("Stuck"));
            // Completing a name lists the folder shown again, where its disk now holds the listing.
            field(*dialog)->setFocus();
            QTest::keyClicks(field(*dialog), "W");
            ASSERT_TRUE(QTest::qWaitFor([&] { return stuck->listingsAsked() > 0; }));
        }
        QPointer<FolderModel> files = dialog->findChild<FolderModel *>();
        ASSERT_FALSE(files.isNull());
        QElapsedTimer closing;
        closing.start();
        dialog.reset();
        EXPECT_LT(closing.elapsed(), 1000);
        EXPECT_TRUE(files.isNull());
    }
}

// A disk mounted in a folder shown (a share in the home folder) is listed as a folder without a look at it: the
// folder's other entries are listed, going to the disk says it is not answering, and the dialog closes at once.
TEST_F(StuckDiskDialogTest, AFolderHoldingASilentDisksMountPointListsEverythingInItAndClosesAtOnce) {
    ASSERT_TRUE(QDir(m_folder.path()).mkpath("NAS/Share"));
    for (const DialogPurpose purpose : {DialogPurpose::open, DialogPurpose::save, DialogPurpose::moveTo,
                                        DialogPurpose::exportTo, DialogPurpose::picture}) {
        SCOPED_TRACE(int(purpose));
        test::StuckMount nas(path("NAS"));
        QElapsedTimer timing;
        timing.start();
        auto dialog = shown(purpose);
        EXPECT_LT(timing.elapsed(), 1000);
        const QStringList names = listed(*dialog, "NAS");
        EXPECT_TRUE(names.contains("Plain"));
        EXPECT_EQ(nas.listingsAsked(), 0);

        QAbstractItemView *view = list(*dialog);
        const QModelIndex share = row(*dialog, "NAS");
        timing.restart();
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(share).center());
        EXPECT_LT(timing.elapsed(), 1000);
        EXPECT_EQ(messageLine(*dialog), "“NAS” is not answering.");
        EXPECT_EQ(dialog->directory().absolutePath(), QDir::cleanPath(m_folder.path()));
        EXPECT_TRUE(dialog->isVisible());

        timing.restart();
        dialog->reject();
        dialog.reset();
        EXPECT_LT(timing.elapsed(), 1000);
    }
}

// What a link leads to is looked at after the folder is listed: a link into a disk that does not answer holds up
// neither the listing nor closing.
TEST_F(StuckDiskDialogTest, ALinkIntoASilentDiskHoldsUpNeitherTheListingNorClosing) {
    ASSERT_TRUE(QDir(m_folder.path()).mkpath("NAS/Share"));
    ASSERT_TRUE(QFile::link(path("NAS/Share"), path("ToShare")));
    test::StuckMount nas(path("NAS"));
    auto dialog = shown(DialogPurpose::open);
    const QStringList names = listed(*dialog, "ToShare");
    EXPECT_TRUE(names.contains("Plain"));
    EXPECT_TRUE(names.contains("NAS"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return nas.listingsAsked() > 0; }));
    QElapsedTimer closing;
    closing.start();
    dialog.reset();
    EXPECT_LT(closing.elapsed(), 1000);
}

// A choice typed on a disk that does not answer, then another path typed in its place: when the disk answers, the
// dialog does not act on the choice the field no longer names, and still takes the one it names.
TEST_F(StuckDiskDialogTest, ALateAnswerIsDroppedOnceTheFieldNamesAnotherChoice) {
    ASSERT_TRUE(QFile(path("Stuck/Work/art.png")).open(QIODevice::WriteOnly));
    const struct {
        DialogPurpose purpose;
        const char *typed;
    } cases[] = {
        {DialogPurpose::moveTo, "Stuck/Work"},
        {DialogPurpose::exportTo, "Stuck/Work"},
        {DialogPurpose::picture, "Stuck/Work/art.png"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        test::StuckDisk stuck(path("Stuck"));
        auto dialog = shown(c.purpose);
        listed(*dialog);
        type(*dialog, path(c.typed));
        EXPECT_FALSE(messageLine(*dialog).isEmpty());
        ASSERT_TRUE(dialog->isVisible());
        QLineEdit *edit = field(*dialog);
        edit->selectAll();
        QTest::keyClicks(edit, path("Plain"));

        stuck.answerAgain();
        EXPECT_NE(DiskProbe::ask(path(c.typed)).waitUntil(QDeadlineTimer(5000)), DiskProbe::Answer::noAnswer);
        QTest::qWait(100);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->chosenPath().isEmpty());

        QTest::keyClick(edit, Qt::Key_Return);
        if (c.purpose == DialogPurpose::picture)
            EXPECT_EQ(dialog->directory().absolutePath(), path("Plain"));
        else
            EXPECT_EQ(dialog->chosenPath(), path("Plain"));
    }
}

// The line saying that a disk is not answering goes as soon as the disk answers, though the user has since typed
// elsewhere and the dialog does not go there.
TEST_F(StuckDiskDialogTest, TheLineThatADiskIsNotAnsweringGoesOnceItAnswers) {
    test::StuckDisk stuck(path("Stuck"));
    auto dialog = shown(DialogPurpose::open);
    listed(*dialog);
    clickPlace(place(*dialog, "Work"));
    EXPECT_EQ(messageLine(*dialog), "“Work” is not answering.");
    QTest::keyClicks(field(*dialog), "He");
    stuck.answerAgain();
    EXPECT_TRUE(QTest::qWaitFor([&] { return messageLine(*dialog).isEmpty(); }, 5000));
    EXPECT_EQ(dialog->directory().absolutePath(), QDir::cleanPath(m_folder.path()));
}

// A bundle picked with a click in Save As is saved over: the button says so, as it does with a folder picked, which it
// goes into.
TEST_F(DocumentFileDialogTest, SavingABundleClickedTheButtonReadsSave) {
    auto dialog = shown(DialogPurpose::save);
    QAbstractItemView *view = list(*dialog);
    QPushButton *save = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save);
    const auto click = [&](const char *name) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row(*dialog, name)).center());
    };
    click("Plain");
    EXPECT_EQ(save->text(), "&Save");
    click("Health.icon");
    EXPECT_EQ(field(*dialog)->text(), "Health.icon");
    EXPECT_EQ(save->text(), "&Save");
    save->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->chosenPath(), path("Health.icon"));
}

namespace {

constexpr char insideVariable[] = "VORLA_STOPPED_DISK_TEST_INSIDE";

} // namespace

// Run by the test below in a mount namespace of its own, where no other process, test or dialog sees its disk.
TEST_F(StuckDiskDialogTest, InsideItsOwnMountNamespaceARealStoppedDiskHoldsNoDialogUp) {
    if (qEnvironmentVariable(insideVariable).isEmpty())
        GTEST_SKIP()
            << "run in a mount namespace of its own by StoppedDisk.NoDialogWaitsForARealDiskThatStoppedAnswering";
    test::ScratchDisk disk(test::ScratchDisk::Kind::exfatFuse);
    if (disk.unavailable())
        GTEST_SKIP() << disk.unavailable()->toStdString();
    ASSERT_TRUE(QDir().mkpath(disk.path("Work")));
    const std::optional<pid_t> daemon = test::OwnMountNamespace::daemonToldOutside(disk.mountPoint(), insideVariable);
    ASSERT_TRUE(daemon);
    // The disk is a place (a bookmark), and the folder Qt remembers from the last dialog.
    QFile bookmarks(m_config.filePath("gtk-3.0/bookmarks"));
    ASSERT_TRUE(bookmarks.open(QIODevice::WriteOnly));
    bookmarks.write(QUrl::fromLocalFile(disk.path("Work")).toEncoded() + " Work\n");
    bookmarks.close();
    QSettings(QSettings::UserScope, "QtProject")
        .setValue("FileDialog/lastVisited", QUrl::fromLocalFile(disk.path("Work")).toString());

    // The disk is mounted in the folder the dialogs show too, as a share in the home folder is.
    ASSERT_TRUE(QDir(m_folder.path()).mkpath("NAS"));
    ASSERT_EQ(::mount(QFile::encodeName(disk.mountPoint()).constData(), QFile::encodeName(path("NAS")).constData(),
                      nullptr, MS_BIND, nullptr),
              0)
        << std::strerror(errno);
    const auto unmounted = qScopeGuard([&] { ::umount2(QFile::encodeName(path("NAS")).constData(), MNT_DETACH); });
    // The disk is named by its mount point.
    const QString notAnswering = "“" + QFileInfo(disk.mountPoint()).fileName() + "” is not answering.";
    ASSERT_TRUE(QDir().mkpath(disk.path("Started")));
    const test::StoppedDaemon stopped(*daemon);
    // Out of the disk's folder before its daemon is let go, by a path that asks it nothing.
    const auto back = qScopeGuard([] { ::chdir("/"); });
    for (const DialogPurpose purpose : {DialogPurpose::open, DialogPurpose::save, DialogPurpose::moveTo,
                                        DialogPurpose::exportTo, DialogPurpose::picture}) {
        SCOPED_TRACE(int(purpose));
        auto dialog = shown(purpose);
        EXPECT_TRUE(listed(*dialog, "NAS").contains("Plain"));
        clickPlace(place(*dialog, "Work"));
        EXPECT_EQ(messageLine(*dialog), notAnswering);
        type(*dialog, disk.path("Work"));
        EXPECT_EQ(messageLine(*dialog), notAnswering);
        type(*dialog, path("Plain/Inner"));
        const bool choosesFolder = purpose == DialogPurpose::moveTo || purpose == DialogPurpose::exportTo;
        EXPECT_EQ(choosesFolder ? dialog->chosenPath() : dialog->directory().absolutePath(), path("Plain/Inner"));
        QElapsedTimer closing;
        closing.start();
        dialog->reject();
        dialog.reset();
        EXPECT_LT(closing.elapsed(), 1000);
    }

    // Started from a folder on the disk, as from a terminal in a share: the dialogs come up, list the folder they show
    // and close at once. The disk answers for the moment it takes to go there. Its driver then answers about the
    // folders just looked at from what it remembers, so no place on it is gone to from here.
    ::kill(*daemon, SIGCONT);
    const bool startedThere = ::chdir(QFile::encodeName(disk.path("Started")).constData()) == 0;
    ::kill(*daemon, SIGSTOP);
    ASSERT_TRUE(startedThere);
    for (const DialogPurpose purpose : {DialogPurpose::open, DialogPurpose::save, DialogPurpose::moveTo,
                                        DialogPurpose::exportTo, DialogPurpose::picture}) {
        SCOPED_TRACE(int(purpose));
        QElapsedTimer timing;
        timing.start();
        auto dialog = shown(purpose);
        EXPECT_LT(timing.elapsed(), 1000);
        EXPECT_TRUE(listed(*dialog, "NAS").contains("Plain"));
        timing.restart();
        dialog->reject();
        dialog.reset();
        EXPECT_LT(timing.elapsed(), 1000);
    }
}

// A real exFAT disk through FUSE whose daemon is stopped, as a stick that stops answering: every dialog comes up,
// says so, stays usable and closes. It runs in a mount namespace of its own (root only), and whatever happens there,
// the daemon is let go and the run ends within its time.
TEST(StoppedDisk, NoDialogWaitsForARealDiskThatStoppedAnswering) {
    const test::OwnMountNamespace::Run run = test::OwnMountNamespace::run(
        "StuckDiskDialogTest.InsideItsOwnMountNamespaceARealStoppedDiskHoldsNoDialogUp", insideVariable);
    if (run.unavailable)
        GTEST_SKIP() << run.unavailable->toStdString();
    ASSERT_TRUE(run.finished) << "a dialog waited for the stopped disk:\n" << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
}
