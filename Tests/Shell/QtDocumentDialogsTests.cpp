#include "App/Shell/QtDocumentDialogs.h"

#include <QMainWindow>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vorla {
namespace {

// The notice of an open waiting for its disk comes up at once over its window, which it alone holds, says why, and
// its Cancel gives up.
TEST(QtDocumentDialogs, TheOpeningNoticeSaysItsDiskIsNotAnsweringAndCancelGivesUp) {
    QMainWindow window;
    window.show();
    int givenUp = 0;
    QtDocumentDialogs dialogs;
    const QPointer<QObject> notice =
        dialogs.showOpeningNotice(&window, QStringLiteral("Book Player"), [&givenUp] { ++givenUp; });
    auto *dialog = qobject_cast<QProgressDialog *>(notice.data());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Opening “Book Player”… its disk is not answering."));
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

} // namespace
} // namespace vorla
