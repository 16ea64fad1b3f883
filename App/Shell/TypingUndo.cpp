#include "App/Shell/TypingUndo.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace vorla {

void TypingUndo::install(QLineEdit *field) {
    field->installEventFilter(new TypingUndo(field));
}

void TypingUndo::settle(QLineEdit *field) {
    // Setting the text is the only way to drop a line edit's history: marking it unmodified keeps the typing
    // before, which one undo would bring back as if typed.
    const int start = field->selectionStart();
    const int length = field->selectionLength();
    const int cursor = field->cursorPosition();
    field->setText(field->text());
    if (start >= 0)
        field->setSelection(start, length);
    else
        field->setCursorPosition(cursor);
}

bool TypingUndo::holdsTyping(const QLineEdit *field) {
    return !field->isReadOnly() && field->isModified();
}

bool TypingUndo::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto *field = qobject_cast<QLineEdit *>(watched);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (!field || holdsTyping(field) || !(key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)))
        return false;
    // Not taken here, the key reaches the window's shortcuts; a press no shortcut took goes up to the parents.
    event->ignore();
    return true;
}

} // namespace vorla
