#include "App/Shell/QtDocumentDialogs.h"

#include "App/Shell/BundleFileDialog.h"

#include <QMessageBox>
#include <QPushButton>

namespace vorla {

namespace {

std::optional<QString> run(BundleFileDialog &dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.chosenPath().isEmpty())
        return std::nullopt;
    return dialog.chosenPath();
}

} // namespace

std::optional<QString> QtDocumentDialogs::chooseBundleToOpen(QWidget *parent, const QString &folder) {
    BundleFileDialog dialog(parent, BundleFileDialog::Purpose::open);
    dialog.setDirectory(folder);
    return run(dialog);
}

std::optional<QString> QtDocumentDialogs::chooseSaveLocation(QWidget *parent, const QString &proposedName) {
    BundleFileDialog dialog(parent, BundleFileDialog::Purpose::save, proposedName);
    return run(dialog);
}

std::optional<QString> QtDocumentDialogs::chooseFolder(QWidget *parent) {
    BundleFileDialog dialog(parent, BundleFileDialog::Purpose::chooseFolder);
    return run(dialog);
}

DocumentDialogs::SaveChoice QtDocumentDialogs::askToSaveChanges(QWidget *parent, const QString &documentName) {
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.setText(QObject::tr("Do you want to save the changes to “%1”?").arg(documentName));
    box.setInformativeText(QObject::tr("Your changes will be lost if you don't save them."));
    QPushButton *save = box.addButton(QObject::tr("Save"), QMessageBox::AcceptRole);
    QPushButton *dontSave = box.addButton(QObject::tr("Don't Save"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QObject::tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveChoice::save;
    if (box.clickedButton() == dontSave)
        return SaveChoice::dontSave;
    return SaveChoice::cancel;
}

void QtDocumentDialogs::showAlert(QWidget *parent, const QString &message, const QString &details) {
    auto *box = new QMessageBox(QMessageBox::Warning, QObject::tr("Vorla"), message, QMessageBox::Ok, parent);
    box->setInformativeText(details);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    if (parent) {
        box->open();
        return;
    }
    // Without a window (a bad path at start), the untitled window that follows would cover it: open it after.
    QMetaObject::invokeMethod(box, [box] { box->open(); }, Qt::QueuedConnection);
}

} // namespace vorla
