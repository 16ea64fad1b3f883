#include "App/Shell/BundleFileDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace vorla {

BundleFileDialog::BundleFileDialog(QWidget *parent, Purpose purpose, const QString &proposedName)
    : QFileDialog(parent), m_purpose(purpose) {
    setOption(QFileDialog::DontUseNativeDialog);
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    QString title;
    switch (purpose) {
    case Purpose::save:
        title = tr("Save As");
        setFileMode(QFileDialog::AnyFile);
        setAcceptMode(QFileDialog::AcceptSave);
        keepSaveLabel();
        selectFile(proposedName);
        break;
    case Purpose::chooseFolder:
        title = tr("Move To");
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly);
        setAcceptMode(QFileDialog::AcceptOpen);
        break;
    }
    // After the modes: a change of mode replaces the title ("Find Directory").
    setWindowTitle(title);
}

void BundleFileDialog::keepSaveLabel() {
    // While the name is that of a folder, Qt relabels the accept button "Open", as it would step into the folder;
    // a bundle is a document here, saved over after asking. Each change Qt reacts to is answered after Qt's own.
    const auto relabel = [this] {
        auto *buttons = findChild<QDialogButtonBox *>();
        QPushButton *save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
        const QString text = QCoreApplication::translate("QFileDialog", "&Save");
        if (save && save->text() != text)
            save->setText(text);
    };
    if (auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        connect(name, &QLineEdit::textChanged, this, relabel);
    connect(this, &QFileDialog::currentChanged, this, relabel);
    connect(this, &QFileDialog::directoryEntered, this, relabel);
}

void BundleFileDialog::accept() {
    const QStringList selected = selectedFiles();
    if (selected.size() != 1)
        return QFileDialog::accept();
    const QString path = selected.first();
    switch (m_purpose) {
    case Purpose::save: {
        QString target = path;
        if (!target.endsWith(QLatin1String(".icon")))
            target += QLatin1String(".icon");
        if (QFileInfo::exists(target)) {
            const auto answer = QMessageBox::question(
                this, tr("Replace"),
                tr("“%1” already exists. Do you want to replace it?").arg(QFileInfo(target).fileName()),
                QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel);
            if (answer != QMessageBox::Yes)
                return;
        }
        m_chosen = target;
        return QDialog::accept();
    }
    case Purpose::chooseFolder:
        break;
    }
    m_chosen = path;
    QFileDialog::accept();
}

} // namespace vorla
