#include "App/Shell/FileDialog/DocumentFileDialog.h"
#include "App/Shell/FileDialog/FolderModel.h"
#include "Support/StuckDisk.h"
#include "Support/StuckDiskWork.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace vorla;
using namespace vorla::test;

namespace {

using DialogPurpose = DocumentFileDialog::Purpose;

constexpr DialogPurpose everyPurpose[] = {DialogPurpose::open, DialogPurpose::save, DialogPurpose::moveTo,
                                          DialogPurpose::exportTo, DialogPurpose::picture};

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

// What the user sees of the dialog and acts on next: the folder shown, the entry picked, the field, the keys and the
// main button.
struct Looks {
    QString folder;
    QStringList selected;
    QString current;
    QString typed;
    int cursor = 0;
    QString typedSelection;
    QString keys;
    bool mainEnabled = false;
    QString mainWord;

    friend bool operator==(const Looks &, const Looks &) = default;
    friend std::ostream &operator<<(std::ostream &out, const Looks &looks) {
        return out << "folder " << looks.folder.toStdString() << ", selected " << looks.selected.join(',').toStdString()
                   << ", current " << looks.current.toStdString() << ", field “" << looks.typed.toStdString() << "” at "
                   << looks.cursor << " selecting “" << looks.typedSelection.toStdString() << "”, keys in "
                   << looks.keys.toStdString() << ", button " << looks.mainWord.toStdString()
                   << (looks.mainEnabled ? " on" : " off");
    }
};

// A folder holding the folders "Alpha", "Beta" and "Gamma-old", a picture and the document's own bundle "Start.icon";
// the dialog shown on it, every choice it makes recorded, as the caller would act on it. The user's clicks and keys
// reach the dialog's window as the system gives them, so that a pop-up open takes them.
class NewFolderTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char *folder : {"Alpha", "Beta", "Gamma-old", "Start.icon/Assets"})
            ASSERT_TRUE(QDir(m_folder.path()).mkpath(QString::fromUtf8(folder)));
        for (const char *file : {"Start.icon/icon.json", "photo.png"}) {
            QFile made(path(file));
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        }
        DocumentFileDialog::answerWaitMs = 300;
    }
    void TearDown() override { DocumentFileDialog::answerWaitMs = m_previousWait; }

    QString path(const QString &name = {}) const { return QDir::cleanPath(m_folder.filePath(name)); }

    std::unique_ptr<DocumentFileDialog> shown(DialogPurpose purpose, const QString &folder = {}) {
        auto dialog =
            std::make_unique<DocumentFileDialog>(nullptr, purpose, folder.isEmpty() ? m_folder.path() : folder);
        if (purpose == DialogPurpose::save)
            dialog->proposeName(QStringLiteral("Start.icon"));
        m_chosen.clear();
        dialog->setCheck([this](QWidget *, const QString &chosen, const std::optional<Volume> &) {
            m_chosen.append(chosen);
            return true;
        });
        dialog->open();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        // What its showing left to do is done: the dialog is as the user first sees it.
        QCoreApplication::sendPostedEvents();
        return dialog;
    }

    static QAbstractItemView *view(DocumentFileDialog &dialog) {
        return dialog.findChild<QAbstractItemView *>(
            dialog.viewMode() == DocumentFileDialog::ViewMode::list ? "listView" : "treeView");
    }
    static FolderModel *model(DocumentFileDialog &dialog) { return dialog.findChild<FolderModel *>("folderModel"); }
    static QLineEdit *field(DocumentFileDialog &dialog) { return dialog.findChild<QLineEdit *>("fileNameEdit"); }
    static QPushButton *mainButton(DocumentFileDialog &dialog) {
        auto *buttons = dialog.findChild<QDialogButtonBox *>("buttonBox");
        QPushButton *save = buttons->button(QDialogButtonBox::Save);
        return save ? save : buttons->button(QDialogButtonBox::Open);
    }
    static QPushButton *cancelButton(DocumentFileDialog &dialog) {
        return dialog.findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Cancel);
    }
    // New Folder's question, while it is shown.
    static QDialog *question(DocumentFileDialog &dialog) {
        auto *popup = dialog.findChild<QDialog *>("newFolderPopup");
        return popup && popup->isVisible() ? popup : nullptr;
    }
    static QString typedName(QDialog &popup) { return popup.findChild<QLineEdit *>("newFolderName")->text(); }
    static QString reason(QDialog &popup) { return popup.findChild<QLabel *>("newFolderReason")->text(); }
    static QPushButton *createButton(QDialog &popup) { return popup.findChild<QPushButton *>("createFolderButton"); }

    static Looks looks(DocumentFileDialog &dialog) {
        Looks seen;
        seen.folder = dialog.directory().absolutePath();
        QItemSelectionModel *selection = view(dialog)->selectionModel();
        for (const QModelIndex &selected : selection->selectedRows())
            seen.selected.append(selected.data(Qt::EditRole).toString());
        seen.current = selection->currentIndex().data(Qt::EditRole).toString();
        seen.typed = field(dialog)->text();
        seen.cursor = field(dialog)->cursorPosition();
        seen.typedSelection = field(dialog)->selectedText();
        seen.keys = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
        seen.mainEnabled = mainButton(dialog)->isEnabled();
        seen.mainWord = mainButton(dialog)->text();
        return seen;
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

    // The point of the widget in the dialog's window, where the pointer is put.
    static QPoint at(DocumentFileDialog &dialog, QWidget *widget, QPoint point = {}) {
        return widget->mapTo(&dialog, point.isNull() ? widget->rect().center() : point);
    }
    static QPoint atRow(DocumentFileDialog &dialog, const QString &name) {
        QAbstractItemView *shown = view(dialog);
        const QModelIndex entry = row(dialog, name);
        shown->scrollTo(entry);
        return at(dialog, shown->viewport(), shown->visualRect(entry).center());
    }
    static void click(DocumentFileDialog &dialog, QPoint point) {
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, point);
    }
    static void doubleClick(DocumentFileDialog &dialog, QPoint point) {
        QTest::mouseDClick(dialog.windowHandle(), Qt::LeftButton, {}, point);
    }
    static void press(DocumentFileDialog &dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(dialog.windowHandle(), key, modifiers);
    }
    // Typed a key at a time into whatever takes the window's keys.
    static void type(DocumentFileDialog &dialog, const QString &text) {
        for (const QChar letter : text)
            QTest::keyClick(dialog.windowHandle(), letter.toLatin1());
    }

    // New Folder clicked: its question, once it shows.
    static QPointer<QDialog> askNewFolder(DocumentFileDialog &dialog) {
        click(dialog, at(dialog, dialog.findChild<QToolButton *>("newFolderButton")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return question(dialog) != nullptr; }));
        return question(dialog);
    }
    // The name typed over the one proposed.
    static void name(DocumentFileDialog &dialog, const QString &name) {
        press(dialog, Qt::Key_A, Qt::ControlModifier);
        press(dialog, Qt::Key_Backspace);
        type(dialog, name);
    }

    // Whether nothing was made there, once the dialog's disk work has had time to make it.
    static bool notMade(const QString &entry) {
        QTest::qWait(200);
        return !QFileInfo::exists(entry);
    }

    QTemporaryDir m_folder;
    QStringList m_chosen;
    const int m_previousWait = DocumentFileDialog::answerWaitMs;
};

} // namespace

