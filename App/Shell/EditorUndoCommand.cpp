/*
 * Swaps the document between two states with one stored command, which each flip replaces by the
 * inverse that applying it returned.
 */
#include "App/Shell/EditorUndoCommand.h"

#include "App/Shell/IconFileDocument.h"

namespace vorla {

EditorUndoCommand::EditorUndoCommand(IconFileDocument *document, EditorCommand inverse, const QString &name)
    : m_document(document), m_next(std::move(inverse)) {
    setText(name);
}

void EditorUndoCommand::undo() { flip(); }

void EditorUndoCommand::redo() {
    if (m_applied) {
        m_applied = false;
        return;
    }
    flip();
}

void EditorUndoCommand::flip() {
    // A document already destroyed leaves the QPointer null and counts as a failed apply.
    std::optional<EditorCommand> inverse = m_document ? m_document->apply(m_next) : std::nullopt;
    if (!inverse) {
        setObsolete(true);
        return;
    }
    m_next = std::move(*inverse);
}

} // namespace vorla
