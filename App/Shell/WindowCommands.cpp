/*
 * Holds what the menus show for one window and routes undo and redo. State and titles are stored
 * before their signal goes out, and only when they differ, so a slot reads the new values. An undo
 * or redo first finishes the live edit, is then offered to the focused widget, and reaches the
 * watched stack only if that widget declines.
 */
#include "App/Shell/WindowCommands.h"

#include "App/Shell/EditTarget.h"
#include "App/Shell/TypingUndo.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace vorla {

namespace {

// No title means the action is not possible. An entry named "Move" gives "Undo Move".
std::optional<QString> titleOf(const QString &verb, bool possible, const QString &name) {
    if (!possible)
        return std::nullopt;
    return name.isEmpty() ? verb : verb + u' ' + name;
}

} // namespace

WindowCommands::WindowCommands(QObject *parent) : QObject(parent) {}

void WindowCommands::setState(const State &state) {
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

// Performs the action as well as answering, so after true the caller must not run it again.
bool WindowCommands::focusedWidgetTakes(bool undo) {
    QWidget *focused = m_window ? m_window->focusWidget() : nullptr;
    if (!focused)
        return false;
    if (auto *spinBox = qobject_cast<QAbstractSpinBox *>(focused))
        focused = spinBox->findChild<QLineEdit *>();
    // A field's own history holds only its typing; once that is settled, undo is the document's.
    if (auto *line = qobject_cast<QLineEdit *>(focused); line && TypingUndo::holdsTyping(line)) {
        undo ? line->undo() : line->redo();
        return true;
    }
    // An editable multi-line editor takes the action even when its history is empty, so undo there
    // does not fall through to the document.
    if (auto *text = qobject_cast<QTextEdit *>(focused); text && !text->isReadOnly()) {
        undo ? text->undo() : text->redo();
        return true;
    }
    if (auto *text = qobject_cast<QPlainTextEdit *>(focused); text && !text->isReadOnly()) {
        undo ? text->undo() : text->redo();
        return true;
    }
    const EditTarget::Action action = undo ? EditTarget::Action::undo : EditTarget::Action::redo;
    if (EditTarget *target = EditTarget::of(focused); target && target->canPerform(action)) {
        target->perform(action);
        return true;
    }
    return false;
}

// The order matters: an edit still pending would not yet be in the history to undo.
void WindowCommands::undo() {
    finishLiveEdit();
    if (!focusedWidgetTakes(true) && m_stack)
        m_stack->undo();
}

void WindowCommands::redo() {
    finishLiveEdit();
    if (!focusedWidgetTakes(false) && m_stack)
        m_stack->redo();
}

void WindowCommands::watch(QUndoStack *stack) {
    // Without this, changes of the former stack would still refresh titles that now come from
    // another one.
    for (const QMetaObject::Connection &connection : std::as_const(m_stackConnections))
        disconnect(connection);
    m_stackConnections.clear();
    m_stack = stack;
    if (stack) {
        // The history going away clears m_stack before this arrives, so the titles fall back to none.
        m_stackConnections = {
            connect(stack, &QUndoStack::indexChanged, this, &WindowCommands::updateUndoTitles),
            connect(stack, &QUndoStack::canUndoChanged, this, &WindowCommands::updateUndoTitles),
            connect(stack, &QUndoStack::canRedoChanged, this, &WindowCommands::updateUndoTitles),
            connect(stack, &QUndoStack::undoTextChanged, this, &WindowCommands::updateUndoTitles),
            connect(stack, &QUndoStack::redoTextChanged, this, &WindowCommands::updateUndoTitles),
            connect(stack, &QObject::destroyed, this, &WindowCommands::updateUndoTitles),
        };
    }
    updateUndoTitles();
}

void WindowCommands::updateUndoTitles() {
    std::optional<QString> undoTitle =
        m_stack ? titleOf(tr("Undo"), m_stack->canUndo(), m_stack->undoText()) : std::nullopt;
    std::optional<QString> redoTitle =
        m_stack ? titleOf(tr("Redo"), m_stack->canRedo(), m_stack->redoText()) : std::nullopt;
    // One step can raise several of the watched signals; a call that finds the titles unchanged
    // ends here, so the menus are not told again.
    if (undoTitle == m_undoTitle && redoTitle == m_redoTitle)
        return;
    m_undoTitle = std::move(undoTitle);
    m_redoTitle = std::move(redoTitle);
    emit undoTitlesChanged();
}

} // namespace vorla