// While New Folder asks for a name, nothing in the dialog moves, is selected or lights up; a click outside the question
// (on the main button, Cancel, a row, or a double click on a folder) only closes it: no folder is made, and the dialog
// is as it was before New Folder, so that the main button then chooses what it would have chosen.
TEST_F(NewFolderTest, AClickOutsideTheQuestionOnlyClosesIt) {
    enum class Outside { mainButton, cancel, row, doubleClickOnFolder };
    for (const DialogPurpose purpose : everyPurpose) {
        for (const Outside outside :
             {Outside::mainButton, Outside::cancel, Outside::row, Outside::doubleClickOnFolder}) {
            for (const bool picked : {false, true}) {
                SCOPED_TRACE(std::string(purposeName(purpose)) + ", outside " + std::to_string(int(outside)) +
                             (picked ? ", Beta picked" : ""));
                auto dialog = shown(purpose);
                row(*dialog, QStringLiteral("Gamma-old"));
                if (picked)
                    click(*dialog, atRow(*dialog, QStringLiteral("Beta")));
                const Looks before = looks(*dialog);

                const QPointer<QDialog> popup = askNewFolder(*dialog);
                ASSERT_TRUE(popup);
                name(*dialog, QStringLiteral("Zeta"));
                EXPECT_EQ(typedName(*popup), "Zeta");
                EXPECT_EQ(looks(*dialog), before);

                switch (outside) {
                case Outside::mainButton:
                    click(*dialog, at(*dialog, mainButton(*dialog)));
                    break;
                case Outside::cancel:
                    click(*dialog, at(*dialog, cancelButton(*dialog)));
                    break;
                case Outside::row:
                    click(*dialog, atRow(*dialog, QStringLiteral("Alpha")));
                    break;
                case Outside::doubleClickOnFolder:
                    doubleClick(*dialog, atRow(*dialog, QStringLiteral("Alpha")));
                    break;
                }
                ASSERT_TRUE(QTest::qWaitFor([&] { return !question(*dialog); }));
                QTest::qWait(50);
                EXPECT_TRUE(dialog->isVisible());
                EXPECT_EQ(m_chosen, QStringList());
                EXPECT_EQ(looks(*dialog), before);
                EXPECT_EQ(QApplication::focusWidget(), dialog->focusWidget());
                EXPECT_TRUE(notMade(path("Zeta")));
                EXPECT_EQ(dialog->findChildren<QMessageBox *>(), QList<QMessageBox *>());

                // The main button chooses what was picked or typed before, never the folder not made.
                if (before.mainEnabled)
                    click(*dialog, at(*dialog, mainButton(*dialog)));
                QTest::qWait(50);
                EXPECT_FALSE(m_chosen.contains(path("Zeta")));
                EXPECT_NE(dialog->directory().absolutePath(), path("Zeta"));
            }
        }
    }
}

