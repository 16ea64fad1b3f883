#include "App/Shell/WindowMenuBar.h"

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

} // namespace vorla
