#include "App/Shell/BundleFileDialog.h"
#include "App/Shell/QtDocumentDialogs.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vorla;

TEST(BundleFileDialog, EachPurposeKeepsItsOwnTitle) {
    const struct {
        BundleFileDialog::Purpose purpose;
        const char *title;
    } cases[] = {
        {BundleFileDialog::Purpose::open, "Open"},
        {BundleFileDialog::Purpose::save, "Save As"},
        {BundleFileDialog::Purpose::chooseFolder, "Move To"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        BundleFileDialog dialog(nullptr, c.purpose, QStringLiteral("Health.icon"));
        EXPECT_EQ(dialog.windowTitle(), c.title);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), c.title);
    }
}

TEST(BundleFileDialog, OpenShowsTheFolderItIsGiven) {
    QTemporaryDir folder;
    QString title;
    QString shown;
    // Answered from the dialog's own event loop, as the user would.
    QTimer::singleShot(0, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible()) {
                title = dialog->windowTitle();
                shown = dialog->directory().absolutePath();
                dialog->reject();
            }
        }
    });
    QtDocumentDialogs dialogs;
    EXPECT_FALSE(dialogs.chooseBundleToOpen(nullptr, folder.path()));
    EXPECT_EQ(title, "Open");
    EXPECT_EQ(QDir(shown).canonicalPath(), QDir(folder.path()).canonicalPath());
}