// A name that can't be made is said under the field as it is typed, in words, and Create is off: Return then does
// nothing. A reader hears the question, its field and the reason. Escape then leaves the dialog as it was.
TEST_F(NewFolderTest, ANameThatCantBeMadeIsSaidAsItIsTypedAndReturnDoesNothing) {
    const struct {
        const char *typed;
        const char *reason;
        bool makes;
    } names[] = {
        {"", "A folder needs a name.", false},
        {"Alpha", "A folder named “Alpha” is already here.", false},
        // Left out of the folders-only listings, still there.
        {"Start.icon", "A folder named “Start.icon” is already here.", false},
        {"photo.png", "Something named “photo.png” is already here.", false},
        {"a/b", "A folder's name can't hold “/”.", false},
        {".", "“.” can't be a folder's name.", false},
        {"..", "“..” can't be a folder's name.", false},
        {"New.icon", "A folder named “New.icon” would be taken for an icon.", false},
        {".cache", "A name starting with “.” makes a hidden folder.", true},
        {"Zeta", "", true},
    };
    for (const DialogPurpose purpose : everyPurpose) {
        SCOPED_TRACE(purposeName(purpose));
        auto dialog = shown(purpose);
        row(*dialog, QStringLiteral("Gamma-old"));
        const Looks before = looks(*dialog);
        const QPointer<QDialog> popup = askNewFolder(*dialog);
        ASSERT_TRUE(popup);
        EXPECT_EQ(typedName(*popup), "New Folder");
        EXPECT_EQ(QApplication::focusWidget(), popup->findChild<QLineEdit *>("newFolderName"));
        EXPECT_EQ(popup->findChild<QLineEdit *>("newFolderName")->selectedText(), "New Folder");

        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(popup.data());
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->role(), QAccessible::Dialog);
        EXPECT_EQ(reader->text(QAccessible::Name), "New Folder");
        QAccessibleInterface *nameField =
            QAccessible::queryAccessibleInterface(popup->findChild<QLineEdit *>("newFolderName"));
        EXPECT_EQ(nameField->text(QAccessible::Name), "Folder name");

        for (const auto &n : names) {
            SCOPED_TRACE(n.typed);
            name(*dialog, QString::fromUtf8(n.typed));
            EXPECT_EQ(reason(*popup), QString::fromUtf8(n.reason));
            EXPECT_EQ(nameField->text(QAccessible::Description), QString::fromUtf8(n.reason));
            EXPECT_EQ(createButton(*popup)->isEnabled(), n.makes);
            if (n.makes)
                continue;
            press(*dialog, Qt::Key_Return);
            QTest::qWait(50);
            ASSERT_TRUE(question(*dialog));
            EXPECT_EQ(typedName(*popup), QString::fromUtf8(n.typed));
        }
        press(*dialog, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !popup; }));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(looks(*dialog), before);
        EXPECT_EQ(m_chosen, QStringList());
        EXPECT_TRUE(notMade(path("a")));
        EXPECT_EQ(QDir(path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList({"Alpha", "Beta", "Gamma-old", "photo.png", "Start.icon"}));
    }
}

