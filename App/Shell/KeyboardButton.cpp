#include "App/Shell/KeyboardButton.h"

#include <QKeyEvent>

namespace vorla {

KeyboardButton::KeyboardButton(QWidget *parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::TabFocus);
}

void KeyboardButton::keyPressEvent(QKeyEvent *event) {
    // Space is the base class's (pressed down, clicked on release); Return clicks at once.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain) {
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace vorla
