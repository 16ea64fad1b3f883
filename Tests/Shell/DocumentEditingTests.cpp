/*
 * Runs editor commands through a document's editing handle and checks the document's content, its
 * undo stack and its modified flag after each step. Tests take whole snapshots of file.editor()
 * and compare against them, so an undo that restores only part of an edit fails. Commands point at
 * elements by ID, so they are built from the document they will be applied to, after any edit that
 * came before. The tests cover edits recorded on the stack, edits applied without it, and a handle
 * that outlives its document.
 */
#include "App/Shell/DocumentEditing.h"
#include "App/Shell/IconFileDocument.h"
#include "ShellFixtures.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vorla;
using namespace vorla::test;

namespace {

// A row holds a function rather than a finished command because the IDs it needs exist only once
// the test has its document.
struct CommandCase {
    const char *title;
    std::function<EditorCommand(const EditorDocument &)> command;
    bool applies;
};

// Sends a whole changed copy of the layer, not just the new name. The document must have a layer
// in its first group, since neither the indexing nor the dereference is checked.
EditorCommand renameA(const EditorDocument &document) {
    const LayerID a = document.layerIDs()[0][0];
    return EditorCommand::setLayer(a, renamed(*document.layer(a), "A"));
}

const CommandCase commandCases[] = {
    {"a layer change", renameA, true},
    {"an inserted group",
     [](const EditorDocument &) {
         IconGroup group;
         group.name = QStringLiteral("New");
         return EditorCommand::insertGroup(GroupID::fresh(), group, {}, 1);
     },
     true},
    {"a batch",
     [](const EditorDocument &document) {
         // All IDs are taken from the document before the batch runs. They stay valid through it
         // even though the last step moves the second group to the front, because IDs don't depend
         // on position.
         const LayerID c = document.layerIDs()[1][0];
         return EditorCommand::batch({renameA(document), EditorCommand::setLayer(c, renamed(*document.layer(c), "C")),
                                      EditorCommand::moveGroup(document.groupIDs()[1], 0)});
     },
     true},
    {"one on an unknown element",
     [](const EditorDocument &) { return EditorCommand::setLayer(LayerID::fresh(), IconLayer{}); }, false},
};

TEST(DocumentEditing, EachCommandIsOneEntryThatUndoesAndRedoesUnderItsName) {
    for (const CommandCase &row : commandCases) {
        SCOPED_TRACE(row.title);
        IconFileDocument file(twoGroups());
        const EditorDocument before = file.editor();
        // Called once per row, since the insertion row makes a fresh ID on each call. The expected
        // and the actual document have to receive the very same command.
        const EditorCommand command = row.command(before);
        EditorDocument after = before;
        // For a row that doesn't apply, `after` stays equal to `before`, so the comparison below
        // demands an untouched document.
        if (row.applies)
            after.apply(command);

        file.editing().perform(command, "Change It");
        EXPECT_EQ(file.editor(), after);
        QUndoStack *stack = file.undoStack();
        ASSERT_EQ(stack->count(), row.applies ? 1 : 0);
        EXPECT_EQ(file.isModified(), row.applies);
        if (!row.applies)
            continue;
        EXPECT_EQ(stack->undoText(), "Change It");

        stack->undo();
        EXPECT_EQ(file.editor(), before);
        EXPECT_EQ(stack->redoText(), "Change It");
        EXPECT_FALSE(file.isModified());
        stack->redo();
        EXPECT_EQ(file.editor(), after);
        // A second round shows that the first redo left an entry which can still be undone and
        // redone, without adding another.
        stack->undo();
        stack->redo();
        EXPECT_EQ(file.editor(), after);
        EXPECT_EQ(stack->count(), 1);
    }
}

TEST(DocumentEditing, TwoEditsInARowAreTwoEntries) {
    IconFileDocument file(twoGroups());
    const EditorDocument before = file.editor();
    file.editing().perform(renameA(file.editor()), "Rename Layer");
    const EditorDocument middle = file.editor();
    // Built from the document as the rename left it, and kept a separate entry: one undo must land
    // on `middle`, not on `before`.
    file.editing().perform(EditorCommand::moveGroup(file.editor().groupIDs()[1], 0), "Move");
    ASSERT_EQ(file.undoStack()->count(), 2);
    file.undoStack()->undo();
    EXPECT_EQ(file.editor(), middle);
    file.undoStack()->undo();
    EXPECT_EQ(file.editor(), before);
}

TEST(DocumentEditing, AnEditInsideACallersMacroJoinsIt) {
    IconFileDocument file(twoGroups());
    const EditorDocument before = file.editor();
    QUndoStack *stack = file.undoStack();
    // QUndoStack gathers what is pushed until endMacro() into one entry, so the count is 1, the
    // macro's text wins over those of the edits, and a single undo takes back both.
    stack->beginMacro("Tidy Up");
    file.editing().perform(renameA(file.editor()), "Rename Layer");
    file.editing().perform(EditorCommand::moveGroup(file.editor().groupIDs()[1], 0), "Move");
    stack->endMacro();
    ASSERT_EQ(stack->count(), 1);
    EXPECT_EQ(stack->undoText(), "Tidy Up");
    stack->undo();
    EXPECT_EQ(file.editor(), before);
}

TEST(DocumentEditing, AnUndoThatNoLongerAppliesIsDroppedSilently) {
    IconFileDocument file(twoGroups());
    file.editing().perform(renameA(file.editor()), "Rename Layer");
    // Something outside the undo history took the layer away.
    file.editing().applyWithoutUndo(EditorCommand::removeLayer(file.editor().layerIDs()[0][0]));
    // The rename's entry now refers to a layer that is gone. Undoing it must leave this state
    // alone and remove the entry, rather than move it to the redo side.
    const EditorDocument without = file.editor();
    file.undoStack()->undo();
    EXPECT_EQ(file.editor(), without);
    EXPECT_EQ(file.undoStack()->count(), 0);
    EXPECT_FALSE(file.undoStack()->canRedo());
}

TEST(DocumentEditing, WithoutAnUndoStackEditsApplyAndMarkTheDocumentChanged) {
    IconFileDocument file(twoGroups());
    // Made by hand with null in place of a stack, while the file still has its own. That one
    // staying at 0 shows the edit didn't find its way there.
    const DocumentEditing editing(&file, nullptr, nullptr);
    editing.perform(renameA(file.editor()), "Rename Layer");
    EXPECT_EQ(file.editor().bundle().document.groups[0].layers[0].name, "A");
    EXPECT_EQ(file.undoStack()->count(), 0);
    EXPECT_TRUE(file.isModified());
}

TEST(DocumentEditing, ApplyWithoutUndoGivesTheInverseAndAddsNoEntry) {
    IconFileDocument file(twoGroups());
    const EditorDocument before = file.editor();
    const std::optional<EditorCommand> inverse = file.editing().applyWithoutUndo(renameA(file.editor()));
    ASSERT_TRUE(inverse);
    EXPECT_EQ(file.undoStack()->count(), 0);
    EXPECT_TRUE(file.isModified());
    // The inverse is the caller's only way back here, as the stack holds nothing to undo.
    file.editing().applyWithoutUndo(*inverse);
    EXPECT_EQ(file.editor(), before);
    EXPECT_EQ(file.editing().applyWithoutUndo(EditorCommand::removeGroup(GroupID::fresh())), std::nullopt);
}

TEST(DocumentEditing, SavingMarksTheDocumentUnchangedAndUndoingPastItChangesItAgain) {
    IconFileDocument file(twoGroups());
    QSignalSpy modified(&file, &IconFileDocument::modifiedChanged);
    file.editing().perform(renameA(file.editor()), "Rename Layer");
    file.markSaved();
    EXPECT_FALSE(file.isModified());
    file.undoStack()->undo();
    EXPECT_TRUE(file.isModified());
    // Three signals: true for the rename, false for the save, true for the undo that leaves the
    // saved state. Index 2 is the last of them.
    ASSERT_EQ(modified.size(), 3);
    EXPECT_EQ(modified.at(2).at(0).toBool(), true);
}

TEST(DocumentEditing, EditsThroughACopyKeptAfterTheDocumentIsGoneDoNothing) {
    // On the heap so that it can be destroyed while the copied handle lives on. The command is
    // built before the delete because building it reads the document.
    auto *file = new IconFileDocument(twoGroups());
    const DocumentEditing editing = file->editing();
    const EditorCommand command = renameA(file->editor());
    delete file;
    editing.perform(command, "Rename Layer");
    editing.performLive(command, "Rename Layer");
    EXPECT_EQ(editing.applyWithoutUndo(command), std::nullopt);
}

} // namespace
