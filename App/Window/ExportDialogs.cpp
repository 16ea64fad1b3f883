#include "App/Window/ExportDialogs.h"

#include "App/Export/ExportWords.h"
#include "App/Shell/BoundedWait.h"
#include "App/Shell/FileDialog/DocumentFileDialog.h"
#include "Platform/DiskWork.h"
#include "Platform/FileName.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <chrono>
#include <memory>

namespace vorla {

namespace {

// How long the panel waits for the disk of a folder chosen to tell which it is, as a move's folder is waited for.
constexpr std::chrono::seconds lookWait{1};

class SheetExportDialogs : public ExportDialogs {
public:
    explicit SheetExportDialogs(QWidget *window) : m_window(window) {}

    void chooseFolder(const QString &message, const std::optional<QString> &start, Chosen chosen) override {
        auto *panel =
            new DocumentFileDialog(m_window, DocumentFileDialog::Purpose::exportTo, start.value_or(QString()));
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->setMessage(message);
        const auto chosenOn = std::make_shared<std::optional<Volume>>();
        panel->setCheck([chosenOn](QWidget *over, const QString &folder, const std::optional<Volume> &listedOn) {
            *chosenOn = std::nullopt;
            const std::optional<QString> refusal = refusalOf(folder, listedOn, *chosenOn);
            if (!refusal)
                return true;
            auto *box = new QMessageBox(QMessageBox::Warning, over->windowTitle(), *refusal, QMessageBox::Ok, over);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setWindowModality(Qt::WindowModal);
            box->open();
            return false;
        });
        QObject::connect(panel, &QDialog::finished, panel, [panel, chosenOn, chosen = std::move(chosen)](int result) {
            if (result == QDialog::Accepted)
                chosen(panel->chosenPath(), *chosenOn);
            else
                chosen(std::nullopt, std::nullopt);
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
    // Why the folder chosen is refused: its disk, looked at away from the window's thread, is no longer the one the
    // panel listed it from, or does not answer. Else none, and `chosenOn` is the disk it was chosen on.
    static std::optional<QString> refusalOf(const QString &folder, const std::optional<Volume> &listedOn,
                                            std::optional<Volume> &chosenOn) {
        const std::optional<std::optional<Volume>> there =
            BoundedWait::of(DiskWork::run(folder, [folder] { return Volume::of(folder); }), lookWait);
        if (!there)
            return QStringLiteral("The disk of “%1” is not answering. Choose a folder on another disk.")
                .arg(FileName::displayed(folder));
        if (listedOn && (!*there || !(*there)->isSameDiskInPlace(*listedOn)))
            return ExportWords::notWhereChosen(folder, listedOn, *there) + QStringLiteral(" Choose the folder again.");
        chosenOn = listedOn ? listedOn : *there;
        return std::nullopt;
    }

    QPointer<QWidget> m_window;
};

} // namespace

std::unique_ptr<ExportDialogs> ExportDialogs::sheets(QWidget *window) {
    return std::make_unique<SheetExportDialogs>(window);
}

} // namespace vorla
