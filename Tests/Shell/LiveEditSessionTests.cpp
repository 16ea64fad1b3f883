/*
 * Checks how a run of live steps, such as a scrub, becomes a single undo entry. Steps collect in a
 * LiveEditSession and show up in its preview while the document and the undo stack stay as they
 * were; finishing, the idle timer or another edit then commits them. A later step takes the place
 * of the last one when LiveEditSession::replaces allows it, which the table test covers apart from
 * any document. The other tests share a fixture whose timer is fired by hand, so no test waits for
 * real time.
 */
#include "App/Shell/DocumentEditing.h"
#include "App/Shell/IconFileDocument.h"
#include "App/Shell/LiveEditSession.h"
#include "ShellFixtures.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vorla;
using namespace vorla::test;

namespace {

// Made once and shared by the rows, so that two commands naming the same constant really address
// the same element.
const GroupID groupA = GroupID::fresh();
const GroupID groupB = GroupID::fresh();
const LayerID layerA = LayerID::fresh();
const LayerID layerB = LayerID::fresh();
const ReferenceID referenceA = ReferenceID::fresh();
const ReferenceID referenceB = ReferenceID::fresh();

IconGroup groupNamed(const char *name) {
    IconGroup group;
    group.name = QString::fromLatin1(name);
    return group;
}

// A later command may stand in for an earlier one when both set the same target whole, whatever
// the values: the group named "x" replaces the one named "y", and setting an asset replaces
// removing it. Insertions and moves never qualify here, even when both commands are equal.
TEST(LiveEditSession, ReplacesOnlyWhatSetsTheSameThingWhole) {
    // Hiding is compared with itself, so it is the kind of command and not a different target that
    // rules the replacement out.
    const EditorCommand hideA = EditorCommand::setHidden(ElementID::layer(layerA), Specializable<bool>::plain(true));
    // Batches are compared pair by pair in order and must have the same length. Layers A, B
    // against B, A pairs A with B and fails, although both batches touch the same layers. Two
    // empty batches have no pair that could fail, so they replace each other.
    const struct {
        const char *title;
        EditorCommand later;
        EditorCommand earlier;
        bool replaces;
    } cases[] = {
        {"same group", EditorCommand::setGroupProperties(groupA, groupNamed("x")),
         EditorCommand::setGroupProperties(groupA, groupNamed("y")), true},
        {"other group", EditorCommand::setGroupProperties(groupA, {}), EditorCommand::setGroupProperties(groupB, {}),
         false},
        {"same layer", EditorCommand::setLayer(layerA, {}), EditorCommand::setLayer(layerA, {}), true},
        {"other layer", EditorCommand::setLayer(layerA, {}), EditorCommand::setLayer(layerB, {}), false},
        {"backgrounds", EditorCommand::setBackground(std::nullopt), EditorCommand::setBackground(std::nullopt), true},
        {"same asset", EditorCommand::setAsset(AssetName("a.svg"), QByteArray("1")),
         EditorCommand::setAsset(AssetName("a.svg"), std::nullopt), true},
        {"asset names differing in case", EditorCommand::setAsset(AssetName("a.svg"), QByteArray()),
         EditorCommand::setAsset(AssetName("A.svg"), QByteArray()), false},
        {"same reference", EditorCommand::setReference(referenceA, {}), EditorCommand::setReference(referenceA, {}),
         true},
        {"other reference", EditorCommand::setReference(referenceA, {}), EditorCommand::setReference(referenceB, {}),
         false},
        {"backdrops", EditorCommand::setCanvasBackdrop(std::nullopt), EditorCommand::setCanvasBackdrop(std::nullopt),
         true},
        {"hiding twice", hideA, hideA, false},
        {"different kinds", EditorCommand::setLayer(layerA, {}), EditorCommand::setGroupProperties(groupA, {}), false},
        {"insertions", EditorCommand::insertGroup(groupA, {}, {}, 0), EditorCommand::insertGroup(groupA, {}, {}, 0),
         false},
        {"moves", EditorCommand::moveGroup(groupA, 1), EditorCommand::moveGroup(groupA, 1), false},
        {"batches pairing by position",
         EditorCommand::batch({EditorCommand::setLayer(layerA, {}), EditorCommand::setLayer(layerB, {})}),
         EditorCommand::batch({EditorCommand::setLayer(layerA, {}), EditorCommand::setLayer(layerB, {})}), true},
        {"batches in another order",
         EditorCommand::batch({EditorCommand::setLayer(layerB, {}), EditorCommand::setLayer(layerA, {})}),
         EditorCommand::batch({EditorCommand::setLayer(layerA, {}), EditorCommand::setLayer(layerB, {})}), false},
        {"batches of other lengths", EditorCommand::batch({EditorCommand::setLayer(layerA, {})}),
         EditorCommand::batch({EditorCommand::setLayer(layerA, {}), EditorCommand::setLayer(layerB, {})}), false},
        {"empty batches", EditorCommand::batch({}), EditorCommand::batch({}), true},
        {"a batch and a single command", EditorCommand::batch({EditorCommand::setLayer(layerA, {})}),
         EditorCommand::setLayer(layerA, {}), false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.title);
        // The argument order matters: the later command comes first.
        EXPECT_EQ(LiveEditSession::replaces(row.later, row.earlier), row.replaces);
    }
}

// A document window's file with a live-edit session on a hand-fired idle timer.
class LiveEditing : public testing::Test {
protected:
    // The timer object is given the fixture's m_timer state, through which the tests read the
    // interval and the number of starts and make the wait run out.
    LiveEditing() : m_file(twoGroups(), std::nullopt, std::make_unique<ManualTimer>(m_timer)) {}