// Cancel, Escape, or the dialog's own keys (Ctrl+L, Alt+Up) while New Folder asks for a name leave the dialog as it
// was before: the same folder, entry picked, field text and keys.
TEST_F(NewFolderTest, CancelEscapeOrTheDialogsKeysLeaveTheDialogAsItWas) {
    enum class End { cancel, escape, ctrlLThenEscape, altUpThenCancel };
    // The list taking the keys with no row current: Return there chooses the folder shown, never a row the list made
    // current as the keys came back to it.
    enum class Before { typing, rowPicked, listWithNoRow };
    for (const DialogPurpose purpose : everyPurpose) {
        for (const End end : {End::cancel, End::escape, End::ctrlLThenEscape, End::altUpThenCancel}) {
            for (const Before state : {Before::typing, Before::rowPicked, Before::listWithNoRow}) {
                SCOPED_TRACE(std::string(purposeName(purpose)) + ", end " + std::to_string(int(end)) + ", before " +
                             std::to_string(int(state)));
                auto dialog = shown(purpose);
                row(*dialog, QStringLiteral("Gamma-old"));
                switch (state) {
                case Before::typing:
                    field(*dialog)->setFocus();
                    field(*dialog)->selectAll();
                    type(*dialog, QStringLiteral("Zz"));
                    press(*dialog, Qt::Key_Left);
                    break;
                case Before::rowPicked:
                    click(*dialog, atRow(*dialog, QStringLiteral("Beta")));
                    break;
                case Before::listWithNoRow: {
                    QWidget *rows = view(*dialog)->viewport();
                    click(*dialog, at(*dialog, rows, QPoint(rows->width() / 2, rows->height() - 4)));
                    ASSERT_EQ(dialog->focusWidget(), view(*dialog));
                    ASSERT_FALSE(view(*dialog)->currentIndex().isValid());
                    break;
                }
                }
                const Looks before = looks(*dialog);

                const QPointer<QDialog> popup = askNewFolder(*dialog);
                ASSERT_TRUE(popup);
                name(*dialog, QStringLiteral("Zeta"));
                if (end == End::ctrlLThenEscape)
                    press(*dialog, Qt::Key_L, Qt::ControlModifier);
                if (end == End::altUpThenCancel)
                    press(*dialog, Qt::Key_Up, Qt::AltModifier);
                EXPECT_EQ(looks(*dialog), before);
                if (end == End::cancel || end == End::altUpThenCancel)
                    QTest::mouseClick(popup->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel),
                                      Qt::LeftButton);
                else
                    press(*dialog, Qt::Key_Escape);
                ASSERT_TRUE(QTest::qWaitFor([&] { return !popup; }));
                EXPECT_TRUE(dialog->isVisible());
                EXPECT_EQ(looks(*dialog), before);
                EXPECT_EQ(QApplication::focusWidget(), dialog->focusWidget());
                EXPECT_EQ(m_chosen, QStringList());
                EXPECT_TRUE(notMade(path("Zeta")));

                // Return then does what it did before New Folder, and nothing with the name given up.
                press(*dialog, Qt::Key_Return);
                QTest::qWait(50);
                EXPECT_FALSE(m_chosen.contains(path("Zeta")));
                EXPECT_FALSE(QFileInfo::exists(path("Zeta")));
            }
        }
    }
}

