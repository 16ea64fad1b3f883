#pragma once

#include "Editor/EditorCommand.h"
#include "Editor/EditorDocument.h"

#include <QPointer>
#include <QString>
#include <QUndoStack>

#include <optional>

namespace vorla {

class IconFileDocument;
class LiveEditSession;

// The one road by which a window changes its document: each ordinary edit is one undo entry under its name;
// live steps collect in the session and become one entry when the gesture ends. Every road first commits a
// pending live edit, so a live edit never interleaves with another change. Cheap to copy; holds no state of its
// own and only weak references, so a copy kept by a view does nothing once the window is gone.
class DocumentEditing {
public:
    // Without an undo stack, edits apply and cannot be undone; without a session, live steps apply as ordinary
    // edits.
    DocumentEditing(IconFileDocument *document, QUndoStack *undoStack, LiveEditSession *session);

    // The bound document (never the preview); an empty untitled document when the window is gone.
    const EditorDocument &document() const;
    // What views show: the live preview while a live edit is pending, else the document.
    const EditorDocument &shownDocument() const;

    // Commits a pending live edit, then applies the command as one undo entry under `name`. A command that
    // fails changes nothing and registers nothing. Inside a macro the caller opened, the entry joins it. True when
    // the command was applied.
    bool perform(const std::optional<EditorCommand> &command, const QString &name) const;
    bool perform(const EditorCommand &command, const QString &name) const;
    // One step of a gesture: shown at once in the preview, committed later as one entry with the others.
    void performLive(const std::optional<EditorCommand> &command, const QString &name) const;
    // Commits the pending live edit, if any, as one undo entry under its name.
    void finishLiveEdit() const;
    // A popover that edits live opens (held) or closes: commits what is pending, then holds (or releases) the
    // idle commit, so that everything picked while it is open is one undo entry however slowly it comes,
    // committed when it closes.
    void holdLiveEdit(bool held) const;
    // Commits a pending live edit, then applies the command with no undo entry; gives its inverse, or none
    // when it failed.
    std::optional<EditorCommand> applyWithoutUndo(const EditorCommand &command) const;

    IconFileDocument *fileDocument() const { return m_document; }
    QUndoStack *undoStack() const { return m_undoStack; }
    LiveEditSession *session() const { return m_session; }

private:
    bool commit(const EditorCommand &command, const QString &name) const;

    QPointer<IconFileDocument> m_document;
    QPointer<QUndoStack> m_undoStack;
    QPointer<LiveEditSession> m_session;
};

} // namespace vorla
