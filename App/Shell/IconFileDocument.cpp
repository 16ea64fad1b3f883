/*
 * Holds the open document and applies commands to it, turning each into an inverse that the undo
 * history can keep. A command runs on the editor document first, is measured if it brings in file
 * bytes, and only then is announced by editorChanged(), which also raises the revision. Whether
 * the document is modified comes from two sources, the undo stack's clean point and a flag for
 * changes outside it, and modifiedChanged() reports them as one. Reading and writing are static
 * and work on the values passed in, not on the open document.
 */
#include "App/Shell/IconFileDocument.h"

#include "App/Shell/DocumentEditing.h"
#include "Editor/EditorError.h"
#include "IconFormat/IconBundle.h"
#include "Platform/FileName.h"

#include <QFileInfo>

#include <algorithm>

namespace vorla {

IconFileDocument::IconFileDocument(EditorDocument editor, std::optional<QString> path, QObject *parent)
    : IconFileDocument(std::move(editor), std::move(path), SingleShotTimer::make(), parent) {}

IconFileDocument::IconFileDocument(EditorDocument editor, std::optional<QString> path,
                                   std::unique_ptr<SingleShotTimer> idleTimer, QObject *parent)
    : QObject(parent), m_editor(std::move(editor)), m_path(std::move(path)), m_liveEdit(std::move(idleTimer)) {
    // Sends isModified() and not the stack's own state: a clean stack can still go with a change
    // made without undo.
    connect(&m_undoStack, &QUndoStack::cleanChanged, this, [this] { emit modifiedChanged(isModified()); });
    // Connected before any outside listener can be, so their direct slots already see the new
    // revision.
    connect(this, &IconFileDocument::editorChanged, this, [this] { ++m_revision; });
}

IconFileDocument::~IconFileDocument() {
    // Undo entries refer to this document weakly, but clear them before the members they reach go.
    m_undoStack.clear();
}

namespace {

// Only a file's or a reference picture's bytes can take a bundle past its limits; measuring the bundle for saving
// after every other edit, each step of a drag among them, would cost a whole icon.json for nothing.
bool addsFileBytes(const EditorCommand &command) {
    if (const auto *asset = command.as<EditorCommand::SetAsset>())
        return asset->data.has_value();
    if (command.as<EditorCommand::InsertReference>())
        return true;
    // One member that adds bytes is enough, at any depth of nested batches; an empty batch adds
    // none.
    if (const auto *batch = command.as<EditorCommand::Batch>())
        return std::any_of(batch->commands.begin(), batch->commands.end(), addsFileBytes);
    return false;
}

} // namespace

EditorDocument IconFileDocument::untitledEditor() {
    return EditorDocument(IconBundle(IconDocument::untitled(), {}, {}));
}

EditorDocument IconFileDocument::read(const QString &path) {
    return EditorDocument(IconBundle::fromContentsOf(path));
}

EditorDocument IconFileDocument::read(const BundleHandle &bundle) {
    return EditorDocument(IconBundle::fromContentsOf(bundle));
}

FileTreeFingerprint IconFileDocument::write(const EditorDocument &editor, const QString &path,
                                            FileWrapper::Previous previous) {
    return editor.bundleForSaving().writeApart(path, previous);
}

TreeWriter::Checked IconFileDocument::writeChecked(const EditorDocument &editor, const QString &path,
                                                   FileWrapper::Previous previous, const SaveChecks::Rules &checks,
                                                   WriteTurn turn) {
    return editor.bundleForSaving().writeApart(path, previous, checks, std::move(turn));
}

void IconFileDocument::setEditor(EditorDocument editor) {
    m_editor = std::move(editor);
    emit editorChanged();
}

std::optional<EditorCommand> IconFileDocument::apply(const EditorCommand &command) {
    try {
        EditorCommand inverse = m_editor.apply(command);
        // The limit is on the whole saved bundle, not on the command's own size, so it can be
        // measured only once the command is applied.
        const TreeLimits::Excess excess = addsFileBytes(command) ? savedExcess(m_editor) : TreeLimits::Excess::none;
        if (excess != TreeLimits::Excess::none) {
            // Inverses are exact: the document is as it was, and nobody has seen the change.
            m_editor.apply(inverse);
            emit refused(refusalText(excess));
            return std::nullopt;
        }
        emit editorChanged();
        return inverse;
    } catch (const EditorError &) {
        // A command that fails gives no refused() signal; the caller learns of it only from the
        // empty result.
        return std::nullopt;
    }
}

TreeLimits::Excess IconFileDocument::savedExcess(const EditorDocument &editor) {
    try {
        return TreeLimits::excess(editor.bundleForSaving().fileWrapper());
    } catch (const std::exception &) {
        // A document that cannot be written at all is the save's to report.
        return TreeLimits::Excess::none;
    }
}

QString IconFileDocument::refusalText(TreeLimits::Excess excess) {
    // Anything but `file` gets the text about the total, so ask only when there is an excess.
    if (excess == TreeLimits::Excess::file)
        return tr("This can't be added: one of the icon's files would be larger than %1, the most one file may "
                  "have.")
            .arg(TreeLimits::sizeText(TreeLimits::largestFile));
    return tr("This can't be added: the icon's files would come to more than %1, the most they may have "
              "together.")
        .arg(TreeLimits::sizeText(TreeLimits::largestTree));
}

void IconFileDocument::setPath(const std::optional<QString> &path) {
    if (path == m_path)
        return;
    // The link target stays as it is, so fileLocation() still gives the same folder after a link
    // was renamed.
    m_path = path;
    emit pathChanged();
}

std::optional<QString> IconFileDocument::fileLocation() const {
    if (!m_path)
        return std::nullopt;
    return m_linkTarget.value_or(*m_path);
}

QString IconFileDocument::displayName() const {
    if (!m_path)
        return m_untitledName.value_or(tr("Untitled"));
    QString name = FileName::displayed(QFileInfo(*m_path).fileName());
    // "Star.icon" shows as "Star", while a folder named just ".icon" keeps its name rather than
    // showing none. The match is case-sensitive.
    if (name.endsWith(QLatin1String(".icon")) && name.size() > 5)
        name.chop(5);
    return name;
}

DocumentEditing IconFileDocument::editing() {
    return DocumentEditing(this, &m_undoStack, &m_liveEdit);
}

void IconFileDocument::setUntitledName(const QString &name) {
    if (name == m_untitledName)
        return;
    m_untitledName = name;
    // displayName() depends on this name as well, so listeners hear of it through the same signal
    // as a new path.
    emit pathChanged();
}

bool IconFileDocument::isModified() const {
    return m_changedWithoutUndo || !m_undoStack.isClean();
}

bool IconFileDocument::isUntouched() const {
    // Counts entries instead of asking for the clean point: after one edit and its undo the stack
    // is clean again but still holds an entry, and the document no longer passes for untouched.
    return !m_path && !m_untitledName && m_undoStack.count() == 0 && !m_changedWithoutUndo && !m_liveEdit.isLive();
}

void IconFileDocument::noteChangeWithoutUndo() {
    // No editorChanged() is sent here, so the revision is raised by hand; otherwise a save already
    // under way would pass for holding this change.
    ++m_revision;
    setChangedWithoutUndo(true);
}

void IconFileDocument::markSaved() {
    // When both kinds of change are present, this first sends modifiedChanged(true), the flag
    // still being set, and clearing the flag then sends false. Listeners have to go by the last
    // value.
    m_undoStack.setClean();
    setChangedWithoutUndo(false);
}

void IconFileDocument::setChangedWithoutUndo(bool changed) {
    // Compared before and after, because the flag may change nothing: with an unsaved edit in the
    // undo stack, setting it leaves the document modified as it was, and no signal goes out.
    const bool before = isModified();
    m_changedWithoutUndo = changed;
    if (isModified() != before)
        emit modifiedChanged(isModified());
}

} // namespace vorla
