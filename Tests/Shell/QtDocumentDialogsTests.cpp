#include "App/Shell/QtDocumentDialogs.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace vorla {
namespace {

// The notice of an open under way comes up at once over its window, which it alone holds, says that the bundle is
// being opened, and that its disk is not answering only once told so; its Cancel gives up.
TEST(QtDocumentDialogs, TheOpeningNoticeSaysItsDiskIsNotAnsweringOnlyWhenToldAndCancelGivesUp) {
    QMainWindow window;
    window.show();
    int givenUp = 0;
    QtDocumentDialogs dialogs;
    const QPointer<QObject> notice =
        dialogs.showOpeningNotice(&window, QStringLiteral("Book Player"), [&givenUp] { ++givenUp; });
    auto *dialog = qobject_cast<QProgressDialog *>(notice.data());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Opening “Book Player”…"));
    dialogs.tellOpeningDisk(notice, QStringLiteral("Book Player"), true);
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Opening “Book Player”… its disk is not answering."));
    dialogs.tellOpeningDisk(notice, QStringLiteral("Book Player"), false);
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Opening “Book Player”…"));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(givenUp, 0);

    QPushButton *cancel = nullptr;
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Cancel"))
            cancel = button;
    ASSERT_TRUE(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(givenUp, 1);
    delete notice;
}

// The question about a save that waits for its disk goes by itself once the save ends, as if answered so; until then
// the user's answer is the answer. It says what closing does to the saves: the helper lands each in the order asked
// once the disk answers, unless their checks find what the user would be asked about, or, the last waiting for a move,
// it is given up with the changes made since the last save that landed; the move it waits for is named, and said to
// be still under way, as the disk was asked for it already.
TEST(QtDocumentDialogs, TheUnfinishedSaveQuestionSaysWhatClosingDoesAndGoesByItselfWhenTheSaveEnds) {
    QMainWindow window;
    window.show();
    QtDocumentDialogs dialogs;
    using Choice = DocumentDialogs::UnfinishedSaveChoice;
    using Fate = DocumentDialogs::UnfinishedSave;
    using Move = DocumentDialogs::AwaitedMove;
    const struct {
        Fate fate;
        Move awaited;
        const char *details;
    } fates[] = {
        {Fate::landsLater,
         {},
         "Its disk is not answering. If you close it now, every save you asked goes on by itself and lands once the "
         "disk answers, in the order you asked them, unless by then another program has changed “Heavy”, it is gone, "
         "or another disk is in its place: then nothing more is written. Save As… saves the changes on another disk "
         "now."},
        {Fate::waitsForAnotherProgram,
         {},
         "It waits for another program that is saving it. If you close it now, every save you asked goes on by itself "
         "once that program is done, in the order you asked them, unless that program has changed “Heavy” by then: "
         "then nothing more is written. Save As… saves the changes elsewhere now."},
        {Fate::givenUp,
         {Move::Kind::rename, "Light"},
         "Its disk is not answering, and your last save waits for “Heavy” to be renamed “Light” first. If you close it "
         "now, that save is given up, and the changes made since the last save that landed are lost; the rename to "
         "“Light” may still take place once the disk answers. Save As… saves them on another disk."},
        {Fate::givenUp,
         {Move::Kind::move, "/media/user/STICK/Icons"},
         "Its disk is not answering, and your last save waits for “Heavy” to be moved to “/media/user/STICK/Icons” "
         "first. If you close it now, that save is given up, and the changes made since the last save that landed are "
         "lost; the move to “/media/user/STICK/Icons” may still take place once the disk answers. Save As… saves them "
         "on another disk."},
        {Fate::givenUp,
         {Move::Kind::trash, {}},
         "Its disk is not answering, and your last save waits for “Heavy” to be moved to the Trash first. If you close "
         "it now, that save is given up, and the changes made since the last save that landed are lost; the move to "
         "the Trash may still take place once the disk answers. Save As… saves them on another disk."},
    };
    for (const auto &row : fates)
        for (const bool saveEnds : {true, false}) {
            SCOPED_TRACE(saveEnds ? "the save ends" : "answered Cancel");
            SCOPED_TRACE(row.details);
            auto *saving = new QObject;
            QString asked;
            QString details;
            QTimer::singleShot(0, &window, [&] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    asked = box->text();
                    details = box->informativeText();
                }
                if (saveEnds)
                    delete saving;
            });
            // Should the question stay up, Escape ends it: the test fails instead of waiting.
            QTimer::singleShot(saveEnds ? 5000 : 50, &window, [] {
                if (QWidget *modal = QApplication::activeModalWidget())
                    QTest::keyClick(modal, Qt::Key_Escape);
            });
            EXPECT_EQ(dialogs.askAboutUnfinishedSave(&window, QStringLiteral("Heavy"), saving, row.fate, row.awaited),
                      saveEnds ? Choice::ended : Choice::cancel);
            EXPECT_EQ(asked, QStringLiteral("“Heavy” is still being saved."));
            EXPECT_EQ(details, QString::fromUtf8(row.details));
            EXPECT_FALSE(QApplication::activeModalWidget());
            if (!saveEnds)
                delete saving;
        }
}

} // namespace
} // namespace vorla
