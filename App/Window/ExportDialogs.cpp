#include "App/Window/ExportDialogs.h"

#include "App/Export/ExportWords.h"
#include "App/Shell/FileDialog/DocumentFileDialog.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace vorla {

namespace {

class SheetExportDialogs : public ExportDialogs {
public:
    explicit SheetExportDialogs(QWidget *window) : m_window(window) {}

    void chooseFolder(const QString &message, const std::optional<QString> &start,
                      std::function<void(const std::optional<QString> &)> chosen) override {
        auto *panel =
            new DocumentFileDialog(m_window, DocumentFileDialog::Purpose::exportTo, start.value_or(QString()));
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->setMessage(message);
        QObject::connect(panel, &QDialog::finished, panel, [panel, chosen = std::move(chosen)](int result) {
            chosen(result == QDialog::Accepted ? std::optional(panel->chosenPath()) : std::nullopt);
        });
        panel->open();
    }

    void askReplacing(const QStringList &existing, const QString &folder,
                      std::function<void(Answer)> answer) override {
        auto *box = new QMessageBox(m_window);
        box->setIcon(QMessageBox::Warning);
        box->setText(ExportWords::alreadyThere(existing, folder));
        box->setInformativeText(ExportWords::replaceOrKeepBoth());
        box->setWindowModality(Qt::WindowModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        QPushButton *replace = box->addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
        QPushButton *keepBoth = box->addButton(QStringLiteral("Keep Both"), QMessageBox::AcceptRole);
        QPushButton *cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        box->setDefaultButton(replace);
        box->setEscapeButton(cancel);
        // Answered by the button, never its place: the desktop orders the buttons its own way.
        QObject::connect(box, &QMessageBox::finished, box, [box, replace, keepBoth, answer = std::move(answer)] {
            QAbstractButton *clicked = box->clickedButton();
            answer(clicked == replace ? Answer::replace : clicked == keepBoth ? Answer::keepBoth : Answer::cancel);
        });
        box->open();
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

std::unique_ptr<ExportDialogs> ExportDialogs::sheets(QWidget *window) {
    return std::make_unique<SheetExportDialogs>(window);
}

} // namespace vorla
