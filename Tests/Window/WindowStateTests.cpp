/*
 * Checks what a window derives from its document, its selection and the remembered settings: the
 * icon's name, the canvas backdrop, soloing, the panels, messages and the state of the commands.
 * Changes go in through the window state or through the document's editing, and the tests read
 * back what follows, undo entries and written settings included. The document's own backdrop comes
 * before the remembered one, and a backdrop change is written to both where the document allows
 * it. The inspector's delay runs on a timer that the tests fire by hand, so no test here has to
 * wait.
 */
#include "App/Window/WindowState.h"
#include "Editor/Operations/Deletion.h"
#include "Editor/Operations/Insertion.h"
#include "Editor/Operations/PaintEditing.h"
#include "Editor/Operations/Renaming.h"
#include "Editor/Operations/Transform.h"
#include "WindowFixtures.h"

#include <gtest/gtest.h>

namespace vorla::test {
namespace {

// A window state over a document, with services (memory settings, no renderer tool) and a hand-fired timer.
struct StateWindow {
    std::unique_ptr<AppServices> services = servicesWithoutTools();
    IconFileDocument document;
    // Shared with the timer that the window state owns, so a test can read the requested interval
    // and fire the timer after handing it over.
    std::shared_ptr<FakeTimer::State> catchUp;
    std::unique_ptr<WindowState> state;

