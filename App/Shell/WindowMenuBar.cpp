#include "App/Shell/WindowMenuBar.h"

#include <QActionEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStyleOptionMenuItem>

namespace vorla {

WindowMenuBar::WindowMenuBar(QWidget *parent) : QMenuBar(parent) {}

void WindowMenuBar::openFirstMenu() {
    for (QAction *title : actions())
        if (title->menu() && title->isVisible() && title->isEnabled()) {
            setActiveAction(title);
            return;
        }
}

void WindowMenuBar::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const {
    QMenuBar::initStyleOption(option, action);
    // The menu bar holds the focus only in its keyboard mode; a title merely under the pointer stays as the style
    // draws it.
    if ((option->state & QStyle::State_Selected) && hasFocus())
        option->state |= QStyle::State_Sunken;
}

void WindowMenuBar::actionEvent(QActionEvent *event) {
    QMenuBar::actionEvent(event);
    if (event->type() == QEvent::ActionAdded && event->action()->menu())
        event->action()->menu()->installEventFilter(this);
}

bool WindowMenuBar::eventFilter(QObject *watched, QEvent *event) {
    // The menu bar holds the focus only in its keyboard mode, where Escape steps back to the title as the
    // keyboard expects; otherwise Qt would enter that mode here and a second Escape would be needed.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && !hasFocus())
        if (auto *menu = qobject_cast<QMenu *>(watched)) {
            menu->close();
            return true;
        }
    return QMenuBar::eventFilter(watched, event);
}

} // namespace vorla
