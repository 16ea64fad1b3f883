/*
 * Runs edits through InspectorController against a real document, then reads the undo stack and
 * the editor to see what they became. updateFor() hands the controller the appearance being edited
 * and has to run first, because an edit made before it is dropped. A live edit can be seen at once
 * through inspector.document() but stays off the undo stack until something commits it, here a
 * final edit. A final edit goes straight to the stack as one entry, or as none when nothing
 * changed.
 */
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorController.h"
#include "App/Inspector/InspectorSection.h"
#include "App/Shell/DocumentEditing.h"
#include "App/Shell/IconFileDocument.h"
#include "Shell/ShellFixtures.h"
#include "Support/Appearances.h"

#include <gtest/gtest.h>

using namespace vorla;

namespace {

using vorla::test::dark;
using vorla::test::light;

// A document with a live-edit session whose idle commit the test controls, and an inspector updated once for
// the edited appearance.
class EditPathTest : public testing::Test {
protected:
    void updateFor(const Appearance &appearance) {
        inspector.update(InspectorContext(file.editor(), Selection(), appearance, {}, {}, {}, {}), file.editing());
    }
    QList<GroupID> groups() const { return file.editor().groupIDs(); }
    // The editor lists layer IDs per group; this joins those lists in group order.
    QList<LayerID> layers() const {
        QList<LayerID> all;
        for (const auto &group : file.editor().layerIDs())
            all += group;
        return all;
    }
    // Oldest entry first. count() includes entries that were undone, so undoing does not shorten
    // this list.
    QStringList undoNames() {
        QStringList names;
        for (int index = 0; index < file.undoStack()->count(); ++index)
            names.append(file.undoStack()->text(index));
        return names;
    }

    // The order of these three members matters: the timer given to file is built on idle, and
    // inspector on file's editor, so each has to exist before the next and outlive it.
    test::ManualTimer::State idle;
    IconFileDocument file{test::twoGroups(), std::nullopt, std::make_unique<test::ManualTimer>(idle)};
    // The last argument makes the sections and is left empty, as these tests call the edit
    // functions directly.
    InspectorController inspector{file.editor(), nullptr, nullptr, {}};
};

// A value with two entries: one without an appearance, which is shared, and one that applies to
// dark alone.
Specializable<double> darkOwn(double shared, double darkValue) {
    return Specializable<double>::specialized(
        {Specialization<double>{std::nullopt, shared, {}}, Specialization<double>{dark, darkValue, {}}});
}

} // namespace

TEST_F(EditPathTest, NothingIsEditedBeforeTheFirstUpdate) {
    // The false asks for a final edit, so the empty undo stack cannot be explained by a live edit
    // still waiting to be committed.
    inspector.editGroups(groups(), QStringLiteral("Change Opacity"), false, [](IconGroup &group) { group.opacity = Specializable<double>::plain(0.3); });
    EXPECT_EQ(file.undoStack()->count(), 0);
}

TEST_F(EditPathTest, OnlyChangedElementsMakeCommandsAndOneIsNoBatch) {
    updateFor(light);
    const GroupID back = groups()[1];
    // Both groups go through the callback, but the front one comes out unchanged and makes no
    // command. The single command left carries the given text itself.
    inspector.editGroups(groups(), QStringLiteral("Change Opacity"), false, [&](IconGroup &group) {
        if (group.name == QStringLiteral("Back"))
            group.opacity = Specializable<double>::plain(0.25);
    });
    EXPECT_EQ(undoNames(), QStringList{QStringLiteral("Change Opacity")});
    EXPECT_EQ(file.editor().group(back)->opacity, Specializable<double>::plain(0.25));
}

TEST_F(EditPathTest, SeveralChangedLayersAreOneUndoEntry) {
    updateFor(light);
    inspector.editLayers(layers(), QStringLiteral("Change Opacity"), false,
                         [](IconLayer &layer) { layer.opacity = Specializable<double>::plain(0.5); });
    EXPECT_EQ(undoNames(), QStringList{QStringLiteral("Change Opacity")});
    for (const LayerID &id : layers())
        EXPECT_EQ(file.editor().layer(id)->opacity, Specializable<double>::plain(0.5));
    // One undo has to restore every layer, since the changes were pushed as one entry. The layers
    // started with no opacity at all, so it is the absence of a value that comes back, not a
    // default number.
    file.undoStack()->undo();
    for (const LayerID &id : layers())
        EXPECT_FALSE(file.editor().layer(id)->opacity.has_value());
}

