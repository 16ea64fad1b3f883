/*
 * Keeps the user's typing apart from m_shown, the model's latest text. Typing ends in commit(), on
 * Return or lost focus, or in abandonTyping(), on Escape. A commit only reports the text; the
 * model answers through showText(), and a timer later puts m_shown back.
 */
#include "App/Inspector/CommitField.h"

#include "App/Inspector/InspectorStyle.h"
#include "App/Shell/TypingUndo.h"

#include <QKeyEvent>
#include <QPointer>

namespace vorla {

CommitField::CommitField(const QString &placeholder, Qt::Alignment alignment, QWidget *parent) : QLineEdit(parent) {
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFont(InspectorStyle::font());
    setAlignment(alignment);
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    TypingUndo::install(this);
}

void CommitField::showText(const QString &text) {
    m_shown = text;
    if (!isTyped())
        showShown();
}

void CommitField::showShown() {
    // setText() moves the cursor to the end and clears the undo history, so an equal text is left
    // alone.
    if (text() != m_shown)
        setText(m_shown);
}

void CommitField::abandonTyping() {
    showShown();
    TypingUndo::settle(this);
    // The text equals m_shown by now, so the commit() run by losing focus reports nothing.
    if (hasFocus())
        clearFocus();
}

void CommitField::focus() {
    if (window())
        setFocus(Qt::TabFocusReason);
}

void CommitField::commit() {
    if (!isTyped())
        return;
    TypingUndo::settle(this);
    // If the user types 12 over 10 while showText() brings 12, there is nothing to report.
    if (text() == m_shown)
        return;
    onCommit(text());
    m_revert->start(std::chrono::milliseconds(150), [this] {
        if (!isTyped() && !hasFocus())
            showShown();
    });
}

bool CommitField::event(QEvent *event) {
    // QWidget::event() would turn Tab into a focus change before keyPressEvent() sees it.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            InspectorField::focusNextField(this, key->key() == Qt::Key_Tab);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CommitField::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commit();
        clearFocus();
        onEscape();
        return;
    case Qt::Key_Escape:
        abandonTyping();
        onEscape();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void CommitField::focusOutEvent(QFocusEvent *event) {
    QLineEdit::focusOutEvent(event);
    commit();
}

} // namespace vorla
