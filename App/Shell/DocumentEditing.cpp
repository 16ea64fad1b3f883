#include "App/Shell/DocumentEditing.h"

#include "App/Shell/EditorUndoCommand.h"
#include "App/Shell/IconFileDocument.h"
#include "App/Shell/LiveEditSession.h"

namespace vorla {

namespace {

const EditorDocument &emptyDocument() {
    static const EditorDocument document = IconFileDocument::untitledEditor();
    return document;
}

} // namespace

DocumentEditing::DocumentEditing(IconFileDocument *document, QUndoStack *undoStack, LiveEditSession *session)
    : m_document(document), m_undoStack(undoStack), m_session(session) {}

const EditorDocument &DocumentEditing::document() const {
    return m_document ? m_document->editor() : emptyDocument();
}

const EditorDocument &DocumentEditing::shownDocument() const {
    if (m_session && m_session->preview())
        return *m_session->preview();
    return document();
}

bool DocumentEditing::perform(const std::optional<EditorCommand> &command, const QString &name) const {
    if (command)
        return perform(*command, name);
    finishLiveEdit();
    return false;
}

bool DocumentEditing::perform(const EditorCommand &command, const QString &name) const {
    finishLiveEdit();
    return commit(command, name);
}

void DocumentEditing::performLive(const std::optional<EditorCommand> &command, const QString &name) const {
    if (!command || !m_document)
        return;
    if (!m_session) {
        commit(*command, name);
        return;
    }
    // One copy of the weak references per step: each costs atomic counts on a path that runs per drag event.
    m_session->step(m_document->editor(), *command, name, [self = *this] { self.finishLiveEdit(); });
}

void DocumentEditing::finishLiveEdit() const {
    if (!m_session)
        return;
    // Committed under the preview, which the committed document equals: the document from before the gesture never
    // shows in between, which would have the views draw it again and then the edited one once more.
    if (std::optional<LiveEditSession::PendingEdit> pending = m_session->takePending())
        commit(EditorCommand::batch(std::move(pending->steps)), pending->name);
    // A step taken while committing stays live on the preview.
    if (m_session && !m_session->isLive())
        m_session->end();
}

void DocumentEditing::holdLiveEdit(bool held) const {
    finishLiveEdit();
    if (m_session)
        m_session->holdIdleCommit(held);
}

std::optional<EditorCommand> DocumentEditing::applyWithoutUndo(const EditorCommand &command) const {
    finishLiveEdit();
    if (!m_document)
        return std::nullopt;
    std::optional<EditorCommand> inverse = m_document->apply(command);
    if (inverse)
        m_document->noteChangeWithoutUndo();
    return inverse;
}

bool DocumentEditing::commit(const EditorCommand &command, const QString &name) const {
    if (!m_document)
        return false;
    std::optional<EditorCommand> inverse = m_document->apply(command);
    if (!inverse)
        return false;
    if (!m_undoStack) {
        m_document->noteChangeWithoutUndo();
        return true;
    }
    m_undoStack->push(new EditorUndoCommand(m_document, std::move(*inverse), name));
    return true;
}

} // namespace vorla
