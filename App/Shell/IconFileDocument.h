#pragma once

#include "App/Shell/DocumentEditing.h"
#include "App/Shell/LiveEditSession.h"
#include "Editor/EditorCommand.h"
#include "Editor/EditorDocument.h"
#include "Platform/FileTreeFingerprint.h"
#include "Platform/FileWrapper.h"
#include "Platform/TreeLimits.h"
#include "Platform/TreeWriter.h"
#include "Platform/Volume.h"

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
    // The same through the bundle's folder as it was opened once.
    static EditorDocument read(const BundleHandle &bundle);
    // Writes a snapshot atomically. Throws EditorError::unwritableSidecar or IconFormatError; on failure the
    // destination is as it was, unless the error names where its previous version is kept. Gives the fingerprint of
    // what it wrote. The bundle it replaces goes as `previous` says. Written by a helper process of its own
    // (IconBundle::writeApart), so that a disk that stops answering mid-write never keeps the editor from ending.
    static FileTreeFingerprint write(const EditorDocument &editor, const QString &path,
                                     FileWrapper::Previous previous = FileWrapper::Previous::remove);
    // The same, the helper first checking the place as `checks` say and writing nothing where the user is to be asked,
    // in the write's turn (IconBundle::writeApart): a save.
    static TreeWriter::Checked writeChecked(const EditorDocument &editor, const QString &path,
                                            FileWrapper::Previous previous, const SaveChecks::Rules &checks,
                                            WriteTurn turn);

    const EditorDocument &editor() const { return m_editor; }
    // Replaces the document as a whole (revert); the undo history is the caller's business.
    void setEditor(EditorDocument editor);
    // Applies the command to the document and returns its inverse; none, and nothing changed, when it fails. A
    // change that would make the saved bundle pass a limit of what can be read back is refused (see refused()).
    std::optional<EditorCommand> apply(const EditorCommand &command);
    // Which limit the bundle saved from `editor` would pass, if any: what is saved must open again.
    static TreeLimits::Excess savedExcess(const EditorDocument &editor);
    // What the window tells the user of a change refused for passing that limit.
    static QString refusalText(TreeLimits::Excess excess);

    // Where the user opened or last saved the bundle; what the title shows and what a move or rename moves.
    const std::optional<QString> &path() const { return m_path; }
    // The item at the path moved there; a symbolic link still leads to the folder it led to.
    void setPath(const std::optional<QString> &path);
    // The folder a symbolic link at the path led to when the bundle was opened or saved there; none when the path
    // is the folder itself.
    void setLinkTarget(const std::optional<QString> &target) { m_linkTarget = target; }
    // Where the bundle's files are read and written: the link's target, else the path. None without a path.
    std::optional<QString> fileLocation() const;
    // The bundle on disk as the document last read or wrote it; none before it has a file.
    const std::optional<FileTreeFingerprint> &diskState() const { return m_diskState; }
    void setDiskState(const FileTreeFingerprint &state) {
        m_diskState = state;
        m_keptDiskState.reset();
    }
    // What a save that failed between its two renames left beside the bundle to be put in its place: the window's own
    // version, no outside change once it is back.
    const std::optional<FileTreeFingerprint> &keptDiskState() const { return m_keptDiskState; }
    void setKeptDiskState(const FileTreeFingerprint &state) { m_keptDiskState = state; }
    // The volume holding the bundle's folder when the document last opened, saved or moved the bundle there: where it
    // was mounted and which disk it was; none before it has a file, or where it could not be told. A disk that is
    // unplugged leaves its mount point an empty folder of another volume, and another disk may be mounted there in
    // its place: nothing may be written on either unasked.
    const std::optional<Volume> &folderVolume() const { return m_folderVolume; }
    void setFolderVolume(const std::optional<Volume> &volume) { m_folderVolume = volume; }
    // The same of the folder holding the symbolic link at the path, which a rename, a move and the Trash act on; none
    // when the path is the bundle's folder itself.
    const std::optional<Volume> &linkFolderVolume() const { return m_linkFolderVolume; }
    void setLinkFolderVolume(const std::optional<Volume> &volume) { m_linkFolderVolume = volume; }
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
    // Counts the document's changes: a save that ends late marks the document saved only if it wrote this revision.
    quint64 revision() const { return m_revision; }

signals:
    void editorChanged();
    void pathChanged();
    void modifiedChanged(bool modified);
    // A change was refused, the document unchanged; `text` tells the user why.
    void refused(const QString &text);

private:
    void setChangedWithoutUndo(bool changed);

    EditorDocument m_editor;
    std::optional<QString> m_path;
    std::optional<QString> m_linkTarget;
    std::optional<FileTreeFingerprint> m_diskState;
    std::optional<FileTreeFingerprint> m_keptDiskState;
    std::optional<Volume> m_folderVolume;
    std::optional<Volume> m_linkFolderVolume;
    std::optional<QString> m_untitledName;
    QUndoStack m_undoStack;
    LiveEditSession m_liveEdit;
    bool m_changedWithoutUndo = false;
    quint64 m_revision = 0;
};

} // namespace vorla