namespace {

// A folder of 20,000 folders, made once: listing it takes a while, as a large folder or a slow share does.
class LargeFolderTest : public NewFolderTest {
protected:
    static void SetUpTestSuite() {
        s_large = std::make_unique<QTemporaryDir>();
        QDir large(s_large->path());
        for (int index = 0; index < 20000; ++index)
            ASSERT_TRUE(large.mkdir(QStringLiteral("Entry %1").arg(index, 5, 10, QLatin1Char('0'))));
    }
    static void TearDownTestSuite() { s_large.reset(); }

    static QString largePath(const QString &name = {}) {
        return QDir::cleanPath(s_large->path() + QLatin1Char('/') + name);
    }

    static std::unique_ptr<QTemporaryDir> s_large;
};

std::unique_ptr<QTemporaryDir> LargeFolderTest::s_large;

} // namespace

// Create, Return, or Return twice at once makes the folder and goes into it, whether its folder was listed or is still
// being listed: nothing in it selected, nothing chosen, Save As still proposing the document's name. The main button
// then acts on the new folder as on any folder shown.
TEST_F(LargeFolderTest, CreateMakesTheFolderAndGoesIntoIt) {
    enum class How { create, returnKey, returnTwice };
    for (const DialogPurpose purpose : everyPurpose) {
        for (const bool large : {false, true}) {
            for (const How how : {How::create, How::returnKey, How::returnTwice}) {
                if (large && how != How::returnTwice)
                    continue;
                const QString folder = large ? largePath() : path();
                const QString made = QStringLiteral("Zeta %1 %2").arg(int(purpose)).arg(int(how));
                const QString madePath = QDir::cleanPath(folder + QLatin1Char('/') + made);
                SCOPED_TRACE(std::string(purposeName(purpose)) + (large ? ", still listing" : "") + ", how " +
                             std::to_string(int(how)));
                auto dialog = shown(purpose);
                row(*dialog, QStringLiteral("Gamma-old"));
                if (large) {
                    // As a place is clicked: New Folder at once, the listing still coming.
                    dialog->setDirectory(folder);
                    ASSERT_EQ(dialog->directory().absolutePath(), folder);
                    ASSERT_FALSE(model(*dialog)->isListed());
                }
                const QPointer<QDialog> popup = askNewFolder(*dialog);
                ASSERT_TRUE(popup);
                name(*dialog, made);
                if (how == How::create) {
                    QTest::mouseClick(createButton(*popup), Qt::LeftButton);
                } else {
                    press(*dialog, Qt::Key_Return);
                    if (how == How::returnTwice)
                        press(*dialog, Qt::Key_Return);
                }
                ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->directory().absolutePath() == madePath; }, 20000));
                EXPECT_TRUE(QFileInfo(madePath).isDir());
                EXPECT_TRUE(QTest::qWaitFor([&] { return !popup; }));
                const QString target = purpose == DialogPurpose::save ? madePath + "/Start.icon" : madePath;
                if (how == How::returnTwice && !m_chosen.isEmpty()) {
                    // The second Return came once the new folder was shown, and acted on it.
                    EXPECT_TRUE(choosesFolder(purpose) || purpose == DialogPurpose::save);
                    EXPECT_EQ(m_chosen, QStringList{target});
                    dialog.reset();
                    ASSERT_TRUE(QDir(folder).rmdir(made));
                    continue;
                }
                EXPECT_TRUE(dialog->isVisible());
                EXPECT_EQ(m_chosen, QStringList());
                EXPECT_EQ(view(*dialog)->selectionModel()->selectedRows(), QModelIndexList());
                EXPECT_EQ(field(*dialog)->text(), purpose == DialogPurpose::save ? "Start.icon" : "");
                EXPECT_EQ(dialog->findChildren<QMessageBox *>(), QList<QMessageBox *>());
                if (purpose == DialogPurpose::save) {
                    EXPECT_EQ(mainButton(*dialog)->text(), "&Save");
                }

                // The main button acts on the folder shown.
                click(*dialog, at(*dialog, mainButton(*dialog)));
                QTest::qWait(50);
                EXPECT_EQ(m_chosen, choosesFolder(purpose) || purpose == DialogPurpose::save ? QStringList{target}
                                                                                             : QStringList());
                dialog.reset();
                ASSERT_TRUE(QDir(folder).rmdir(made));
            }
        }
    }
}

