/*
 * Gives action buttons a focus policy as they arrive, then steers Tab and Return by looking up the
 * window's focus widget at each event, so no position is stored between calls.
 */
#include "App/Window/WindowToolbar.h"

#include "App/Window/PaneCycle.h"

#include <QAbstractButton>
#include <QActionEvent>
#include <QKeyEvent>
#include <QToolButton>

namespace vorla {

WindowToolbar::WindowToolbar(const QString &title, QWidget *parent) : QToolBar(title, parent) {}

void WindowToolbar::actionEvent(QActionEvent *event) {
    // The base class makes the button here, so widgetForAction can find it only afterwards.
    QToolBar::actionEvent(event);
    // The buttons the toolbar makes for its actions take no focus of their own accord.
    if (event->type() == QEvent::ActionAdded)
        if (auto *button = qobject_cast<QToolButton *>(widgetForAction(event->action()));
            button && button->focusPolicy() == Qt::NoFocus)
            button->setFocusPolicy(Qt::TabFocus);
}

bool WindowToolbar::focusNextPrevChild(bool next) {
    const QList<QWidget *> controls = PaneCycle::controls(this);
    const qsizetype at = controls.indexOf(window()->focusWidget());
    // With focus elsewhere, or no controls at all, Qt takes the step; below, count is at least 1.
    if (at < 0)
        return QToolBar::focusNextPrevChild(next);
    const qsizetype count = controls.size();
    // Adding count keeps a backward step in range: with 4 controls, from 0 back is -1, then 3.
    controls[((at + (next ? 1 : -1)) % count + count) % count]->setFocus(next ? Qt::TabFocusReason
                                                                              : Qt::BacktabFocusReason);
    return true;
}

void WindowToolbar::keyPressEvent(QKeyEvent *event) {
    // Buttons answer Space themselves; Return reaches the toolbar unanswered.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        if (auto *button = qobject_cast<QAbstractButton *>(window()->focusWidget()); button && isAncestorOf(button)) {
            button->click();
            return;
        }
    QToolBar::keyPressEvent(event);
}

} // namespace vorla
