#include "App/Window/ExportDialogs.h"

#include "App/Export/ExportWords.h"

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorla {

namespace {

class SheetExportDialogs : public ExportDialogs {
public:
    explicit SheetExportDialogs(QWidget *window) : m_window(window) {}

    void chooseFolder(const QString &message, const std::optional<QString> &start,
                      std::function<void(const std::optional<QString> &)> chosen) override {
        // Qt's file dialog has no place for a message: it sits, as a plain widget, under a label of its own.
        auto *sheet = new QDialog(m_window);
        sheet->setWindowTitle(QStringLiteral("Export"));
        sheet->setWindowModality(Qt::WindowModal);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        auto *layout = new QVBoxLayout(sheet);
        auto *label = new QLabel(message);
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
        auto *panel = new QFileDialog;
        panel->setWindowFlags(Qt::Widget);
        panel->setOption(QFileDialog::DontUseNativeDialog);
        panel->setOption(QFileDialog::ShowDirsOnly);
        panel->setFileMode(QFileDialog::Directory);
        panel->setAcceptMode(QFileDialog::AcceptOpen);
        panel->setLabelText(QFileDialog::Accept, QStringLiteral("Export"));
        if (start)
            panel->setDirectory(*start);
        layout->addWidget(panel);
        // The panel's buttons and the sheet's own closing both end here; the answer is given once.
        auto answer = std::make_shared<std::function<void(const std::optional<QString> &)>>(std::move(chosen));
        auto finish = [sheet, answer](const std::optional<QString> &folder) {
            if (const auto give = std::exchange(*answer, nullptr)) {
                sheet->close();
                give(folder);
            }
        };
        QObject::connect(panel, &QDialog::finished, sheet, [panel, finish](int result) {
            const QStringList folders = panel->selectedFiles();
            finish(result == QDialog::Accepted && !folders.isEmpty() ? std::optional(folders.constFirst())
                                                                       : std::nullopt);
        });
        QObject::connect(sheet, &QDialog::finished, sheet, [finish] { finish(std::nullopt); });
        sheet->resize(720, 480);
        sheet->open();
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
