#include "App/Inspector/FieldText.h"

#include <QKeyEvent>
#include <QTimer>

namespace vorla {

FieldText::FieldText(QWidget *parent) : QLineEdit(parent) {
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
}

void FieldText::selectAllLater() {
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

bool FieldText::event(QEvent *event) {
    // Tab never reaches keyPressEvent: the widget moves the focus first.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && onKey(key))
            return true;
    }
    return QLineEdit::event(event);
}

void FieldText::keyPressEvent(QKeyEvent *event) {
    if (!onKey(event))
        QLineEdit::keyPressEvent(event);
}

void FieldText::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event);
    onFocus();
}

void FieldText::focusOutEvent(QFocusEvent *event) {
    QLineEdit::focusOutEvent(event);
    onFocusOut();
}

} // namespace vorla
