#include "App/Shell/EditorUndoCommand.h"

#include "App/Shell/IconFileDocument.h"

namespace vorla {

EditorUndoCommand::EditorUndoCommand(IconFileDocument *document, EditorCommand redo, EditorCommand undo,
                                     const QString &name)
    : m_document(document), m_redo(std::move(redo)), m_undo(std::move(undo)) {
    setText(name);
}

void EditorUndoCommand::undo() { run(m_undo, m_redo); }

void EditorUndoCommand::redo() {
    if (m_applied) {
        m_applied = false;
        return;
    }
    run(m_redo, m_undo);
}

void EditorUndoCommand::run(const EditorCommand &command, EditorCommand &opposite) {
    std::optional<EditorCommand> inverse = m_document ? m_document->apply(command) : std::nullopt;
    if (!inverse) {
        setObsolete(true);
        return;
    }
    opposite = std::move(*inverse);
}

} // namespace vorla
