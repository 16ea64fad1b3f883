/*
 * Exercises the object that stands between a window's menus and its document: it holds the state
 * the menus show, derives undo and redo titles from the history it watches, and decides who
 * receives an undo. The tests edit an IconFileDocument through its editing() object, then call
 * undo() or redo() on WindowCommands and compare whole document snapshots. An undo goes to a
 * focused field or view that accepts it, and otherwise to the watched history. Focus tests need
 * setWindow() and a shown window before the focus is set.
 */
#include "App/Shell/EditTarget.h"
#include "App/Shell/IconFileDocument.h"
#include "App/Shell/TypingUndo.h"
#include "App/Shell/WindowCommands.h"
#include "ShellFixtures.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace vorla;
using namespace vorla::test;

namespace {

// Builds the command from the document's present state, so it has to be made just before it is
// performed. It renames the first layer of the first group to "A".
EditorCommand renameA(const EditorDocument &document) {
    const LayerID a = document.layerIDs()[0][0];
    return EditorCommand::setLayer(a, renamed(*document.layer(a), "A"));
}

// The slots are called with no callback assigned and no history watched, and each call must simply
// return.
TEST(WindowCommands, AFreshObjectOffersNothingAndItsSlotsDoNothing) {
    WindowCommands commands;
    EXPECT_EQ(commands.state(), WindowCommands::State());
    EXPECT_TRUE(commands.state().arrangements.isEmpty());
    EXPECT_EQ(commands.undoTitle(), std::nullopt);
    EXPECT_EQ(commands.redoTitle(), std::nullopt);
    commands.arrange(Arrangement::front);
    commands.group();
    commands.insertShape(ParametricShape::Preset::arc);
    commands.undo();
    commands.redo();
}

TEST(WindowCommands, AnEqualStateIsSilent) {
    WindowCommands commands;
    QSignalSpy changed(&commands, &WindowCommands::stateChanged);
    WindowCommands::State state;
    // A default state equals the one already held, so this call is silent. Of the two later calls
    // only the first brings a change, which makes one signal in all.
    commands.setState(state);
    state.hasFile = true;
    state.arrangements = {Arrangement::back};
    commands.setState(state);
    commands.setState(state);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(commands.state(), state);
}

TEST(WindowCommands, TheTitlesFollowTheWatchedHistory) {
    IconFileDocument file(twoGroups());
    WindowCommands commands;
    QSignalSpy titles(&commands, &WindowCommands::undoTitlesChanged);
    commands.watch(file.undoStack());
    // Watching an empty history leaves both titles as they were, so nothing is announced.
    EXPECT_EQ(titles.size(), 0);
    file.editing().perform(renameA(file.editor()), "Group");
    EXPECT_EQ(commands.undoTitle(), "Undo Group");
    EXPECT_EQ(commands.redoTitle(), std::nullopt);
    file.undoStack()->undo();
    EXPECT_EQ(commands.undoTitle(), std::nullopt);
    EXPECT_EQ(commands.redoTitle(), "Redo Group");
    file.undoStack()->redo();
    // A command without a text still has to give a usable title, the bare "Undo".
    file.undoStack()->push(new QUndoCommand());
    EXPECT_EQ(commands.undoTitle(), "Undo");

    const int before = titles.size();
    commands.watch(nullptr);
    EXPECT_EQ(commands.undoTitle(), std::nullopt);
    EXPECT_EQ(commands.redoTitle(), std::nullopt);
    // This edit goes onto the old history after watching has ended. The single extra signal comes
    // from watch(nullptr) clearing the titles.
    file.editing().perform(EditorCommand::moveGroup(file.editor().groupIDs()[1], 0), "Move");
    EXPECT_EQ(titles.size(), before + 1) << "no signal from a history no longer watched";
}

TEST(WindowCommands, TheTitlesClearWhenTheHistoryGoesAway) {
    WindowCommands commands;
    {
        // The document and its undo stack live only inside this block, while the commands outlive
        // them.
        IconFileDocument file(twoGroups());
        commands.watch(file.undoStack());
        file.editing().perform(renameA(file.editor()), "Rename Layer");
        EXPECT_TRUE(commands.undoTitle());
    }
    EXPECT_EQ(commands.undoTitle(), std::nullopt);
    // The watched stack is gone by now, so this must do nothing rather than reach for it.
    commands.undo();
}

TEST(WindowCommands, UndoCommitsAPendingLiveEditAndThenUndoesIt) {
    IconFileDocument file(twoGroups());
    const EditorDocument before = file.editor();
    WindowCommands commands;
    commands.watch(file.undoStack());
    // undo() has to call this before it touches the history. A live edit is not yet an entry
    // there, so without the commit there would be nothing to undo.
    commands.finishLiveEdit = [&file] { file.editing().finishLiveEdit(); };
    file.editing().performLive(renameA(file.editor()), "Rename Layer");
    commands.undo();
    // One undo both commits and reverts the live edit, and the edit remains available to redo
    // under its own name.
    EXPECT_EQ(file.editor(), before);
    EXPECT_EQ(commands.redoTitle(), "Redo Rename Layer");
    commands.redo();
    EXPECT_EQ(file.editor().bundle().document.groups[0].layers[0].name, "A");
}

// A view that takes undo itself, and counts it.
class UndoingView final : public QWidget, public EditTarget {
public:
    // Accepts undo but not redo, so one view can show both routes: undo stops here and redo passes
    // on to the history.
    bool canPerform(Action action) const override { return action == Action::undo; }
    void perform(Action action) override {
        if (action == Action::undo)
            ++undos;
    }
    int undos = 0;
};

TEST(WindowCommands, AFocusedFieldOrViewThatTakesUndoKeepsItFromTheHistory) {
    IconFileDocument file(twoGroups());
    file.editing().perform(renameA(file.editor()), "Rename Layer");
    const EditorDocument renamedDocument = file.editor();
    QWidget window;
    auto *field = new QLineEdit;
    auto *view = new UndoingView;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    layout->addWidget(view);
    view->setFocusPolicy(Qt::StrongFocus);
    window.show();
    WindowCommands commands;
    commands.setWindow(&window);
    commands.watch(file.undoStack());

    field->setFocus();
    // insert() goes into the line edit's own undo history as typing does, whereas setText() would
    // clear that history.
    field->insert("typed");
    commands.undo();
    EXPECT_EQ(field->text(), "");
    // The field gave up its typing, and the document's rename is untouched.
    EXPECT_EQ(file.editor(), renamedDocument);

    view->setFocus();
    commands.undo();
    EXPECT_EQ(view->undos, 1);
    EXPECT_EQ(file.editor(), renamedDocument);

    // Redo the view does not take goes to the history; with nothing to redo, nothing happens.
    commands.redo();
    EXPECT_EQ(file.editor(), renamedDocument);
    // Moves the focus off the view, so the next undo finds no one to take it and reaches the
    // history.
    window.setFocus();
    view->clearFocus();
    commands.undo();
    EXPECT_NE(file.editor(), renamedDocument);
}

// A focused field takes undo and redo only while it holds typing of its own: one whose text the program set, or whose
// typing was committed, leaves them to the history.
TEST(WindowCommands, AFocusedFieldTakesUndoOnlyWhileItHoldsTyping) {
    // Each row prepares the focused field in its own way, then undoes once. Either the field's
    // text changes or the document does, never both.
    const struct {
        const char *field;
        std::function<void(QLineEdit &)> prepare;
        const char *textAfterUndo;
        bool historyUndone;
    } cases[] = {
        {"shown by the program", [](QLineEdit &field) { field.setText("shown"); }, "shown", true},
        {"typed and committed",
         [](QLineEdit &field) {
             field.insert("typed");
             // Settling keeps the text but ends the field's claim on undo, so "typed" stays and
             // the document's rename is undone.
             TypingUndo::settle(&field);
         },
         "typed", true},
        {"typing", [](QLineEdit &field) { field.insert("typed"); }, "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        // Every case gets its own document, window and commands, so no history or focus carries
        // over from the row before.
        IconFileDocument file(twoGroups());
        file.editing().perform(renameA(file.editor()), "Rename Layer");
        const EditorDocument renamedDocument = file.editor();
        QWidget window;
        auto *field = new QLineEdit(&window);
        window.show();
        WindowCommands commands;
        commands.setWindow(&window);
        commands.watch(file.undoStack());
        field->setFocus();
        c.prepare(*field);
        commands.undo();
        EXPECT_EQ(field->text(), c.textAfterUndo);
        // The document differs from its renamed snapshot exactly when the undo reached the
        // history.
        EXPECT_EQ(file.editor() != renamedDocument, c.historyUndone);
    }
}

} // namespace
