/*
 * Runs editing commands on a WindowActions without a document window and checks what they leave
 * behind in the document, the undo stack, the selection and the layout. ActionsWindow joins one
 * document, one WindowState and one WindowActions, so a command and the checks after it see the
 * same state. The undo stack is the main witness: a command that changes the document must leave
 * one named entry, and one with nothing to do must leave none. Where an earlier command has
 * already left entries, the test notes their count first and compares against that.
 */
#include "App/Window/WindowActions.h"
#include "App/Window/WindowState.h"
#include "Editor/Operations/Deletion.h"
#include "Editor/Operations/Insertion.h"
#include "Editor/Operations/PaintEditing.h"
#include "Editor/Operations/Renaming.h"
#include "Editor/Operations/Transform.h"
#include "WindowFixtures.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vorla::test {
namespace {

// The order of the members matters: state is built from the document and the services, and actions
// from state, so each must be declared after what it uses. Destruction then runs the other way
// round.
struct ActionsWindow {
    std::unique_ptr<AppServices> services = servicesWithoutTools();
    IconFileDocument document;
    std::unique_ptr<WindowState> state;
    WindowActions actions;
    // Counts the calls of showOnCanvas, by which a command hands over to the canvas.
    int canvasHandovers = 0;

    explicit ActionsWindow(EditorDocument editor = threeGroups())
        : document(std::move(editor)),
          state(std::make_unique<WindowState>(&document, services.get(), nullptr, std::make_unique<FakeTimer>())),
          actions(*state) {
        actions.showOnCanvas = [this] { ++canvasHandovers; };
    }
    // A reference to the document's editor, not a copy. A test that compares with an earlier
    // document has to copy it before acting, as the ones with a local named before do.
    const EditorDocument &editor() { return document.editor(); }
    QUndoStack &undo() { return *document.undoStack(); }
};

// Each row acts once on a fresh window in a rendition and names the undo entry it must leave; undoing it must give
// back the document as it was.
TEST(WindowActions, UndoNamesOverActionsAndAppearances) {
    using Act = std::function<void(WindowActions &, const EditorDocument &)>;
    // a and b are the first two layers of the first group, middle is the second group. They take
    // the document as an argument because every row runs on a fresh one.
    const auto a = [](const EditorDocument &d) { return layerAt(d, 0, 0); };
    const auto b = [](const EditorDocument &d) { return layerAt(d, 0, 1); };
    const auto middle = [](const EditorDocument &d) { return groupAt(d, 1); };
    // The name is both the trace and the exact undo text. In Dark, hiding, showing or moving
    // layers and groups adds the appearance, while renaming, deleting, arranging, grouping and
    // anything done to references does not. Layer b starts hidden, since toggling it reads Show
    // Layer, yet a and b together are hidden. The scale row uses a factor of 1.0000001: however
    // small, a change is an entry.
    const struct {
        const char *name;
        Rendition rendition;
        Act act;
    } cases[] = {
        {"Hide Layer in Dark", Rendition::dark, [&](auto &w, auto &d) { w.toggleVisibility(a(d)); }},
        {"Show Layer", Rendition::default_, [&](auto &w, auto &d) { w.toggleVisibility(b(d)); }},
        {"Show Group in Dark", Rendition::dark, [&](auto &w, auto &d) { w.setVisibility({middle(d)}); }},
        {"Hide Group in Clear & Tinted", Rendition::tintedDark, [&](auto &w, auto &d) { w.toggleVisibility(middle(d)); }},
        {"Hide Layers", Rendition::default_, [&](auto &w, auto &d) { w.setVisibility({a(d), b(d)}); }},
        {"Hide Items", Rendition::default_, [&](auto &w, auto &d) { w.setVisibility({a(d), middle(d)}); }},
        {"Hide Reference", Rendition::dark, [&](auto &w, auto &d) { w.toggleVisibility(referenceAt(d, 0)); }},
        {"Rename Layer", Rendition::dark, [&](auto &w, auto &d) { w.rename(a(d), QStringLiteral("z")); }},
        {"Delete Layers", Rendition::dark, [&](auto &w, auto &d) { w.remove({a(d), b(d)}); }},
        {"Cut Group", Rendition::default_, [&](auto &w, auto &d) { w.cut({middle(d)}); }},
        {"Send to Back", Rendition::dark, [&](auto &w, auto &d) { w.arrange({a(d)}, Arrangement::back); }},
        {"Group", Rendition::dark, [&](auto &w, auto &d) { w.group({a(d), b(d)}); }},
        {"Lock Reference", Rendition::dark, [&](auto &w, auto &d) { w.toggleLock(d.referenceIDs()[0]); }},
        {"Unlock Reference", Rendition::dark, [&](auto &w, auto &d) { w.toggleLock(d.referenceIDs()[2]); }},
        {"Move Layer in Dark", Rendition::dark,
         [&](auto &w, auto &d) { w.transform({a(d)}, CanvasTransform::move(QPointF(10, 0))); }},
        {"Move References", Rendition::dark,
         [&](auto &w, auto &d) { w.transform({referenceAt(d, 0), referenceAt(d, 1)}, CanvasTransform::move({5, 5})); }},
        {"Scale Layer", Rendition::default_,
         [&](auto &w, auto &d) { w.transform({a(d)}, CanvasTransform{1.0000001, QPointF(), QPointF()}); }},
        {"Insert Ellipse", Rendition::dark,
         [&](auto &w, auto &) { w.drawShape(ParametricShape::Preset::ellipse, QPointF(100, 100), std::nullopt); }},
        {"Duplicate", Rendition::dark, [&](auto &w, auto &d) { w.duplicate({a(d)}, QPointF()); }},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        ActionsWindow window;
        window.state->setRendition(row.rendition);
        const EditorDocument before = window.editor();
        row.act(window.actions, window.editor());
        // Fatal, because the undo text and the undo below speak for the action only if it left
        // exactly one entry.
        ASSERT_EQ(window.undo().count(), 1);
        EXPECT_EQ(window.undo().undoText(), row.name);
        window.undo().undo();
        EXPECT_TRUE(window.editor() == before);
    }
}

TEST(WindowActions, AligningElementsTakesTheSuffixAndAligningPointsDoesNot) {
    ActionsWindow window;
    window.state->setRendition(Rendition::dark);
    const ElementID a = layerAt(window.editor(), 0, 0), c = layerAt(window.editor(), 0, 2);
    // Moves a by 50 in Dark so that aligning has something to do, and does it without undo so that
    // the entry checked next can only come from align.
    window.document.editing().applyWithoutUndo(
        *transformCommand(window.editor(), a, CanvasTransform::move(QPointF(50, 0)), Rendition(Rendition::dark).appearance()));
    window.actions.align({a, c}, Align::left);
    EXPECT_EQ(window.undo().undoText(), "Align Layers in Dark");
    // Both frames come from the layout in the current rendition, Dark, which is where the two were
    // set apart.
    EXPECT_EQ(window.state->layout().frame(a)->left(), window.state->layout().frame(c)->left());
}

TEST(WindowActions, NothingToDoLeavesNoEntry) {
    ActionsWindow window;
    const EditorDocument &editor = window.editor();
    // Each call asks for what already holds or has too little to work on: the first group is
    // already named Front and already in front, two elements have no inner one to space out, and
    // an empty list gives nothing to group.
    window.actions.rename(groupAt(editor, 0), QStringLiteral("Front"));
    window.actions.arrange({groupAt(editor, 0)}, Arrangement::front);
    window.actions.distribute({layerAt(editor, 0, 0), layerAt(editor, 0, 2)}, Distribute::horizontally);
    window.actions.group({});
    EXPECT_EQ(window.undo().count(), 0);
    // Arranging selects the elements even when nothing moved.
    EXPECT_EQ(window.state->selection(), Selection(groupAt(editor, 0)));
}

TEST(WindowActions, StretchAndPointEditsAnswerWhetherAnEditWasTaken) {
    ActionsWindow window;
    const LayerID plain = window.editor().layerIDs()[1][0];
    // Both calls must answer false for this layer, and the stack must agree with the answer: a
    // refused edit leaves no entry.
    EXPECT_FALSE(window.actions.stretch(plain, QRectF(0, 0, 0.5, 0.5), QPointF()));
    EXPECT_FALSE(window.actions.editPoints(plain, PointPath({}, false)));
    EXPECT_EQ(window.undo().count(), 0);
}

TEST(WindowActions, DeletingPrunesTheSelectionAndCuttingNothingLeavesTheClipboard) {
    ActionsWindow window;
    const EditorDocument &editor = window.editor();
    const ElementID a = layerAt(editor, 0, 0), d = layerAt(editor, 1, 0);
    // Both layers are selected, so that removing a shows the selection losing the deleted element
    // and keeping the other.
    window.state->setSelection(Selection({a, d}, editor));
    window.actions.remove({a});
    EXPECT_EQ(window.state->selection().elements, QList<ElementID>{d});
    // Read after the removal, so the comparison covers the empty cut alone.
    const quint64 clipboard = window.services->clipboard()->changeCount();
    window.actions.cut({});
    EXPECT_EQ(window.services->clipboard()->changeCount(), clipboard);
}

TEST(WindowActions, DuplicateRepeatsTheStepOnlyForTheLastCopiesUnresized) {
    ActionsWindow window;
    const ElementID a = layerAt(window.editor(), 0, 0);
    window.state->setSelection(Selection(a));
    // Without arguments it copies the selection and selects the copy, which is how the test gets
    // hold of the new element.
    window.actions.duplicate();
    ASSERT_EQ(window.state->selection().count(), 1);
    const ElementID copy = window.state->selection().elements.first();
    EXPECT_EQ(window.canvasHandovers, 1);
    // This move becomes the step to repeat. With a at 100, the copy goes to 140 and the next
    // duplicate must land at 180.
    window.actions.transform({copy}, CanvasTransform::move(QPointF(40, 0)));
    ASSERT_EQ(window.undo().count(), 2);
    // The copy has to be still selected after the move, since the step is repeated only for the
    // last copies.
    ASSERT_EQ(window.state->selection(), Selection(copy));
    window.actions.duplicate();
    const ElementID third = window.state->selection().elements.first();
    // One layout is kept for both frames, so the distances are measured within the same state of
    // the document.
    const CanvasLayout layout = window.state->layout();
    EXPECT_NEAR(layout.frame(third)->left() - layout.frame(copy)->left(), 40, 1e-9);
    EXPECT_NEAR(layout.frame(third)->top(), layout.frame(copy)->top(), 1e-9);

    // Another selection duplicates in place.
    window.state->setSelection(Selection(a));
    window.actions.duplicate();
    const ElementID inPlace = window.state->selection().elements.first();
    EXPECT_EQ(*window.state->layout().frame(inPlace), *window.state->layout().frame(a));
}

TEST(WindowActions, AnAltDragLeavesOneDuplicateWithItsOffset) {
    ActionsWindow window;
    const ElementID a = layerAt(window.editor(), 0, 0);
    const EditorDocument before = window.editor();
    // The copies are already in the document and selected while the drag lasts, but the undo stack
    // knows nothing of them until the drag is finished.
    const std::optional<QList<ElementID>> dragged = window.actions.duplicateForDrag({a});
    ASSERT_TRUE(dragged);
    EXPECT_EQ(window.undo().count(), 0);
    EXPECT_EQ(window.state->selection().elements, *dragged);
    // Takes the originals, not the copies, together with the offset of the whole drag, and leaves
    // the single entry.
    window.actions.finishDuplicateDrag({a}, CanvasTransform::move(QPointF(30, 20)));
    ASSERT_EQ(window.undo().count(), 1);
    EXPECT_EQ(window.undo().undoText(), "Duplicate");
    // The copy is looked up in the selection again, so the test doesn't depend on its keeping the
    // ID it had during the drag.
    const ElementID copy = window.state->selection().elements.first();
    const CanvasLayout layout = window.state->layout();
    EXPECT_EQ(layout.frame(copy)->topLeft() - layout.frame(a)->topLeft(), QPointF(30, 20));
    // One undo takes back the copy and its offset together.
    window.undo().undo();
    EXPECT_TRUE(window.editor() == before);
}

TEST(WindowActions, AnAbandonedAltDragLeavesNothingAndReselectsTheOriginals) {
    ActionsWindow window;
    const ElementID a = layerAt(window.editor(), 0, 0);
    const EditorDocument before = window.editor();
    ASSERT_TRUE(window.actions.duplicateForDrag({a}));
    // No transform means the drag was given up: the copies go, and the document must equal the one
    // from before the drag.
    window.actions.finishDuplicateDrag({a}, std::nullopt);
    EXPECT_EQ(window.undo().count(), 0);
    EXPECT_TRUE(window.editor() == before);
    EXPECT_EQ(window.state->selection(), Selection(a));
    // Nothing of the drag may stay behind in the state once it has ended.
    EXPECT_FALSE(window.state->dragDuplicateInverse);
}

TEST(WindowActions, TheSoloSwitchSolosOneElementOrEndsItsSolo) {
    ActionsWindow window;
    const ElementID a = layerAt(window.editor(), 0, 0);
    window.actions.solo(a);
    EXPECT_EQ(window.state->soloed(), QList<ElementID>{a});
    // The same call again ends the solo. The element stays selected, though this test never set a
    // selection itself.
    window.actions.solo(a);
    EXPECT_FALSE(window.state->isSoloing());
    EXPECT_EQ(window.state->selection(), Selection(a));
    // A reference can't be soloed, so the call must leave soloing off.
    window.actions.solo(referenceAt(window.editor(), 0));
    EXPECT_FALSE(window.state->isSoloing());
}

TEST(WindowActions, PenPathsAreFilledWhenClosedAndStrokedWhenOpen) {
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed);
        ActionsWindow window;
        window.actions.drawPath(PointPath({PathPoint(QPointF(0, 0)), PathPoint(QPointF(100, 0)),
                                           PathPoint(QPointF(100, 100))},
                                          closed));
        EXPECT_EQ(window.undo().undoText(), "Draw Path");
        // Drawing selects the new layer alone, and that is how the tests here find it.
        const std::optional<ElementID> layer = window.state->selection().single();
        ASSERT_TRUE(layer && layer->layerID());
        EXPECT_EQ(window.editor().displayName(*layer), "Path");
        // The qualifier is needed: the variable's own name is already in scope in its initializer
        // and would hide the function.
        const std::optional<ParametricShape::Paints> paints = vorla::paints(window.editor(), *layer->layerID());
        ASSERT_TRUE(paints);
        // Exactly one of the two paints is set: a closed path has a fill and no stroke, an open
        // one a stroke and no fill.
        EXPECT_EQ(paints->fill.has_value(), closed);
        EXPECT_EQ(paints->stroke.has_value(), !closed);
    }
}

