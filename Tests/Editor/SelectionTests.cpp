/*
 * Checks how a selection reacts when groups, layers and references are added, toggled, deleted or
 * asked about. The selection holds only element IDs in order and an icon flag, so calls that
 * depend on which layer lies in which group also take the document. Each test starts from a new
 * Fixture. Some tests write the elements list directly, to reach combinations that adding would
 * not leave in place.
 */
#include "Editor/EditorDocument.h"
#include "Editor/Selection.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

// Groups G0 (layers l00, l01) and G1 (layer l10), and one reference.
struct Fixture {
    EditorDocument document;
    GroupID g0, g1;
    LayerID l00, l01, l10;
    ReferenceID r;

    // The IDs are read back from the parsed document by position, since the JSON carries none. The
    // reference is not part of that JSON, so it is inserted with a command under an ID made
    // beforehand.
    Fixture()
        : document(IconBundle(IconDocument::fromJsonData(R"({"groups": [{"layers": [{}, {}]}, {"layers": [{}]}]})"), {},
                              {})) {
        g0 = document.groupIDs()[0];
        g1 = document.groupIDs()[1];
        l00 = document.layerIDs()[0][0];
        l01 = document.layerIDs()[0][1];
        l10 = document.layerIDs()[1][0];
        r = ReferenceID::fresh();
        document.apply(EditorCommand::insertReference(r, {"R", "r.png", QRectF(0, 0, 1, 1), 1, false, false}, "r", 0));
    }
};

