#pragma once

#include "EditorFixtures.h"
#include "Support/EditorPrinters.h"

#include "Editor/EditorDocument.h"
#include "Editor/EditorError.h"

#include <gtest/gtest.h>

#include <optional>

namespace vorla::test {

struct LawExpectations {
    // Whether applying the command changes the document.
    bool changes = true;
    // Whether the inverse of the inverse is the very command; unchecked when unset. Two commands cannot give
    // themselves back: a per-appearance hidden switch of a reference and group properties carrying layers.
    std::optional<bool> inverseOfInverseIsCommand;
};

// The command law: the command applies to a copy of the document, its inverse gives the document back exactly,
// and the inverse of that inverse redoes the edit, with the first inverse as its own inverse. Returns the edited
// document; the document itself, with a failure, when the command is refused.
inline EditorDocument expectCommandLaw(const EditorDocument &document, const EditorCommand &command,
                                       const LawExpectations &expected = {}) {
    EditorDocument edited = document;
    std::optional<EditorCommand> inverse;
    try {
        inverse = edited.apply(command);
    } catch (const EditorError &error) {
        ADD_FAILURE() << "the command was refused: " << error.what();
        return document;
    }
    if (expected.changes)
        EXPECT_NE(edited, document) << "the command changed nothing";
    else
        EXPECT_EQ(edited, document) << "the command changed the document";

    EditorDocument restored = edited;
    const EditorCommand redo = restored.apply(*inverse);
    EXPECT_EQ(restored, document) << "the inverse did not restore the document";
    if (expected.inverseOfInverseIsCommand) {
        EXPECT_EQ(redo == command, *expected.inverseOfInverseIsCommand);
    }

    EditorDocument again = restored;
    const EditorCommand undoAgain = again.apply(redo);
    EXPECT_EQ(again, edited) << "the inverse of the inverse did not redo the edit";
    EXPECT_EQ(undoAgain, *inverse);
    return edited;
}

} // namespace vorla::test
