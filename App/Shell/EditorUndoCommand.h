#pragma once

#include "Editor/EditorCommand.h"

#include <QPointer>
#include <QUndoCommand>

namespace vorla {

class IconFileDocument;

// One undo entry of the edit path. The edit is applied before the entry is pushed, so the first redo(), which
// QUndoStack::push makes, does nothing. Undo and redo apply the stored command and keep the inverse it gives;
// one that fails (the document no longer fits it) makes the entry obsolete, and the stack drops it.
class EditorUndoCommand : public QUndoCommand {
public:
    EditorUndoCommand(IconFileDocument *document, EditorCommand redo, EditorCommand undo, const QString &name);

    void undo() override;
    void redo() override;

private:
    // Applies `command` and stores its inverse in `opposite`.
    void run(const EditorCommand &command, EditorCommand &opposite);

    QPointer<IconFileDocument> m_document;
    EditorCommand m_redo;
    EditorCommand m_undo;
    bool m_applied = true;
};

} // namespace vorla
