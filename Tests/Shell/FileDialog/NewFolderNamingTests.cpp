#include "App/Shell/FileDialog/DocumentFileDialog.h"
#include "App/Shell/FileDialog/FolderModel.h"
#include "Support/StuckDiskWork.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using namespace vorla;
using namespace vorla::test;

namespace {

using DialogPurpose = DocumentFileDialog::Purpose;

const char *purposeName(DialogPurpose purpose) {
    switch (purpose) {
    case DialogPurpose::open:
        return "Open";
    case DialogPurpose::save:
        return "Save As";
    case DialogPurpose::moveTo:
        return "Move To";
    case DialogPurpose::exportTo:
        return "Export";
    case DialogPurpose::picture:
        return "picture";
    }
    return "";
}

bool choosesFolder(DialogPurpose purpose) {
    return purpose == DialogPurpose::moveTo || purpose == DialogPurpose::exportTo;
}

// A folder holding the folders "Aaa" (the first row) and "Zzz" and the document's own bundle "Start.icon"; the dialog
// shown on it, every choice it makes recorded, as the caller would act on it.
class NewFolderNamingTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char *folder : {"Aaa", "Zzz", "Start.icon/Assets"})
            ASSERT_TRUE(QDir(m_folder.path()).mkpath(QString::fromUtf8(folder)));
        QFile document(path("Start.icon/icon.json"));
        ASSERT_TRUE(document.open(QIODevice::WriteOnly));
        document.write("{}");
    }

    QString path(const QString &name) const { return QDir::cleanPath(m_folder.filePath(name)); }

    std::unique_ptr<DocumentFileDialog> shown(DialogPurpose purpose, const QString &folder = {}) {
        auto dialog =
            std::make_unique<DocumentFileDialog>(nullptr, purpose, folder.isEmpty() ? m_folder.path() : folder);
        if (purpose == DialogPurpose::save)
            dialog->proposeName(QStringLiteral("Start.icon"));
        m_chosen.clear();
        dialog->setCheck([this](QWidget *, const QString &chosen) {
            m_chosen.append(chosen);
            return true;
        });
        dialog->open();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }

    static QAbstractItemView *view(DocumentFileDialog &dialog) {
        return dialog.findChild<QAbstractItemView *>(
            dialog.viewMode() == DocumentFileDialog::ViewMode::list ? "listView" : "treeView");
    }
    static FolderModel *model(DocumentFileDialog &dialog) { return dialog.findChild<FolderModel *>("folderModel"); }
    static QLineEdit *field(DocumentFileDialog &dialog) { return dialog.findChild<QLineEdit *>("fileNameEdit"); }
    static QPushButton *mainButton(DocumentFileDialog &dialog) {
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        QPushButton *save = buttons->button(QDialogButtonBox::Save);
        return save ? save : buttons->button(QDialogButtonBox::Open);
    }
    static QPushButton *cancelButton(DocumentFileDialog &dialog) {
        return dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel);
    }

    static QModelIndex row(DocumentFileDialog &dialog, const QString &name) {
        QModelIndex found;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                found = model(dialog)->indexOf(QDir::cleanPath(model(dialog)->folder() + QLatin1Char('/') + name));
                return found.isValid();
            },
            20000))
            << name.toStdString();
        return found;
    }
    static QStringList selectedNames(DocumentFileDialog &dialog) {
        QStringList names;
        for (const QModelIndex &selected : view(dialog)->selectionModel()->selectedRows())
            names.append(selected.data(Qt::EditRole).toString());
        return names;
    }

    // A click on the row, as the pointer gives it.
    static void clickRow(DocumentFileDialog &dialog, const QString &name) {
        const QModelIndex entry = row(dialog, name);
        QAbstractItemView *shown = view(dialog);
        shown->scrollTo(entry);
        QTest::mouseClick(shown->viewport(), Qt::LeftButton, {}, shown->visualRect(entry).center());
    }

    // New Folder clicked: its name's field, which has the keys.
    static QPointer<QLineEdit> clickNewFolder(DocumentFileDialog &dialog) {
        QTest::mouseClick(dialog.findChild<QToolButton *>("newFolderButton"), Qt::LeftButton);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        EXPECT_NE(editor, nullptr);
        EXPECT_NE(editor, field(dialog));
        return editor;
    }

    // Typed a key at a time, as a person types, into whatever has the keys.
    static void typeSlowly(const QString &text) {
        for (const QChar letter : text) {
            QWidget *keys = QApplication::focusWidget();
            ASSERT_NE(keys, nullptr);
            QTest::keyClicks(keys, QString(letter));
            QTest::qWait(15);
        }
    }
    static void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget *keys = QApplication::focusWidget();
        ASSERT_NE(keys, nullptr);
        QTest::keyClick(keys, key, modifiers);
    }

    // Whether the folder has been made, waiting for the disk.
    static bool made(const QString &folder) {
        return QTest::qWaitFor([&] { return QFileInfo(folder).isDir(); }, 5000);
    }
    // Whether nothing was made there, once the dialog's disk work has had time to make it.
    static bool notMade(const QString &entry) {
        QTest::qWait(200);
        return !QFileInfo::exists(entry);
    }

    QTemporaryDir m_folder;
    QStringList m_chosen;
};

} // namespace