    explicit StateWindow(EditorDocument editor = threeGroups(), std::optional<QString> path = std::nullopt)
        : document(std::move(editor), std::move(path)) {
        auto timer = std::make_unique<FakeTimer>();
        // Taken before the timer is moved into the window state, since the local pointer is empty
        // afterwards.
        catchUp = timer->state();
        // Points to the document and the services. Being the last member, it is destroyed first,
        // while both still exist.
        state = std::make_unique<WindowState>(&document, services.get(), nullptr, std::move(timer));
    }
    Settings &settings() { return *services->settings(); }
    const EditorDocument &editor() { return document.editor(); }
};

TEST(WindowState, TheIconNameComesFromTheFileElseTheUnsavedNameElseUntitled) {
    // Only the last extension is cut off, so a dot within the name stays.
    EXPECT_EQ(StateWindow(threeGroups(), QStringLiteral("/tmp/x/My.Logo.icon")).state->iconName(), "My.Logo");
    StateWindow untitled;
    EXPECT_EQ(untitled.state->iconName(), "Untitled");
    untitled.state->setUnsavedName(QStringLiteral("Draft"));
    EXPECT_EQ(untitled.state->iconName(), "Draft");
}

TEST(WindowState, TheBackdropFollowsTheDocumentElseTheRememberedChoice) {
    StateWindow remembered(threeGroupsWithoutBackdrop());
    // Guards the fixture: if the document had a backdrop of its own, the remembered settings would
    // not be used and the checks below would test something else.
    ASSERT_FALSE(remembered.editor().canvasBackdrop());
    remembered.settings().setShowsWallpaper(false);
    remembered.settings().setCanvasColor(QStringLiteral("1,0,0"));
    // A custom wallpaper is remembered as text, with "custom:" before its file name.
    remembered.settings().setWallpaper(QStringLiteral("custom:mine.png"));
    EXPECT_EQ(remembered.state->wallpaper(), Wallpaper::custom(QStringLiteral("mine.png")));
    EXPECT_FALSE(remembered.state->showsWallpaper());
    EXPECT_EQ(remembered.state->canvasColor(), CanvasColor(1, 0, 0));
    EXPECT_EQ(remembered.state->backdropColor(), QColor(255, 0, 0));

    // The document's own backdrop shows the wallpaper and has no colour: a remembered colour does not count.
    StateWindow own;
    own.settings().setCanvasColor(QStringLiteral("1,0,0"));
    EXPECT_EQ(own.state->wallpaper(), Wallpaper::standard());
    EXPECT_TRUE(own.state->showsWallpaper());
    EXPECT_EQ(own.state->canvasColor(), std::nullopt);
    EXPECT_EQ(own.state->backdropColor(), std::nullopt);

    // A stored text that is no wallpaper leaves the remembered one.
    StateWindow unreadable(threeGroupsWithoutBackdrop());
    unreadable.settings().setWallpaper(QStringLiteral("nonsense"));
    EXPECT_EQ(unreadable.state->wallpaper(), Wallpaper::standard());
}

TEST(WindowState, TheTintHueIsClampedAndTheStrengthStandard) {
    StateWindow window;
    // Stores 1.4 under the raw key, past the end of the hue's range, as a damaged settings file
    // might hold it. The check allows whatever hue up to 1, without fixing which one is chosen.
    window.settings().setValue(QStringLiteral("tintHue"), 1.4);
    EXPECT_LE(window.state->tint().hue, 1.0);
    EXPECT_EQ(window.state->tint().strength, Tint::standard().strength);
}

TEST(WindowState, TheInspectorFollowsTheSelectionOneTickLateAndSkipsWhatWasReplaced) {
    StateWindow window;
    const EditorDocument &editor = window.editor();
    int inspected = 0;
    QObject::connect(window.state.get(), &WindowState::inspectedSelectionChanged, [&] { ++inspected; });
    // Two selections before the timer fires: the first is replaced while it waits, so the
    // inspector goes straight to the second and announces one change, not two.
    window.state->setSelection(Selection(groupAt(editor, 0)));
    window.state->setSelection(Selection(groupAt(editor, 1)));
    // Until the timer fires the inspector still shows the empty selection it started with.
    EXPECT_TRUE(window.state->inspectedSelection().isEmpty());
    EXPECT_EQ(window.catchUp->interval, WindowState::inspectorDelay);
    FakeTimer::elapse(*window.catchUp);
    EXPECT_EQ(window.state->inspectedSelection(), Selection(groupAt(editor, 1)));
    EXPECT_EQ(inspected, 1);
}

TEST(WindowState, AnEmptySelectionEndsSoloingAndEditsPruneTheSelection) {
    StateWindow window;
    const ElementID layer = layerAt(window.editor(), 0, 0);
    const ElementID group = groupAt(window.editor(), 1);
    // A layer of one group and another group as a whole, so deleting the layer leaves something
    // selected.
    window.state->setSelection(Selection({layer, group}, window.editor()));
    window.state->setSoloing(true);
    EXPECT_EQ(window.state->soloed(), (QList<ElementID>{layer, group}));

    // Goes through the document's editing and not through the window state, so the selection is
    // pruned because the document changed.
    window.document.editing().perform(deleteCommand(window.editor(), layer), QStringLiteral("Delete"));
    EXPECT_EQ(window.state->selection().elements, QList<ElementID>{group});
    // The group is still selected, so soloing goes on. It ends only with the empty selection set
    // next.
    EXPECT_TRUE(window.state->isSoloing());
    window.state->setSelection(Selection());
    EXPECT_FALSE(window.state->isSoloing());
}

// The canvas settles on the solo view; the thumbnails wait for the whole document's look.
TEST(WindowState, TheLastSoloViewSettlesAsTheWholeDocumentAndOtherBundlesAsThemselves) {
    StateWindow window;
    const IconBundle whole = window.editor().bundle();
    window.state->setSelection(Selection(groupAt(window.editor(), 1)));
    window.state->setSoloing(true);
    const IconBundle view = window.state->canvasDocument().bundle();
    // If the solo view were equal to the whole document, the mapping checked next would hold even
    // if nothing were mapped.
    ASSERT_NE(view, whole);
    EXPECT_EQ(window.state->settledDocument(view), whole);
    // A bundle the canvas settled on before soloing, or any other, is reported as it is.
    const IconBundle other = window.state->canvasDocument().soloed({groupAt(window.editor(), 0)}).bundle();
    EXPECT_EQ(window.state->settledDocument(other), other);
    // A late settle on the view after the solo ended still stands for the document it was made from.
    window.state->setSoloing(false);
    EXPECT_EQ(window.state->settledDocument(view), whole);
    EXPECT_EQ(window.state->settledDocument(whole), whole);
}

TEST(WindowState, ReferencesAreNeverSoloedAndAloneCannotStartSoloing) {
    StateWindow window;
    const ElementID reference = referenceAt(window.editor(), 0);
    window.state->setSelection(Selection(reference));
    EXPECT_FALSE(window.state->commandState().canSolo);
    // Soloing is switched on directly, past the command that was just found disabled. The
    // reference is left out of what is soloed, and the command is then enabled, which leaves a way
    // to switch soloing off again.
    window.state->setSoloing(true);
    EXPECT_TRUE(window.state->soloed().isEmpty());
    EXPECT_TRUE(window.state->commandState().canSolo);
}

TEST(WindowState, CommandStateOfTheSelection) {
    StateWindow window;
    const EditorDocument &editor = window.editor();
    // The first two layers share a group and the third is in another, so the last row also shows
    // that layers of different groups can be grouped.
    const ElementID a = layerAt(editor, 0, 0), c = layerAt(editor, 0, 2), d = layerAt(editor, 1, 0);
    // Aligning needs two elements and distributing three, since with two there is no element
    // between the outer ones to move.
    const struct {
        const char *name;
        QList<ElementID> elements;
        bool canAlign, canDistribute, canGroup;
    } cases[] = {
        {"nothing", {}, false, false, false},
        {"two layers", {a, c}, true, false, true},
        {"three layers", {a, c, d}, true, true, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        window.state->setSelection(Selection(row.elements, editor));
        const WindowCommands::State state = window.state->commandState();
        EXPECT_EQ(state.canAlign, row.canAlign);
        EXPECT_EQ(state.canDistribute, row.canDistribute);
        EXPECT_EQ(state.canGroup, row.canGroup);
        EXPECT_EQ(state.canDuplicate, !row.elements.isEmpty());
        EXPECT_FALSE(state.isPreviewing);
        EXPECT_FALSE(state.canExport);
        // This document was made without a path.
        EXPECT_FALSE(state.hasFile);
    }
}

TEST(WindowState, SelectedPointsDecideAlignAndDistribute) {
    StateWindow window;
    const EditorDocument &editor = window.editor();
    window.state->setSelection(Selection(layerAt(editor, 1, 0)));
    // The same thresholds as for whole layers, counted in points: one allows neither, two can be
    // aligned, three can be distributed as well. Only one layer is selected, so the points alone
    // make the difference.
    const struct {
        QSet<int> indices;
        bool canAlign, canDistribute;
    } cases[] = {{{0}, false, false}, {{0, 1}, true, false}, {{0, 1, 2}, true, true}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.indices.size());
        // Refers to the current row, so it is replaced in each round and must not be called once
        // the loop has ended.
        window.state->pointSelection = [&] { return PointSelection{editor.layerIDs()[1][0], row.indices}; };
        EXPECT_EQ(window.state->commandState().canAlign, row.canAlign);
        EXPECT_EQ(window.state->commandState().canDistribute, row.canDistribute);
    }
}

TEST(WindowState, PreviewTurnsEveryEditingFlagOffAndKeepsTheRest) {
    StateWindow window(threeGroups(), QStringLiteral("/tmp/x/Icon.icon"));
    const EditorDocument &editor = window.editor();
    // Three layers would allow aligning, distributing and grouping, so those flags are off below
    // because of the preview and not for want of a selection.
    window.state->setSelection(Selection({layerAt(editor, 0, 0), layerAt(editor, 0, 2), layerAt(editor, 1, 0)}, editor));
    window.state->setOutlined(true);
    window.state->setSoloing(true);
    window.state->setPreviewing(true);
    // Starts from the defaults and names just what differs. The whole state is compared, so a flag
    // added later has to be right while previewing too.
    WindowCommands::State expected;
    expected.isOutlined = true;
    expected.isPreviewing = true;
    expected.hasFile = true;
    // Both panels are out of sight while previewing.
    expected.isSidebarShown = false;
    expected.isInspectorShown = false;
    EXPECT_EQ(window.state->commandState(), expected);
}

TEST(WindowState, OverriddenRenditionsOfTheSelectionElseTheBackground) {
    StateWindow window;
    const EditorDocument &editor = window.editor();
    // With nothing selected the background is asked, and it overrides nothing in this fixture.
    EXPECT_TRUE(window.state->overriddenRenditions().isEmpty());
    // Middle hides in dark only.
    window.state->setSelection(Selection(groupAt(editor, 1)));
    EXPECT_EQ(window.state->overriddenRenditions(), QSet<Rendition>{Rendition::dark});
}

TEST(WindowState, SplitViewChangesAreIgnoredWhilePreviewingOrSliding) {
    StateWindow window;
    // Reports a preview slide under way. While the panels slide, the split view's reports come
    // from the animation and must not overwrite what the user chose.
    window.state->setPreviewSlides(1);
    window.state->sidebarVisibilityChanged(false);
    EXPECT_TRUE(window.state->isSidebarShown());
    window.state->setPreviewSlides(0);
    window.state->setPreviewing(true);
    window.state->inspectorVisibilityChanged(false);
    EXPECT_TRUE(window.state->isInspectorShown());
    // Two different questions: the inspector is still chosen to be shown, which is kept for the
    // end of the preview, but it is out of sight while previewing.
    EXPECT_FALSE(window.state->inspectorVisible());
    window.state->setPreviewing(false);
    // The same report as before, now that no preview or slide is on, so it counts as the user's
    // own.
    window.state->inspectorVisibilityChanged(false);
    EXPECT_FALSE(window.state->isInspectorShown());
}

TEST(WindowState, APostedMessageIsClearedOnlyByItsOwnWait) {
    StateWindow window;
    window.state->post(QStringLiteral("One"));
    const WindowState::Message first = *window.state->message();
    // The same text again, yet a message of its own. The wait of the first must not take the
    // second away early, so messages can't be told apart by their text alone.
    window.state->post(QStringLiteral("One"));
    window.state->clearMessage(first);
    ASSERT_TRUE(window.state->message());
    window.state->clearMessage(*window.state->message());
    EXPECT_FALSE(window.state->message());
}

TEST(WindowState, AnEqualBackdropWritesNothingNotEvenTheSettings) {
    StateWindow window;
    int writes = 0;
    QObject::connect(&window.settings(), &Settings::changed, [&] { ++writes; });
    // Exactly what the fixture's document already has: the standard wallpaper, shown, and no
    // colour.
    window.state->setBackdrop(Wallpaper::standard(), true, std::nullopt, false);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(window.document.undoStack()->count(), 0);
}

TEST(WindowState, TheFirstBackdropChangeUndoesToTheRememberedLook) {
    StateWindow window(threeGroupsWithoutBackdrop());
    window.settings().setShowsWallpaper(false);
    window.settings().setCanvasColor(QStringLiteral("0,0,1"));
    // Differs from the remembered look in one point: the wallpaper is shown now. That is enough
    // for one undo entry and for the settings to follow.
    window.state->setBackdrop(Wallpaper::standard(), true, CanvasColor(0, 0, 1), false);
    ASSERT_EQ(window.document.undoStack()->count(), 1);
    EXPECT_EQ(window.document.undoStack()->undoText(), "Change Wallpaper");
    EXPECT_TRUE(window.settings().showsWallpaper());
    window.document.undoStack()->undo();
    // Undo does not return to a document without a backdrop. It leaves one that spells out the
    // look remembered before the change: the wallpaper hidden and the colour blue.
    const std::optional<CanvasBackdrop> restored = window.editor().canvasBackdrop();
    ASSERT_TRUE(restored);
    EXPECT_FALSE(restored->showsWallpaper);
    EXPECT_EQ(restored->color, CanvasBackdrop::Color(0, 0, 1));
}

TEST(WindowState, LiveColourStepsBecomeOneEntry) {
    StateWindow window;
    // The last argument marks a step of a live edit: the colour changes at once, but no entry is
    // made until the edit is finished. The steps 0.1, 0.2 and 0.3 then become one entry that holds
    // 0.3.
    for (double red : {0.1, 0.2, 0.3})
        window.state->setBackdrop(Wallpaper::standard(), false, CanvasColor(red, 0, 0), true);
    EXPECT_EQ(window.document.undoStack()->count(), 0);
    window.document.editing().finishLiveEdit();
    ASSERT_EQ(window.document.undoStack()->count(), 1);
    EXPECT_EQ(window.document.undoStack()->undoText(), "Change Canvas Color");
    EXPECT_EQ(window.state->canvasColor(), CanvasColor(0.3, 0, 0));
}

TEST(WindowState, AnUnreadableSidecarRefusesBackdropEditsQuietly) {
    StateWindow window(threeGroupsReadOnlySidecar());
    window.state->setBackdrop(Wallpaper::custom(QStringLiteral("x.png")), true, std::nullopt, false);
    EXPECT_EQ(window.document.undoStack()->count(), 0);
    // The choice is still remembered in the settings even though the document could not take it.
    EXPECT_EQ(window.settings().wallpaper(), "custom:x.png");
}

} // namespace
} // namespace vorla::test