// The latest addition wins. Adding a layer drops its group, and adding a group drops its layers:
// after l00, l01 and g1, adding g0 leaves g1 and g0. Elements of other groups stay. The last
// element is the focus, which is why adding an element again moves it to the end.
TEST(Selection, AddingKeepsAGroupAndItsLayersApart) {
    const Fixture f;
    const struct {
        const char *name;
        QList<ElementID> added;
        QList<ElementID> expected;
    } cases[] = {
        {"LayerAfterItsGroup", {f.g0, f.l00}, {f.l00}},
        {"GroupAfterItsLayers", {f.l00, f.l01, f.g1, f.g0}, {f.g1, f.g0}},
        {"LayerOfOneGroupWithAnotherGroup", {f.l10, f.g0}, {f.l10, f.g0}},
        {"LayersOfDifferentGroupsAndAReference", {f.l00, f.r, f.l10}, {f.l00, f.r, f.l10}},
        {"AddingAgainMovesToTheEnd", {f.l00, f.l01, f.r, f.l00}, {f.l01, f.r, f.l00}},
        {"UnknownLayerOverlapsNothing", {f.g0, LayerID{}}, {f.g0, LayerID{}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Selection selection(c.added, f.document);
        EXPECT_EQ(selection.elements, c.expected);
        EXPECT_EQ(selection.focus(), std::optional(c.expected.back()));
    }
}

TEST(Selection, Toggling) {
    const Fixture f;
    Selection selection({f.l00, f.l01}, f.document);
    selection.toggle(f.l00, f.document);
    EXPECT_EQ(selection.elements, QList<ElementID>{f.l01});
    // Toggling on follows the same rule as adding, so the group replaces its selected layer l01.
    selection.toggle(f.g0, f.document);
    EXPECT_EQ(selection.elements, QList<ElementID>{f.g0});

    // Adding never leaves the same element in twice, so the list is written directly. Toggling off
    // must remove both copies, or the reference would stay selected.
    Selection duplicated;
    duplicated.elements = {f.r, f.l10, f.r};
    duplicated.isIcon = true;
    duplicated.toggle(f.r, f.document);
    EXPECT_EQ(duplicated.elements, QList<ElementID>{f.l10});
    EXPECT_TRUE(duplicated.isIcon) << "toggling off leaves the icon flag alone";
}

// The icon selection has no elements but is not the empty selection. The flag counts in equality
// and in the hash, and selecting any element clears it.
TEST(Selection, IconSelection) {
    const Fixture f;
    const Selection icon = Selection::icon();
    EXPECT_TRUE(icon.isEmpty());
    EXPECT_EQ(icon.count(), 0);
    EXPECT_EQ(icon.focus(), std::nullopt);
    EXPECT_NE(icon, Selection());
    EXPECT_NE(qHash(icon), qHash(Selection()));

    Selection added = icon;
    added.add(f.l00, f.document);
    EXPECT_FALSE(added.isIcon);
    Selection toggled = icon;
    toggled.toggle(f.r, f.document);
    EXPECT_FALSE(toggled.isIcon);
    EXPECT_EQ(toggled.elements, QList<ElementID>{f.r});
}

TEST(Selection, SmallQueries) {
    const Fixture f;
    // An empty optional gives the plain empty selection, without the icon flag.
    EXPECT_EQ(Selection(std::optional<ElementID>()), Selection());
    const Selection one(std::optional<ElementID>(f.l00));
    EXPECT_EQ(one.single(), std::optional<ElementID>(f.l00));
    EXPECT_TRUE(one.contains(f.l00));
    EXPECT_FALSE(one.contains(f.g0));
    const Selection two({f.l00, f.r}, f.document);
    EXPECT_EQ(two.single(), std::nullopt);
    EXPECT_EQ(two.count(), 2);
    EXPECT_EQ(two.focus(), std::optional<ElementID>(f.r));
    EXPECT_NE(two, Selection({f.r, f.l00}, f.document)) << "order matters";
    EXPECT_EQ(qHash(two), qHash(Selection({f.l00, f.r}, f.document)));
}

// The result keeps order and icon flag and loses only what the document no longer has. Removing g0
// also takes its layer l00 away, so of four elements just l10 is left.
TEST(Selection, ExistingDropsDeletedElements) {
    Fixture f;
    Selection selection;
    selection.elements = {f.l10, f.g0, f.r, f.l00};
    selection.isIcon = true;
    // Commands are applied to a copy, so f.document still has every element for the last check.
    EditorDocument edited = f.document;
    edited.apply(EditorCommand::batch({EditorCommand::removeGroup(f.g0), EditorCommand::removeReference(f.r)}));
    const Selection kept = selection.existing(edited);
    EXPECT_EQ(kept.elements, QList<ElementID>{f.l10});
    EXPECT_TRUE(kept.isIcon);
    EXPECT_EQ(selection.existing(f.document), selection);
}

// Covering works downwards only: a selected group covers its layers, but a selected layer does not
// cover its group.
TEST(Selection, Covers) {
    const Fixture f;
    const struct {
        const char *name;
        QList<ElementID> selected;
        ElementID element;
        bool expected;
    } cases[] = {
        {"LayerWhenItsGroupIsSelected", {f.g0}, f.l01, true},
        {"LayerOfAnotherGroup", {f.g0}, f.l10, false},
        {"GroupWhenOnlyItsLayerIsSelected", {f.l00}, f.g0, false},
        {"SelectedGroup", {f.g0}, f.g0, true},
        {"SelectedReference", {f.r}, f.r, true},
        {"UnselectedReference", {f.g0, f.l10}, f.r, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Selection(c.selected, f.document).covers(c.element, f.document), c.expected);
    }
}

// The result follows document order and not the order of selection, with the first group in front
// and a group ahead of its own layers. References and IDs the document does not know are left out.
TEST(Selection, FrontToBack) {
    const Fixture f;
    const struct {
        const char *name;
        QList<ElementID> elements;
        QList<ElementID> expected;
    } cases[] = {
        {"BackLayerThenFrontGroup", {f.l10, f.g0}, {f.g0, f.l10}},
        {"GroupBeforeItsOwnLayers", {f.l01, f.g0, f.l00}, {f.g0, f.l00, f.l01}},
        {"ReferencesAndUnknownElementsLeftOut", {f.r, LayerID::fresh(), f.l01, GroupID::fresh()}, {f.l01}},
        {"Empty", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Selection selection;
        selection.elements = c.elements;
        EXPECT_EQ(selection.frontToBack(f.document), c.expected);
    }
}

} // namespace
} // namespace vorla