// A click anywhere while a new folder is named ends the naming as Return does: the folder is made under the name typed
// and selected, and the click acts on nothing else, the dialog's main button included, which the next click then
// uses on the new folder. Saving, the button keeps its word while the folder is named.
TEST_F(NewFolderNamingTest, AClickWhileANewFolderIsNamedMakesItAndChoosesNothingElse) {
    const struct {
        DialogPurpose purpose;
        bool documentPicked; // the document's own bundle picked first, the field naming it
    } cases[] = {
        {DialogPurpose::moveTo, false}, {DialogPurpose::exportTo, false}, {DialogPurpose::save, false},
        {DialogPurpose::save, true},    {DialogPurpose::open, false},     {DialogPurpose::picture, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(purposeName(c.purpose)) + (c.documentPicked ? ", the document picked" : ""));
        const QString name = QStringLiteral("Beta %1").arg(int(&c - cases));
        auto dialog = shown(c.purpose);
        row(*dialog, QStringLiteral("Zzz"));
        if (c.documentPicked) {
            clickRow(*dialog, QStringLiteral("Start.icon"));
            ASSERT_EQ(field(*dialog)->text(), "Start.icon");
        }
        const QString word = mainButton(*dialog)->text();
        const QPointer<QLineEdit> editor = clickNewFolder(*dialog);
        ASSERT_TRUE(editor);
        typeSlowly(name);
        EXPECT_EQ(mainButton(*dialog)->text(), word);
        QTest::mouseClick(mainButton(*dialog), Qt::LeftButton);

        ASSERT_TRUE(made(path(name)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return selectedNames(*dialog) == QStringList{name}; }));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(m_chosen, QStringList());
        EXPECT_EQ(dialog->directory().absolutePath(), path(QString()));
        EXPECT_FALSE(QFileInfo::exists(path("New Folder")));
        EXPECT_FALSE(QFileInfo::exists(path("Aaa/Start.icon")));
        EXPECT_EQ(dialog->findChildren<QMessageBox *>(), QList<QMessageBox *>());
        if (choosesFolder(c.purpose)) {
            EXPECT_EQ(field(*dialog)->text(), name);
        }

        // The next click acts on the new folder: chosen, or gone into.
        QTest::mouseClick(mainButton(*dialog), Qt::LeftButton);
        if (choosesFolder(c.purpose)) {
            EXPECT_EQ(m_chosen, QStringList{path(name)});
        } else {
            EXPECT_EQ(m_chosen, QStringList());
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->directory().absolutePath() == path(name); }));
        }
    }
}