// A disk that does not answer as the folder is made is said in the question, which keeps the name, Create off, until
// the disk answers (the dialog then goes into the folder made) or the user gives up (nothing is made, the dialog is as
// it was).
TEST_F(NewFolderTest, ADiskThatDoesNotAnswerIsSaidInTheQuestionWhichKeepsTheName) {
    for (const DialogPurpose purpose : everyPurpose) {
        for (const bool answers : {true, false}) {
            SCOPED_TRACE(std::string(purposeName(purpose)) + (answers ? ", answers" : ", given up"));
            auto dialog = shown(purpose);
            row(*dialog, QStringLiteral("Gamma-old"));
            const Looks before = looks(*dialog);
            const QPointer<QDialog> popup = askNewFolder(*dialog);
            ASSERT_TRUE(popup);
            name(*dialog, QStringLiteral("Zeta"));
            {
                StuckDiskWork silent(path());
                press(*dialog, Qt::Key_Return);
                ASSERT_TRUE(silent.waitsFor(1));
                ASSERT_TRUE(QTest::qWaitFor([&] { return reason(*popup).endsWith("is not answering."); }));
                EXPECT_TRUE(question(*dialog));
                EXPECT_EQ(typedName(*popup), "Zeta");
                EXPECT_FALSE(createButton(*popup)->isEnabled());
                EXPECT_EQ(looks(*dialog), before);
                if (answers) {
                    silent.answerAgain();
                    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->directory().absolutePath() == path("Zeta"); }));
                    EXPECT_TRUE(QFileInfo(path("Zeta")).isDir());
                    EXPECT_FALSE(popup);
                } else {
                    press(*dialog, Qt::Key_Escape);
                    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup; }));
                    silent.answerAgain();
                    EXPECT_TRUE(notMade(path("Zeta")));
                    EXPECT_EQ(looks(*dialog), before);
                }
            }
            EXPECT_EQ(m_chosen, QStringList());
            EXPECT_TRUE(dialog->isVisible());
            dialog.reset();
            QDir(path()).rmdir("Zeta");
        }
    }
}