    // Returned by value, so a test gets a new DocumentEditing with each call. Steps still add up
    // across calls because they are kept in the session, not in this object.
    DocumentEditing editing() { return m_file.editing(); }
    LiveEditSession *session() { return m_file.liveEdit(); }
    const EditorDocument &document() const { return m_file.editor(); }
    // The index counts in the committed document's current order, so after a group has moved the
    // same index can mean another group.
    GroupID group(int index) const { return m_file.editor().groupIDs()[index]; }

    // Copies the group from the committed document, not from the preview, and changes its opacity.
    // The command sets the group's properties whole, so it carries the committed values of the
    // others. The index must name an existing group, as the lookup is dereferenced unchecked.
    EditorCommand opacity(int groupIndex, double value) const {
        IconGroup group = *m_file.editor().group(this->group(groupIndex));
        group.opacity = Specializable<double>::plain(value);
        return EditorCommand::setGroupProperties(this->group(groupIndex), group);
    }

    // Declared before m_file because members are built in this order and destroyed in reverse: the
    // state exists before the timer is handed it and outlives the document that owns the timer.
    ManualTimer::State m_timer;
    IconFileDocument m_file;
};

// Fifty steps run from 0.02 to 1.0 on one group, and each after the first replaces the one before,
// which leaves a single step. While that step is the first in the session, its replacement also
// brings its own name, so "Scrub" gives way to "Change Opacity".
TEST_F(LiveEditing, AScrubIsOneEntryNamedByItsLastFirstStepThatUndoesToWhereItStarted) {
    const EditorDocument before = document();
    for (int step = 1; step <= 50; ++step)
        editing().performLive(opacity(0, step / 50.0), step == 50 ? "Change Opacity" : "Scrub");
    EXPECT_EQ(session()->steps().size(), 1u);
    // Until the commit, the change exists in the preview alone.
    EXPECT_EQ(document(), before);
    EXPECT_EQ(m_file.undoStack()->count(), 0);
    ASSERT_TRUE(session()->preview());
    EXPECT_EQ(session()->preview()->group(group(0))->opacity, Specializable<double>::plain(1.0));

    editing().finishLiveEdit();
    EXPECT_FALSE(session()->preview());
    ASSERT_EQ(m_file.undoStack()->count(), 1);
    EXPECT_EQ(m_file.undoStack()->undoText(), "Change Opacity");
    EXPECT_EQ(document().group(group(0))->opacity, Specializable<double>::plain(1.0));
    m_file.undoStack()->undo();
    EXPECT_EQ(document(), before);
}

// Views show what the window shows at each change; in between, the document from before the gesture would have them
// draw it again (the canvas its artwork, the thumbnails their renders), then the edited one once more.
TEST_F(LiveEditing, FinishingGoesFromThePreviewToTheEqualCommittedDocumentWithNothingInBetween) {
    const EditorDocument before = document();
    for (double value : {0.2, 0.4, 0.6})
        editing().performLive(opacity(0, value), "Change Opacity");
    ASSERT_TRUE(session()->preview());
    // A copy, because finishing clears the session's preview.
    const EditorDocument preview = *session()->preview();
    QList<EditorDocument> shown;
    // Asks for the shown document at the moment of the signal, as a view would; reading it after
    // the finish would miss a brief return to the old state.
    const auto record = [&] { shown.append(editing().shownDocument()); };
    QObject::connect(&m_file, &IconFileDocument::editorChanged, record);
    QObject::connect(session(), &LiveEditSession::previewChanged, record);

    editing().finishLiveEdit();
    EXPECT_FALSE(session()->preview());
    EXPECT_EQ(document(), preview);
    // One entry per signal received. This is checked before the undo below, which changes the
    // document again while record is still connected.
    ASSERT_EQ(shown.size(), 2);
    for (const EditorDocument &each : shown)
        EXPECT_EQ(each, preview);
    m_file.undoStack()->undo();
    EXPECT_EQ(document(), before);
}

// Traced by group: step 0 is kept, step 1 is added, the second 1 replaces the last, and the final
// 0 is added as a third step because the last one is for group 1. The earlier step for group 0 is
// not searched for. Replacing a step other than the first leaves the name alone.
TEST_F(LiveEditing, OnlyTheLastStepIsComparedAndTheNameStaysWithTheFirst) {
    editing().performLive(opacity(0, 0.1), "Opacity A");
    editing().performLive(opacity(1, 0.2), "Opacity B");
    editing().performLive(opacity(1, 0.3), "Opacity B again");
    EXPECT_EQ(session()->steps().size(), 2u);
    EXPECT_EQ(session()->name(), "Opacity A");
    editing().performLive(opacity(0, 0.4), "Opacity A again");
    EXPECT_EQ(session()->steps().size(), 3u);
    EXPECT_EQ(session()->name(), "Opacity A");
}

// Both steps address the same group, yet the second is added instead of replacing the first, as
// the table above requires for hiding.
TEST_F(LiveEditing, HidingStepsAreAllKept) {
    const ElementID element = ElementID::group(group(0));
    editing().performLive(EditorCommand::setHidden(element, Specializable<bool>::plain(true)), "Hide");
    editing().performLive(EditorCommand::setHidden(element, std::nullopt), "Show");
    EXPECT_EQ(session()->steps().size(), 2u);
}

TEST_F(LiveEditing, TheIdleWaitRestartsWithEachStepAndCommitsWhenItRunsOut) {
    editing().performLive(opacity(0, 0.1), "Change Opacity");
    EXPECT_EQ(m_timer.interval, std::chrono::milliseconds(600));
    editing().performLive(opacity(0, 0.2), "Change Opacity");
    // Two steps mean two starts, even though the second replaced the first: the wait runs from the
    // latest change.
    EXPECT_EQ(m_timer.starts, 2);
    EXPECT_EQ(m_file.undoStack()->count(), 0);
    // Plays the end of the wait; the commit that follows is the session's own, without a call to
    // finishLiveEdit.
    ManualTimer::runOut(m_timer);
    EXPECT_EQ(m_file.undoStack()->count(), 1);
    EXPECT_FALSE(session()->isLive());
    EXPECT_EQ(document().group(group(0))->opacity, Specializable<double>::plain(0.2));
}

// The hold stops the idle commit but not an explicit one.
TEST_F(LiveEditing, WhileHeldNoIdleCommitHappensAndReleasingStartsTheWaitAgain) {
    session()->holdIdleCommit(true);
    editing().performLive(opacity(0, 0.1), "Change Opacity");
    editing().performLive(opacity(1, 0.2), "Change Opacity");
    // An empty fire means that no wait is pending, so running the timer out on the next line must
    // leave both steps in place.
    EXPECT_FALSE(m_timer.fire);
    ManualTimer::runOut(m_timer);
    EXPECT_EQ(session()->steps().size(), 2u);
    // A commit under the hold keeps it for the steps that follow.
    editing().finishLiveEdit();
    editing().performLive(opacity(0, 0.3), "Change Opacity");
    EXPECT_FALSE(m_timer.fire);
    // A step is already waiting at this point, so the release itself has to start the timer; no
    // further step comes to do it.
    session()->holdIdleCommit(false);
    EXPECT_EQ(m_timer.interval, std::chrono::milliseconds(600));
    ManualTimer::runOut(m_timer);
    // One entry is from the explicit finish under the hold, the other from the idle commit after
    // the release.
    EXPECT_EQ(m_file.undoStack()->count(), 2);
    EXPECT_FALSE(session()->isLive());
    EXPECT_EQ(document().group(group(0))->opacity, Specializable<double>::plain(0.3));
}

// The live edit must land on the undo stack below the new edit. Undoing then takes back the move
// first and the opacity second, ending at the starting document.
TEST_F(LiveEditing, AnotherEditCommitsTheLiveEditFirst) {
    const EditorDocument before = document();
    editing().performLive(opacity(0, 0.1), "Change Opacity");
    editing().perform(EditorCommand::moveGroup(group(1), 0), "Move Group");
    ASSERT_EQ(m_file.undoStack()->count(), 2);
    EXPECT_EQ(m_file.undoStack()->undoText(), "Move Group");
    EXPECT_FALSE(m_timer.fire) << "the idle wait must stop with the commit";
    m_file.undoStack()->undo();
    EXPECT_EQ(m_file.undoStack()->undoText(), "Change Opacity");
    m_file.undoStack()->undo();
    EXPECT_EQ(document(), before);
}

// The one entry belongs to the live edit; the move applied after it adds none.
TEST_F(LiveEditing, ApplyingWithoutUndoCommitsTheLiveEditAsAnEntryOfItsOwn) {
    const EditorDocument before = document();
    editing().performLive(opacity(0, 0.1), "Change Opacity");
    editing().applyWithoutUndo(EditorCommand::moveGroup(group(1), 0));
    ASSERT_EQ(m_file.undoStack()->count(), 1);
    m_file.undoStack()->undo();
    EXPECT_EQ(document().group(group(0))->opacity, before.group(group(0))->opacity);
    // The move has no entry of its own, so it survives the undo and the document still differs
    // from the start.
    EXPECT_NE(document(), before);
}

TEST_F(LiveEditing, PerformingNothingOnlyCommits) {
    editing().performLive(opacity(0, 0.1), "Change Opacity");
    // An empty command adds no entry but still ends the live edit, so the stack holds the opacity
    // change alone.
    editing().perform(std::nullopt, "Nothing");
    ASSERT_EQ(m_file.undoStack()->count(), 1);
    EXPECT_EQ(m_file.undoStack()->undoText(), "Change Opacity");
}

TEST_F(LiveEditing, AFailingStepLeavesNoTrace) {
    QSignalSpy preview(session(), &LiveEditSession::previewChanged);
    // The fresh id belongs to no group in the document, so the step can't be applied. As the first
    // step it must neither create a preview nor start the wait.
    editing().performLive(EditorCommand::removeGroup(GroupID::fresh()), "Remove");
    EXPECT_FALSE(session()->preview());
    EXPECT_EQ(m_timer.starts, 0);
    editing().performLive(opacity(0, 0.1), "Change Opacity");
    editing().performLive(EditorCommand::removeGroup(GroupID::fresh()), "Remove");
    // The second failure comes during a live edit: the wait is not restarted, the earlier step
    // stays, and the single preview signal is the one from the opacity step.
    EXPECT_EQ(m_timer.starts, 1);
    EXPECT_EQ(session()->steps().size(), 1u);
    EXPECT_EQ(preview.size(), 1);
}

TEST_F(LiveEditing, ThePreviewIsSignalledOnlyWhenItChanges) {
    QSignalSpy preview(session(), &LiveEditSession::previewChanged);
    editing().performLive(opacity(0, 0.1), "Change Opacity");
    // Sets the value already shown, so the resulting preview is equal and no signal is due.
    editing().performLive(opacity(0, 0.1), "Change Opacity");
    editing().performLive(EditorCommand::batch({opacity(0, 0.1), opacity(1, 0.5)}), "Change Opacity");
    EXPECT_EQ(preview.size(), 1);
    editing().performLive(opacity(0, 0.2), "Change Opacity");
    EXPECT_EQ(preview.size(), 2);
    editing().finishLiveEdit();
    // Finishing clears the preview, which counts as a change and brings the third signal.
    EXPECT_EQ(preview.size(), 3);
}

} // namespace