// A click on Cancel while a new folder is named closes the dialog, and no folder is made.
TEST_F(NewFolderNamingTest, CancelClickedWhileANewFolderIsNamedMakesNone) {
    for (const DialogPurpose purpose : {DialogPurpose::moveTo, DialogPurpose::exportTo, DialogPurpose::save,
                                        DialogPurpose::open, DialogPurpose::picture}) {
        SCOPED_TRACE(purposeName(purpose));
        auto dialog = shown(purpose);
        row(*dialog, QStringLiteral("Zzz"));
        ASSERT_TRUE(clickNewFolder(*dialog));
        typeSlowly(QStringLiteral("Unwanted"));
        QTest::mouseClick(cancelButton(*dialog), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(m_chosen, QStringList());
        EXPECT_TRUE(notMade(path("Unwanted")));
        EXPECT_FALSE(QFileInfo::exists(path("New Folder")));
    }
}

// Escape while a new folder is named, or a name refused once its message is closed, leaves the selection and the field
// as they were before New Folder: nothing else is selected for the next choice to take.
TEST_F(NewFolderNamingTest, EscapeOrARefusedNameLeavesTheSelectionAndTheFieldAsTheyWere) {
    for (const DialogPurpose purpose :
         {DialogPurpose::moveTo, DialogPurpose::exportTo, DialogPurpose::save, DialogPurpose::open}) {
        for (const bool refused : {false, true}) {
            for (const char *picked : {"", "Zzz", "Start.icon"}) {
                if (choosesFolder(purpose) && QByteArray(picked) == "Start.icon")
                    continue;
                SCOPED_TRACE(std::string(purposeName(purpose)) + (refused ? ", refused" : ", Escape") + ", picked " +
                             picked);
                auto dialog = shown(purpose);
                row(*dialog, QStringLiteral("Zzz"));
                if (*picked)
                    clickRow(*dialog, QString::fromUtf8(picked));
                const QStringList selected = selectedNames(*dialog);
                const QString typed = field(*dialog)->text();
                ASSERT_EQ(selected, *picked ? QStringList{QString::fromUtf8(picked)} : QStringList());

                const QPointer<QLineEdit> editor = clickNewFolder(*dialog);
                ASSERT_TRUE(editor);
                // "Aaa" is there already: the disk refuses it.
                typeSlowly(refused ? QStringLiteral("Aaa") : QStringLiteral("Dropped"));
                pressKey(refused ? Qt::Key_Return : Qt::Key_Escape);
                ASSERT_TRUE(QTest::qWaitFor([&] { return !editor; }));
                if (refused) {
                    QMessageBox *box = nullptr;
                    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = dialog->findChild<QMessageBox *>()) != nullptr; }));
                    EXPECT_TRUE(box->text().contains("Aaa")) << box->text().toStdString();
                    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->findChild<QMessageBox *>(); }));
                }
                QTest::qWait(50);
                EXPECT_EQ(selectedNames(*dialog), selected);
                EXPECT_EQ(field(*dialog)->text(), typed);
                EXPECT_FALSE(QFileInfo::exists(path("Dropped")));
                EXPECT_FALSE(QFileInfo::exists(path("New Folder")));
                EXPECT_TRUE(dialog->isVisible());
                EXPECT_EQ(m_chosen, QStringList());
            }
        }
    }
}

namespace {

// A folder of 20,000 folders, made once: listing it takes a while, as a large folder or a slow share does.
class LargeFolderNamingTest : public NewFolderNamingTest {
protected:
    static void SetUpTestSuite() {
        s_large = std::make_unique<QTemporaryDir>();
        QDir large(s_large->path());
        for (int index = 0; index < 20000; ++index)
            ASSERT_TRUE(large.mkdir(QStringLiteral("Entry %1").arg(index, 5, 10, QLatin1Char('0'))));
        ASSERT_TRUE(large.mkdir(QStringLiteral(".hidden")));
    }
    static void TearDownTestSuite() { s_large.reset(); }

    static QString largePath(const QString &name = {}) {
        return QDir::cleanPath(s_large->path() + QLatin1Char('/') + name);
    }

    static std::unique_ptr<QTemporaryDir> s_large;
};

std::unique_ptr<QTemporaryDir> LargeFolderNamingTest::s_large;

} // namespace

