#pragma once

#include "Editor/EditorCommand.h"

#include <QPointer>
#include <QUndoCommand>

namespace vorla {

class IconFileDocument;

// One undo entry of the edit path. The edit is applied before the entry is pushed, so the first redo(), which
// QUndoStack::push makes, does nothing. The entry holds only the command that takes the document to its other
// side: the edit's inverse while it is done, the inverse of that once undone. Undo and redo apply it and keep
// what it gives back; one that fails (the document no longer fits it) makes the entry obsolete, and the stack
// drops it.
class EditorUndoCommand : public QUndoCommand {
public:
    EditorUndoCommand(IconFileDocument *document, EditorCommand inverse, const QString &name);

    void undo() override;
    void redo() override;

private:
    void flip();

    QPointer<IconFileDocument> m_document;
    EditorCommand m_next;
    bool m_applied = true;
};

} // namespace vorla