// A name the listing did not know of but the disk refuses (made there since, too long, or its folder gone) is said in
// the question in words, which keeps the name to be changed; nothing is chosen and the dialog stays where it was.
TEST_F(NewFolderTest, ANameTheDiskRefusesIsSaidInTheQuestionWhichKeepsTheName) {
    enum class Refusal { madeSince, tooLong, folderGone };
    for (const DialogPurpose purpose : everyPurpose) {
        for (const Refusal refusal : {Refusal::madeSince, Refusal::tooLong, Refusal::folderGone}) {
            SCOPED_TRACE(std::string(purposeName(purpose)) + ", refusal " + std::to_string(int(refusal)));
            ASSERT_TRUE(QDir(path()).mkpath("Going"));
            const QString folder = refusal == Refusal::folderGone ? path("Going") : path();
            auto dialog = shown(purpose, folder);
            ASSERT_TRUE(QTest::qWaitFor([&] { return model(*dialog)->isListed(); }));
            const Looks before = looks(*dialog);
            const QPointer<QDialog> popup = askNewFolder(*dialog);
            ASSERT_TRUE(popup);
            const QString wanted = refusal == Refusal::tooLong ? QString(300, QLatin1Char('x')) : "Late";
            name(*dialog, wanted);
            QString said;
            switch (refusal) {
            case Refusal::madeSince:
                ASSERT_TRUE(QDir(path()).mkdir("Late"));
                said = "“Late” is already here.";
                break;
            case Refusal::tooLong:
                said = "The name is too long for this disk.";
                break;
            case Refusal::folderGone:
                ASSERT_TRUE(QDir(path()).rmdir("Going"));
                said = "The folder “Late” could not be made: No such file or directory";
                break;
            }
            press(*dialog, Qt::Key_Return);
            ASSERT_TRUE(QTest::qWaitFor([&] { return reason(*popup) == said; })) << reason(*popup).toStdString();
            EXPECT_EQ(typedName(*popup), wanted);
            EXPECT_TRUE(createButton(*popup)->isEnabled());
            EXPECT_EQ(looks(*dialog), before);
            EXPECT_EQ(dialog->findChildren<QMessageBox *>(), QList<QMessageBox *>());
            // Another name is taken.
            name(*dialog, QStringLiteral("Other"));
            EXPECT_EQ(reason(*popup), "");
            press(*dialog, Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !popup; }));
            EXPECT_EQ(looks(*dialog), before);
            EXPECT_EQ(m_chosen, QStringList());
            dialog.reset();
            QDir(path()).rmdir("Late");
            QDir(path()).rmdir("Going");
        }
    }
}

// A note that a disk is not answering, as it comes and as it goes, moves nothing the user may click: the folders, the
// places, the field and the buttons stay where they were.
TEST_F(NewFolderTest, ANoteThatComesMovesNothingThatCanBeClicked) {
    ASSERT_TRUE(QDir(path()).mkpath("NAS/Share"));
    for (const DialogPurpose purpose : everyPurpose) {
        SCOPED_TRACE(purposeName(purpose));
        std::optional<StuckDisk> nas(std::in_place, path("NAS"));
        auto dialog = shown(purpose);
        row(*dialog, QStringLiteral("NAS"));
        QWidget *clickable[] = {view(*dialog), dialog->findChild<QListWidget *>("places"), field(*dialog),
                                mainButton(*dialog), cancelButton(*dialog)};
        const auto places = [&] {
            QStringList found;
            for (QWidget *widget : clickable) {
                const QPoint corner = widget->mapTo(dialog.get(), QPoint(0, 0));
                found.append(QStringLiteral("%1 at %2,%3, %4×%5")
                                 .arg(widget->objectName())
                                 .arg(corner.x())
                                 .arg(corner.y())
                                 .arg(widget->width())
                                 .arg(widget->height()));
            }
            return found;
        };
        const QStringList before = places();
        doubleClick(*dialog, atRow(*dialog, QStringLiteral("NAS")));
        // The line that says so, wherever it stands.
        QLabel *note = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QLabel *label : dialog->findChildren<QLabel *>())
                if (label->isVisible() && label->text() == "“NAS” is not answering.")
                    note = label;
            return note != nullptr;
        }));
        QTest::qWait(50);
        EXPECT_EQ(places(), before);
        nas.reset();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !note->isVisible() || note->text().isEmpty(); }));
        QTest::qWait(50);
        EXPECT_EQ(places(), before);
    }
}