TEST_F(EditPathTest, NamesTakeTheAppearanceSuffix) {
    updateFor(dark);
    inspector.editGroups(groups(), QStringLiteral("Change Opacity"), false,
                         [](IconGroup &group) { group.opacity = Specializable<double>::plain(0.75); });
    EXPECT_EQ(undoNames(), QStringList{QStringLiteral("Change Opacity in Dark")});
}

TEST_F(EditPathTest, AFinalEditCommitsTheLiveStepsFirstAsTheirOwnEntry) {
    updateFor(light);
    const QList<GroupID> front{groups()[0]};
    for (double value : {0.9, 0.8, 0.7})
        inspector.editGroups(front, QStringLiteral("Change Opacity"), true,
                             [value](IconGroup &group) { group.opacity = Specializable<double>::plain(value); });
    // After three live steps the stack is still empty, while the controller's own view of the
    // document already shows the last value, 0.7.
    EXPECT_EQ(file.undoStack()->count(), 0);
    EXPECT_EQ(inspector.document().group(front[0])->opacity, Specializable<double>::plain(0.7));
    inspector.editGroups(front, QStringLiteral("Change Blend Mode"), false,
                         [](IconGroup &group) { group.blendMode = Specializable<BlendMode>::plain(BlendMode::Kind::multiply); });
    // The three opacity steps collapse into one entry, placed below the blend mode. Undoing once
    // would therefore take back the blend mode and leave the opacity at 0.7.
    EXPECT_EQ(undoNames(), (QStringList{QStringLiteral("Change Opacity"), QStringLiteral("Change Blend Mode")}));
}

TEST_F(EditPathTest, AFinalEditThatChangesNothingStillCommitsTheLiveSteps) {
    updateFor(light);
    const QList<GroupID> front{groups()[0]};
    inspector.editGroups(front, QStringLiteral("Change Opacity"), true,
                         [](IconGroup &group) { group.opacity = Specializable<double>::plain(0.4); });
    // The callback leaves the group as it is, so this call adds no entry of its own; the one found
    // below comes from the live step to 0.4.
    inspector.editGroups(front, QStringLiteral("Change Opacity"), false, [](IconGroup &) {});
    EXPECT_EQ(undoNames(), QStringList{QStringLiteral("Change Opacity")});
    EXPECT_EQ(file.editor().group(front[0])->opacity, Specializable<double>::plain(0.4));
}

TEST_F(EditPathTest, MissingElementsAreSkipped) {
    updateFor(light);
    // A fresh ID belongs to no layer of the document, so there is nothing to hand to the callback.
    inspector.editLayers({LayerID::fresh()}, QStringLiteral("Change Opacity"), false,
                         [](IconLayer &layer) { layer.opacity = Specializable<double>::plain(0.5); });
    EXPECT_EQ(file.undoStack()->count(), 0);
}

namespace {

// Overrides nothing: the test needs just the resetGroups() that the base class supplies.
class ResettingSection : public InspectorSection {
public:
    using InspectorSection::InspectorSection;
};

} // namespace

TEST_F(EditPathTest, ResettingRemovesOnlyTheEditedAppearancesOwnValue) {
    const QList<GroupID> front{groups()[0]};
    updateFor(light);
    inspector.editGroups(front, QStringLiteral("Set Up"), false,
                         [](IconGroup &group) { group.opacity = darkOwn(0.5, 0.2); });
    ResettingSection section(inspector);
    // The section was made while light was being edited. Updating to dark afterwards shows that a
    // reset follows the controller's current appearance.
    updateFor(dark);
    section.resetGroups(front, &IconGroup::opacity, QStringLiteral("Reset Opacity"));
    // With the dark 0.2 removed, the shared 0.5 is left alone, and that equals a plain 0.5.
    EXPECT_EQ(file.editor().group(front[0])->opacity, Specializable<double>::plain(0.5));
    EXPECT_EQ(undoNames().back(), QStringLiteral("Reset Opacity in Dark"));
    const int entries = file.undoStack()->count();
    // The dark value is already gone, so a second reset changes nothing and adds no entry. The
    // same holds below for a property with no dark value of its own.
    section.resetGroups(front, &IconGroup::opacity, QStringLiteral("Reset Opacity"));
    EXPECT_EQ(file.undoStack()->count(), entries);
    section.resetGroups(front, &IconGroup::blurMaterial, QStringLiteral("Reset Blur"));
    EXPECT_EQ(file.undoStack()->count(), entries);
}