TEST(WindowActions, AGlowGoesBehindEachShapeAmongTheLayersAndIsSelectedAlone) {
    ActionsWindow window;
    // A layer from the fixture that gets no glow, in contrast to the path drawn next.
    const LayerID artwork = window.editor().layerIDs()[0][0];
    window.actions.drawPath(PointPath({PathPoint(QPointF(0, 0)), PathPoint(QPointF(100, 0)),
                                       PathPoint(QPointF(100, 100))},
                                      true));
    const LayerID shape = *window.state->selection().single()->layerID();
    // Drawing the path has left its own entry and may have called the canvas, so both counts are
    // noted here and compared as differences.
    const int entries = window.undo().count();
    const int handovers = window.canvasHandovers;

    window.actions.addGlow({artwork, shape});
    // Two layers were passed but only one can glow, and the whole command is still one entry.
    ASSERT_EQ(window.undo().count(), entries + 1);
    EXPECT_EQ(window.undo().undoText(), "Add Glow");
    const std::optional<ElementID> glow = window.state->selection().single();
    ASSERT_TRUE(glow && glow->layerID());
    const auto front = placeOf(window.editor(), shape);
    ASSERT_TRUE(front);
    // A place is a pair of positions, and a larger second number lies further back: for a shape at
    // (0, 0) the glow must be at (0, 1), in the same group.
    EXPECT_EQ(placeOf(window.editor(), *glow->layerID()), std::pair(front->first, front->second + 1));
    EXPECT_EQ(window.canvasHandovers, handovers + 1);

    // Nothing to glow: no entry, the selection stays.
    window.actions.addGlow({artwork});
    EXPECT_EQ(window.undo().count(), entries + 1);
    EXPECT_EQ(window.state->selection().single(), glow);
}