// A new folder named while its folder's listing lands, or while hidden entries are shown, keeps its row and its name's
// field, with what was typed and where the cursor is; Return then only names it: the folder is made and selected,
// and nothing is saved, moved or exported.
TEST_F(LargeFolderNamingTest, AListingThatLandsWhileANewFolderIsNamedKeepsTheNameAndReturnOnlyNamesIt) {
    enum class Change { listingLands, hiddenShown };
    for (const DialogPurpose purpose : {DialogPurpose::save, DialogPurpose::moveTo, DialogPurpose::exportTo}) {
        for (const Change change : {Change::listingLands, Change::hiddenShown}) {
            for (const auto mode : {DocumentFileDialog::ViewMode::list, DocumentFileDialog::ViewMode::detail}) {
                const QString name = QStringLiteral("Gamma %1 %2 %3").arg(int(purpose)).arg(int(change)).arg(int(mode));
                SCOPED_TRACE(std::string(purposeName(purpose)) +
                             (change == Change::listingLands ? ", listing lands" : ", hidden shown") +
                             (mode == DocumentFileDialog::ViewMode::list ? ", list" : ", details"));
                auto dialog = shown(purpose);
                dialog->setViewMode(mode);
                row(*dialog, QStringLiteral("Zzz"));
                FolderModel *files = model(*dialog);
                // As a place is clicked.
                dialog->setDirectory(largePath());
                ASSERT_EQ(dialog->directory().absolutePath(), largePath());
                if (change == Change::listingLands) {
                    // New Folder at once, the listing still coming.
                    ASSERT_FALSE(files->isListed());
                } else {
                    ASSERT_TRUE(QTest::qWaitFor([files] { return files->isListed(); }, 20000));
                }
                const QPointer<QLineEdit> editor = clickNewFolder(*dialog);
                ASSERT_TRUE(editor);
                const QString begun = name.left(3);
                typeSlowly(begun);
                if (change == Change::listingLands) {
                    ASSERT_TRUE(QTest::qWaitFor([files] { return files->isListed(); }, 20000));
                    QTest::qWait(50);
                    EXPECT_GT(files->rowCount(), 20000);
                } else {
                    pressKey(Qt::Key_H, Qt::ControlModifier);
                    ASSERT_TRUE(files->indexOf(largePath(".hidden")).isValid());
                }
                ASSERT_TRUE(editor);
                EXPECT_EQ(QApplication::focusWidget(), editor.data());
                EXPECT_EQ(editor->text(), begun);
                EXPECT_EQ(editor->cursorPosition(), begun.size());
                typeSlowly(name.mid(3));
                pressKey(Qt::Key_Return);

                ASSERT_TRUE(made(largePath(name)));
                EXPECT_TRUE(QTest::qWaitFor([&] { return selectedNames(*dialog) == QStringList{name}; }, 20000));
                EXPECT_TRUE(dialog->isVisible());
                EXPECT_NE(dialog->result(), QDialog::Accepted);
                EXPECT_EQ(m_chosen, QStringList());
                EXPECT_EQ(dialog->chosenPath(), "");
                EXPECT_FALSE(QFileInfo::exists(largePath("Start.icon")));
                EXPECT_FALSE(QFileInfo::exists(largePath("New Folder")));
                EXPECT_EQ(dialog->findChildren<QMessageBox *>(), QList<QMessageBox *>());
                ASSERT_TRUE(QDir(largePath()).rmdir(name));
            }
        }
    }
}

// Where the naming cannot go on, its folder gone before its listing lands, it ends without making anything, and the
// Return the user goes on to type chooses nothing.
TEST_F(NewFolderNamingTest, ANewFolderWhoseFolderWentAwayIsNotMadeAndTheReturnAfterChoosesNothing) {
    for (const DialogPurpose purpose : {DialogPurpose::save, DialogPurpose::moveTo, DialogPurpose::exportTo}) {
        SCOPED_TRACE(purposeName(purpose));
        ASSERT_TRUE(QDir(m_folder.path()).mkpath("Going"));
        auto dialog = shown(purpose);
        row(*dialog, QStringLiteral("Zzz"));
        FolderModel *files = model(*dialog);
        {
            StuckDiskWork slow(path("Going"));
            dialog->setDirectory(path("Going"));
            ASSERT_EQ(dialog->directory().absolutePath(), path("Going"));
            const QPointer<QLineEdit> editor = clickNewFolder(*dialog);
            ASSERT_TRUE(editor);
            typeSlowly(QStringLiteral("Gam"));
            ASSERT_TRUE(QDir(m_folder.path()).rmdir("Going"));
            slow.answerAgain();
            ASSERT_TRUE(QTest::qWaitFor([files] { return files->isListed(); }));
            QTest::qWait(50);
            EXPECT_FALSE(editor);
        }
        typeSlowly(QStringLiteral("ma"));
        pressKey(Qt::Key_Return);
        QTest::qWait(100);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(m_chosen, QStringList());
        EXPECT_EQ(dialog->findChildren<QMessageBox *>(), QList<QMessageBox *>());
        EXPECT_TRUE(notMade(path("Gamma")));
        EXPECT_FALSE(QFileInfo::exists(path("Gam")));
        EXPECT_FALSE(QFileInfo::exists(path("Going")));
    }
}
