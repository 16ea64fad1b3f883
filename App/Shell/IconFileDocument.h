#pragma once

#include "App/Shell/DocumentEditing.h"
#include "App/Shell/LiveEditSession.h"
#include "Editor/EditorCommand.h"
#include "Editor/EditorDocument.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <memory>
#include <optional>

namespace vorla {


// One open document: its current editor document, where it lives on disk (none until first saved), its undo
// history and its live-edit session. Every edit replaces the editor document through DocumentEditing.
// Changed means: the undo history is away from its clean point, or something changed without undo.
class IconFileDocument : public QObject {
    Q_OBJECT
public:
    explicit IconFileDocument(EditorDocument editor, std::optional<QString> path = std::nullopt,
                              QObject *parent = nullptr);
    // Tests pass the live-edit session's idle timer.
    IconFileDocument(EditorDocument editor, std::optional<QString> path, std::unique_ptr<SingleShotTimer> idleTimer,
                     QObject *parent = nullptr);
    ~IconFileDocument() override;

    // The untitled icon in a bundle with no assets, no other files and nothing it was read from, so its first
    // save encodes "icon.json" afresh.
    static EditorDocument untitledEditor();
    // Throws IconFormatError (notABundle, missingDocument, malformedDocument, fileSystem).
    static EditorDocument read(const QString &path);
    // Writes a snapshot atomically. Throws EditorError::unwritableSidecar or IconFormatError; on failure the
    // destination is as it was.
    static void write(const EditorDocument &editor, const QString &path);

    const EditorDocument &editor() const { return m_editor; }
    // Replaces the document as a whole (revert); the undo history is the caller's business.
    void setEditor(EditorDocument editor);
    // Applies the command to the document and returns its inverse; none, and nothing changed, when it fails.
    std::optional<EditorCommand> apply(const EditorCommand &command);

    const std::optional<QString> &path() const { return m_path; }
    void setPath(const std::optional<QString> &path);
    // The bundle's folder name without ".icon"; without a file the name given to it, else "Untitled".
    QString displayName() const;
    // The name a document without a file shows and proposes when it is first saved.
    void setUntitledName(const QString &name);

    QUndoStack *undoStack() { return &m_undoStack; }
    LiveEditSession *liveEdit() { return &m_liveEdit; }
    // The edit path of this document, with its undo history and live-edit session.
    DocumentEditing editing();

    bool isModified() const;
    // Untitled and never touched: no file, no name given, no edit in its history, none pending, nothing changed.
    bool isUntouched() const;
    // Something changed that the undo history does not hold.
    void noteChangeWithoutUndo();
    // What is on disk now matches the document.
    void markSaved();

signals:
    void editorChanged();
    void pathChanged();
    void modifiedChanged(bool modified);

private:
    void setChangedWithoutUndo(bool changed);

    EditorDocument m_editor;
    std::optional<QString> m_path;
    std::optional<QString> m_untitledName;
    QUndoStack m_undoStack;
    LiveEditSession m_liveEdit;
    bool m_changedWithoutUndo = false;
};

} // namespace vorla
