/*
 * Drives the dialog that opens, saves and picks folders for icon bundles, working on a real
 * temporary folder that is filled anew for each test. Names live in three forms here: raw bytes on
 * disk, a QString path that FileName converts to and from those bytes, and the shown text, where a
 * byte that is not UTF-8 appears as U+FFFD. Tests pick rows by the shown text, accept or send
 * keys, then compare result, chosenPath and folder, going back to bytes where the name needs it.
 * Calls that block in an event loop of their own are answered by a timer started beforehand.
 */
#include "App/Shell/BundleBrowser.h"
#include "App/Shell/QtDocumentDialogs.h"
#include "Platform/FileName.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace vorla;

namespace {

// A folder of bundles and folders, some named with bytes that are not UTF-8, and entries the dialog leaves out.
class BundleBrowserTest : public testing::Test {
protected:
    // mkdir takes the bytes as they are, which names such as “caf\xe9.icon” need. The outer
    // folders come first, since Inner.icon and icon.json are created inside them.
    void SetUp() override {
        for (const QByteArray &name : {QByteArray("Health.icon"), QByteArray("caf\xe9.icon"),
                                       QByteArray("Plain folder"), QByteArray("v\xff folder"), QByteArray(".hidden")})
            ASSERT_EQ(::mkdir(native(name).constData(), 0755), 0);
        ASSERT_EQ(::mkdir(native("Plain folder/Inner.icon").constData(), 0755), 0);
        QFile file(QString::fromUtf8(native("notes.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QFile json(QString::fromUtf8(native("Health.icon/icon.json")));
        ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    }

    QByteArray native(const QByteArray &name) const { return QFile::encodeName(m_folder.path()) + '/' + name; }
    // Plain UTF-8 decoding would turn the byte E9 into U+FFFD and lose it. FileName::encode is the
    // way back that the tests use to compare with native().
    QString path(const QByteArray &name) const { return FileName::decode(native(name)); }

    // Names come in row order, so comparing with a list checks the sorting as well.
    static QStringList shown(const BundleBrowser &browser) {
        QStringList names;
        auto *entries = browser.findChild<QTreeWidget *>();
        for (int row = 0; row < entries->topLevelItemCount(); ++row)
            names.append(entries->topLevelItem(row)->text(0));
        return names;
    }

    // Makes the row current without entering or choosing it. The name has to match exactly one
    // row; otherwise the assertion ends this helper alone and the calling test runs on, already
    // failed.
    static void select(BundleBrowser &browser, const QString &shownName) {
        auto *entries = browser.findChild<QTreeWidget *>();
        const QList<QTreeWidgetItem *> found = entries->findItems(shownName, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << shownName.toStdString();
        entries->setCurrentItem(found.first());
    }

    QTemporaryDir m_folder;
};

} // namespace

// Qt's own file dialog leaves out a name that is not UTF-8: the bundle could not be chosen at all.
TEST_F(BundleBrowserTest, OpenListsAndChoosesABundleWhoseNameIsNotUtf8) {
    QString title;
    bool found = false;
    // Answered from the dialog's own event loop once it shows, as the user would: the row is looked for among what
    // any of its views shows.
    QTimer answer;
    // With an interval of zero it fires whenever the event loop is idle, and so keeps trying until
    // the dialog is up. It is started before chooseBundleToOpen, which does not return until the
    // dialog has been answered.
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before anything is clicked, so that the answer is given once.
        answer.stop();
        title = dialog->windowTitle();
        for (auto *view : dialog->findChildren<QAbstractItemView *>()) {
            // A header is an item view too and would be searched like the list it belongs to, but
            // choosing in it selects no row.
            if (qobject_cast<QHeaderView *>(view))
                continue;
            const QModelIndexList rows =
                view->model()->match(view->model()->index(0, 0, view->rootIndex()), Qt::DisplayRole,
                                     QStringLiteral("caf\uFFFD.icon"), 1, Qt::MatchExactly);
            if (!rows.isEmpty()) {
                found = true;
                view->setCurrentIndex(rows.first());
            }
        }
        // When the row or the buttons are missing, the dialog is rejected, so the test fails at
        // the assertions below instead of hanging in the dialog's loop.
        if (auto *buttons = dialog->findChild<QDialogButtonBox *>(); found && buttons)
            buttons->button(QDialogButtonBox::Open)->click();
        else
            dialog->reject();
    });
    answer.start();
    QtDocumentDialogs dialogs;
    const std::optional<QString> chosen = dialogs.chooseBundleToOpen(nullptr, m_folder.path());
    EXPECT_EQ(title, "Open");
    ASSERT_TRUE(found);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(FileName::encode(*chosen), native("caf\xe9.icon"));
}

TEST_F(BundleBrowserTest, ShowsFoldersAndBundlesInNameOrderAndNothingElse) {
    BundleBrowser browser(nullptr, BundleBrowser::Purpose::open, m_folder.path());
    // The order ignores case: “caf” comes before “Health”, although a capital H sorts before a
    // small c by code. The file notes.txt and the folder .hidden are left out.
    EXPECT_EQ(shown(browser), QStringList({"caf\uFFFD.icon", "Health.icon", "Plain folder", "v\uFFFD folder"}));
    EXPECT_EQ(browser.findChild<QLineEdit *>()->text(), m_folder.path());
}

TEST_F(BundleBrowserTest, FoldersAreEnteredAndBundlesChosenByKeyboard) {
    BundleBrowser browser(nullptr, BundleBrowser::Purpose::open, m_folder.path());
    auto *entries = browser.findChild<QTreeWidget *>();

    // Return on a folder steps into it; Backspace comes back to it, selected.
    select(browser, QStringLiteral("v\uFFFD folder"));
    browser.accept();
    EXPECT_EQ(FileName::encode(browser.folder()), native("v\xff folder"));
    // Rejected is also the result a QDialog starts with, so here it means that the dialog has not
    // been accepted.
    EXPECT_EQ(browser.result(), QDialog::Rejected);
    QTest::keyClick(entries, Qt::Key_Backspace);
    EXPECT_EQ(browser.folder(), m_folder.path());
    // Fatal, because the next line dereferences the current item.
    ASSERT_TRUE(entries->currentItem());
    EXPECT_EQ(entries->currentItem()->text(0), QStringLiteral("v\uFFFD folder"));

    // A bundle inside a folder is chosen, not entered.
    select(browser, QStringLiteral("Plain folder"));
    browser.accept();
    select(browser, QStringLiteral("Inner.icon"));
    browser.accept();
    EXPECT_EQ(browser.result(), QDialog::Accepted);
    EXPECT_EQ(browser.chosenPath(), path("Plain folder/Inner.icon"));
}

TEST_F(BundleBrowserTest, ThePathTypedInTheLocationFieldIsOpened) {
    // Relative paths start from the folder shown. A path to something inside a bundle, such as
    // Health.icon/icon.json, chooses the bundle around it, while a folder is entered and leaves
    // the dialog open.
    const struct {
        const char *typed;
        QString chosen; // empty: the dialog stays open
        QString folder; // the folder shown afterwards
        const char *problem;
    } cases[] = {
        {"Health.icon", path("Health.icon"), {}, ""},
        {"Health.icon/icon.json", path("Health.icon"), {}, ""},
        {"Plain folder", {}, path("Plain folder"), ""},
        {"Missing.icon", {}, {}, "There is nothing named “Missing.icon” there."},
        {"notes.txt", {}, {}, "“notes.txt” is not an icon or a folder."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        BundleBrowser browser(nullptr, BundleBrowser::Purpose::open, m_folder.path());
        auto *location = browser.findChild<QLineEdit *>();
        location->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(location, Qt::Key_Return);
        EXPECT_EQ(browser.result(), c.chosen.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(browser.chosenPath(), c.chosen);
        EXPECT_EQ(browser.folder(), c.folder.isEmpty() ? m_folder.path() : c.folder);
        const QLabel *problem = nullptr;
        // The dialog is never shown here, so isVisible() would be false for each label. isHidden()
        // tells just whether a label was hidden explicitly, which works without a window. Where no
        // problem is expected, a label that is not hidden must be empty.
        for (auto *label : browser.findChildren<QLabel *>())
            if (!label->isHidden())
                problem = label;
        EXPECT_EQ(problem ? problem->text() : QString(), QString::fromUtf8(c.problem));
    }
}

TEST_F(BundleBrowserTest, AFolderThatCannotBeReadIsNotEnteredAndSaysWhy) {
    // Permissions do not hold root back, so the folder made below would be readable and there
    // would be nothing to test.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    // Mode 0 takes away read and search permission, even from the owner.
    ASSERT_EQ(::mkdir(native("Locked").constData(), 0), 0);
    BundleBrowser browser(nullptr, BundleBrowser::Purpose::open, m_folder.path());
    select(browser, QStringLiteral("Locked"));
    browser.accept();
    // A failed step must leave the dialog in the folder it was showing.
    EXPECT_EQ(browser.folder(), m_folder.path());
    bool told = false;
    for (auto *label : browser.findChildren<QLabel *>())
        told |= !label->isHidden() && label->text() == "The folder “Locked” can't be read: Permission denied";
    EXPECT_TRUE(told);
}

TEST_F(BundleBrowserTest, EachPurposeHasItsTitleButtonAndEntries) {
    const struct {
        BundleBrowser::Purpose purpose;
        const char *title;
        const char *button;
        QStringList entries;
    } cases[] = {
        {BundleBrowser::Purpose::open,
         "Open",
         "Open",
         {"caf\uFFFD.icon", "Health.icon", "Plain folder", "v\uFFFD folder"}},
        {BundleBrowser::Purpose::save,
         "Save As",
         "Save",
         {"caf\uFFFD.icon", "Health.icon", "Plain folder", "v\uFFFD folder"}},
        // A bundle is no folder to move another into.
        {BundleBrowser::Purpose::chooseFolder, "Move To", "Choose", {"Plain folder", "v\uFFFD folder"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // The same suggested name is passed for each purpose, and it must not change the title,
        // the buttons or the rows.
        BundleBrowser browser(nullptr, c.purpose, m_folder.path(), QStringLiteral("Health.icon"));
        browser.show();
        EXPECT_EQ(browser.windowTitle(), c.title);
        const QList<QAbstractButton *> accepting = browser.findChild<QDialogButtonBox *>()->buttons();
        QStringList texts;
        // Only the accepting button is compared, so a button with another role does not matter.
        // The “&” that marks a mnemonic is removed, which makes “&Open” and “Open” equal.
        for (QAbstractButton *button : accepting)
            if (browser.findChild<QDialogButtonBox *>()->buttonRole(button) == QDialogButtonBox::AcceptRole)
                texts.append(button->text().remove(QLatin1Char('&')));
        EXPECT_EQ(texts, QStringList{c.button});
        EXPECT_EQ(shown(browser), c.entries);
    }
}

// Answers the next question the dialog asks, from its own event loop, and records it.
class QuestionAnswer {
public:
    // Has to exist before the key press that brings up the question, because the question blocks
    // there until it is answered. The timer goes on firing, so a second question would be answered
    // and recorded too. The standard button given must be one that the box offers, as button()
    // returns null for others.
    explicit QuestionAnswer(QMessageBox::StandardButton answer) {
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            m_asked.append(box->text());
            box->button(answer)->click();
        });
        m_timer.start(0);
    }
    const QStringList &asked() const { return m_asked; }

private:
    QTimer m_timer;
    QStringList m_asked;
};

TEST_F(BundleBrowserTest, SavingNamesABundleStepsIntoAFolderAndAsksBeforeReplacing) {
    const struct {
        const char *typed;
        // Matters just where a question comes up. In the rows that expect none, Cancel would turn
        // down a stray question, and its recorded text would fail the test.
        QMessageBox::StandardButton answer;
        QString chosen; // empty: the dialog stays open
        QString folder; // the folder shown afterwards, when it changed
        const char *question;
    } cases[] = {
        {"New", QMessageBox::Cancel, path("New.icon"), {}, ""},
        {"New.icon", QMessageBox::Cancel, path("New.icon"), {}, ""},
        {"Plain folder/Other", QMessageBox::Cancel, path("Plain folder/Other.icon"), {}, ""},
        {"Plain folder", QMessageBox::Cancel, {}, path("Plain folder"), ""},
        {"Health", QMessageBox::Cancel, {}, {}, "“Health.icon” already exists. Do you want to replace it?"},
        {"Health.icon",
         QMessageBox::Yes,
         path("Health.icon"),
         {},
         "“Health.icon” already exists. Do you want to replace it?"},
    };
    // “New” and “New.icon” both give New.icon, so the suffix is added only when it is missing.
    // “Health” is completed in the same way before the check for an existing bundle, which is why
    // its question names Health.icon. Refusing to replace keeps the dialog open with nothing
    // chosen.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        BundleBrowser browser(nullptr, BundleBrowser::Purpose::save, m_folder.path(), QStringLiteral("Untitled.icon"));
        // Return reaches the Save button only in a dialog on screen.
        browser.show();
        QLineEdit *name = nullptr;
        // Found by its accessible name, since the first QLineEdit in the dialog may be the
        // location field.
        for (auto *field : browser.findChildren<QLineEdit *>())
            if (field->accessibleName() == "Name")
                name = field;
        ASSERT_TRUE(name);
        name->setText(QString::fromUtf8(c.typed));
        QuestionAnswer answer(c.answer);
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_EQ(answer.asked(), c.question[0] ? QStringList{QString::fromUtf8(c.question)} : QStringList());
        EXPECT_EQ(browser.result(), c.chosen.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(browser.chosenPath(), c.chosen);
        EXPECT_EQ(browser.folder(), c.folder.isEmpty() ? m_folder.path() : c.folder);
        if (!c.folder.isEmpty()) {
            // The typed text has served to enter the folder. Left in place, it would stand as the
            // name to save under inside that folder.
            EXPECT_TRUE(name->text().isEmpty());
        }
    }
}

// A name that is not UTF-8 cannot be typed: the row itself is saved over, by its bytes.
TEST_F(BundleBrowserTest, SavingOverABundleWhoseNameIsNotUtf8KeepsItsBytes) {
    BundleBrowser browser(nullptr, BundleBrowser::Purpose::save, m_folder.path(), QStringLiteral("Untitled.icon"));
    auto *entries = browser.findChild<QTreeWidget *>();
    // The row must win over the suggested name Untitled.icon, and Return goes to the list, not to
    // the name field.
    select(browser, QStringLiteral("caf\uFFFD.icon"));
    QuestionAnswer answer(QMessageBox::Yes);
    QTest::keyClick(entries, Qt::Key_Return);
    EXPECT_EQ(answer.asked(), QStringList{"“caf\uFFFD.icon” already exists. Do you want to replace it?"});
    EXPECT_EQ(browser.result(), QDialog::Accepted);
    // Encoding the shown text would give the bytes of U+FFFD and so name a different file. The
    // path has to come from the row's own entry.
    EXPECT_EQ(FileName::encode(browser.chosenPath()), native("caf\xe9.icon"));
}

TEST_F(BundleBrowserTest, ChoosingAFolderTakesThePickedOneElseTheOneShown) {
    {
        SCOPED_TRACE("nothing picked");
        BundleBrowser browser(nullptr, BundleBrowser::Purpose::chooseFolder, m_folder.path());
        browser.accept();
        EXPECT_EQ(browser.result(), QDialog::Accepted);
        EXPECT_EQ(browser.chosenPath(), m_folder.path());
    }
    {
        SCOPED_TRACE("a folder picked");
        BundleBrowser browser(nullptr, BundleBrowser::Purpose::chooseFolder, m_folder.path());
        select(browser, QStringLiteral("v\uFFFD folder"));
        // Accepting takes the picked folder itself here, whereas in a dialog for opening the same
        // call steps into it.
        browser.accept();
        EXPECT_EQ(FileName::encode(browser.chosenPath()), native("v\xff folder"));
    }
    {
        SCOPED_TRACE("Return steps into the folder picked, then the folder shown is chosen");
        BundleBrowser browser(nullptr, BundleBrowser::Purpose::chooseFolder, m_folder.path());
        auto *entries = browser.findChild<QTreeWidget *>();
        select(browser, QStringLiteral("Plain folder"));
        // Return in the list differs from accept(): it enters the picked folder and leaves the
        // dialog open.
        QTest::keyClick(entries, Qt::Key_Return);
        EXPECT_EQ(browser.result(), QDialog::Rejected);
        EXPECT_EQ(browser.folder(), path("Plain folder"));
        // Its only entry is a bundle: nothing to pick there.
        EXPECT_TRUE(shown(browser).isEmpty());
        // No row is left to pick, so the choice falls back to the folder shown, as in the first
        // case.
        browser.accept();
        EXPECT_EQ(browser.chosenPath(), path("Plain folder"));
    }
}
