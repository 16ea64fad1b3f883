/*
 * Checks the texts BundleFileDialog shows: its window title for each purpose, before and after it
 * is shown, and its accept button's label as the typed name changes over a real temporary folder.
 */
#include "App/Shell/BundleFileDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vorla;

TEST(BundleFileDialog, EachPurposeKeepsItsOwnTitle) {
    const struct {
        BundleFileDialog::Purpose purpose;
        const char *title;
    } cases[] = {
        {BundleFileDialog::Purpose::save, "Save As"},
        {BundleFileDialog::Purpose::chooseFolder, "Move To"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        BundleFileDialog dialog(nullptr, c.purpose, QStringLiteral("Health.icon"));
        EXPECT_EQ(dialog.windowTitle(), c.title);
        // Asked again once shown, as showing a dialog can still change what its constructor set.
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), c.title);
    }
}

// Qt labels the accept button "Open" while the name is a folder's: saving over a bundle still reads "Save".
TEST(BundleFileDialog, SavingTheAcceptButtonReadsSaveWhateverTheNameNames) {
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("Existing.icon"));
    QDir(folder.path()).mkpath(QStringLiteral("Plain folder"));
    BundleFileDialog dialog(nullptr, BundleFileDialog::Purpose::save, QStringLiteral("Existing.icon"));
    dialog.setDirectory(folder.path());
    dialog.show();
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    // The loop below dereferences these pointers, so a missing widget must end the test here.
    ASSERT_TRUE(name && buttons && buttons->button(QDialogButtonBox::Save));
    // The bundle's name comes back after the plain folder's, so a label left over from an earlier
    // name would show.
    for (const char *typed : {"Existing.icon", "Fresh", "Plain folder", "Existing.icon"}) {
        SCOPED_TRACE(typed);
        name->setText(QString::fromUtf8(typed));
        EXPECT_EQ(buttons->button(QDialogButtonBox::Save)->text(), QStringLiteral("&Save"));
    }
}
