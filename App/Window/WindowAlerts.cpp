/*
 * Puts window-modal message boxes over one window, for errors and for two-button questions. Both
 * public calls build their box through the same private maker and only open it, so the caller goes
 * on at once; a question's answer comes later, through the box's finished signal.
 */
#include "App/Window/WindowAlerts.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace vorla {

namespace {

class SheetAlerts : public WindowAlerts {
public:
    explicit SheetAlerts(QWidget *window) : m_window(window) {}

    void showError(const QString &message, const QString &details) override {
        QMessageBox *box = make(message, details);
        box->addButton(QMessageBox::Ok);
        box->open();
    }

    void ask(const Question &question, std::function<void(bool)> answer) override {
        QMessageBox *box = make(question.message, question.informativeText);
        QPushButton *action = box->addButton(question.action, QMessageBox::DestructiveRole);
        QPushButton *cancel = box->addButton(QMessageBox::tr("Cancel"), QMessageBox::RejectRole);
        box->setDefaultButton(action);
        // Escape or closing the box counts as a click on Cancel, so the answer is then false.
        box->setEscapeButton(cancel);
        // Answered by the button, never its place: the desktop orders the buttons its own way.
        QObject::connect(box, &QMessageBox::finished, box,
                         [box, action, answer = std::move(answer)] { answer(box->clickedButton() == action); });
        box->open();
    }

private:
    QMessageBox *make(const QString &message, const QString &details) {
        auto *box = new QMessageBox(m_window);
        box->setIcon(QMessageBox::Warning);
        box->setText(message);
        box->setInformativeText(details);
        box->setWindowModality(Qt::WindowModal);
        // Closing frees the box; no member holds on to it.
        box->setAttribute(Qt::WA_DeleteOnClose);
        return box;
    }

    // Becomes null when the window is destroyed; a box made after that simply has no parent.
    QPointer<QWidget> m_window;
};

} // namespace

std::unique_ptr<WindowAlerts> WindowAlerts::sheets(QWidget *window) { return std::make_unique<SheetAlerts>(window); }

} // namespace vorla