TEST(WindowActions, AWidthProfileIsOneEntryOnlyWhenItChangesAShape) {
    ActionsWindow window;
    const LayerID artwork = window.editor().layerIDs()[0][0];
    window.actions.drawPath(PointPath({PathPoint(QPointF(0, 0)), PathPoint(QPointF(100, 0))}, false));
    const LayerID shape = *window.state->selection().single()->layerID();
    const int entries = window.undo().count();
    // Held as an optional because that is what setStrokeProfile takes, with nullopt standing for
    // no profile.
    const std::optional<WidthProfile> taper = WidthProfile::Preset(WidthProfile::Preset::taper).profile();

    // The new path has no profile yet, so taking it away changes nothing; the fixture's layer is
    // no shape and can't have one. Both answer false.
    EXPECT_FALSE(window.actions.setStrokeProfile(shape, std::nullopt));
    EXPECT_FALSE(window.actions.setStrokeProfile(artwork, taper));
    EXPECT_EQ(window.undo().count(), entries);

    EXPECT_TRUE(window.actions.setStrokeProfile(shape, taper));
    EXPECT_EQ(window.undo().count(), entries + 1);
    EXPECT_EQ(window.undo().undoText(), "Change Width Profile");
    EXPECT_EQ(window.editor().shape(shape)->stroke.profile, taper);
    // Setting the same profile a second time changes nothing, so it answers false and the count
    // stays one above the start.
    EXPECT_FALSE(window.actions.setStrokeProfile(shape, taper));
    EXPECT_EQ(window.undo().count(), entries + 1);
}

} // namespace
} // namespace vorla::test
