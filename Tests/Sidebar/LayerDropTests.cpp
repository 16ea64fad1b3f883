/*
 * Pins down how a drag over the layer outline becomes an editor command or is refused.
 * LayerDrop::resolve takes the document, the dragged elements and the proposed place, and gives
 * back a position with the command that carries it out. The table test compares the position
 * first, then applies the command to a copy of the document and compares the groups and layers
 * that result, so a highlighted place and the real effect cannot drift apart unnoticed.
 */
#include "App/Sidebar/LayerDrop.h"

#include "SidebarFixtures.h"

#include "Editor/EditorDocument.h"
#include "Editor/Operations/Arrangement.h"
#include "Editor/Operations/Deletion.h"
#include "Editor/Operations/Renaming.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

using test::named;
using test::namedList;

// G0[l0 l1 l2] G1[m0] G2[], reference R.
EditorDocument threeGroups() {
    // The expected outlines list groups and layers in the order written here. R comes from the
    // sidecar and belongs to no group.
    return test::documentFrom(R"({"groups": [
        {"name": "G0", "layers": [{"name": "l0"}, {"name": "l1"}, {"name": "l2"}]},
        {"name": "G1", "layers": [{"name": "m0"}]},
        {"name": "G2"}]})",
                              {}, test::referencesSidecar({"R"}));
}

// Prints groups and their layers but no references. An emptied group still prints, as "G1[]", so a
// drop that wrongly removed it would show.
QString outline(const EditorDocument &document) {
    QStringList groups;
    for (const GroupID &group : document.groupIDs()) {
        QStringList layers;
        for (const LayerID &layer : document.layerIDs(group))
            layers.append(document.displayName(layer));
        groups.append(document.displayName(group) + u'[' + layers.join(u' ') + u']');
    }
    return groups.join(u' ');
}

// One proposed drop and its outcome.
struct DropCase {
    const char *name;
    QStringList dragged;
    // The proposed row's element, or empty for the top level.
    QString parent;
    // With -1 the drop is onto the parent row itself, otherwise into the gap before that child.
    // Resolved positions count gaps while the dragged rows are still in place: l0 dropped below l1
    // gives "G0 2", although l0 then ends up at index 1.
    qsizetype childIndex;
    // Tells which half of the row the pointer is in; it decides between above and below when the
    // parent is a layer row.
    bool lowerHalf;
    // Settles the gap below a group's last layer, which has two readings: G0 with index 3 becomes
    // "top 1" when this is false, and stays "G0 3" when it is true.
    bool isResolved;
    // "refused", or the resolved position ("top 1", "G0 2") and the outline after the drop.
    const char *position;
    // Left empty for a refused drop, as the loop moves on before reading it.
    const char *after;
};

TEST(LayerDrop, ResolvesEachPositionToTheCommandThatRealGoesThere) {
    const EditorDocument document = threeGroups();
    const DropCase cases[] = {
        {"a layer onto the upper half of another goes above it", {"l2"}, "l0", -1, false, false, "G0 0",
         "G0[l2 l0 l1] G1[m0] G2[]"},
        {"a layer onto the lower half of another goes below it", {"l0"}, "l1", -1, true, false, "G0 2",
         "G0[l1 l0 l2] G1[m0] G2[]"},
        {"a layer onto a group row goes to its top", {"m0"}, "G0", -1, false, false, "G0 0",
         "G0[m0 l0 l1 l2] G1[] G2[]"},
        {"layers between two groups form a new group there", {"l1", "l0"}, "", 1, false, false, "top 1",
         "G0[l2] Group[l0 l1] G1[m0] G2[]"},
        {"the gap below a group's last layer means just after the group", {"l1"}, "G0", 3, false, false, "top 1",
         "G0[l0 l2] Group[l1] G1[m0] G2[]"},
        {"a resolved position below the last layer stays in the group", {"l0"}, "G0", 3, false, true, "G0 3",
         "G0[l1 l2 l0] G1[m0] G2[]"},
        {"the lower half of the last layer is the end of its group", {"l0"}, "l2", -1, true, false, "G0 3",
         "G0[l1 l2 l0] G1[m0] G2[]"},
        {"a layer into an empty group", {"l0"}, "G2", -1, false, false, "G2 0", "G0[l1 l2] G1[m0] G2[l0]"},
        {"a group onto another group row goes before it", {"G2"}, "G0", -1, false, false, "top 0",
         "G2[] G0[l0 l1 l2] G1[m0]"},
        {"a group among another group's layers goes before that group", {"G2"}, "G1", 0, false, false, "top 1",
         "G0[l0 l1 l2] G2[] G1[m0]"},
        {"a group in the gap below a group's last layer goes after it", {"G0"}, "G1", 1, false, false, "top 2",
         "G1[m0] G0[l0 l1 l2] G2[]"},
        {"a group to the end of the top level", {"G0"}, "", 3, false, false, "top 3", "G1[m0] G2[] G0[l0 l1 l2]"},
        {"a group where it already is", {"G0"}, "G0", -1, false, false, "refused", ""},
        {"a group onto a layer row", {"G2"}, "l0", -1, false, false, "refused", ""},
        {"a group and a layer together", {"G2", "l0"}, "", 1, false, false, "refused", ""},
        {"a layer and a reference together", {"l0", "R"}, "G1", -1, false, false, "refused", ""},
        {"a reference", {"R"}, "", 0, false, false, "refused", ""},
        {"a layer onto a reference row", {"l0"}, "R", -1, false, false, "refused", ""},
        {"a layer onto the top level itself", {"l0"}, "", -1, false, false, "refused", ""},
        {"nothing dragged", {}, "G1", -1, false, false, "refused", ""},
    };
    for (const DropCase &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty name must become nullopt before any lookup, because the top level has no
        // element.
        const std::optional<ElementID> parent =
            c.parent.isEmpty() ? std::nullopt : std::optional<ElementID>(named(document, c.parent));
        const std::optional<LayerDrop> drop = LayerDrop::resolve(document, namedList(document, c.dragged), parent,
                                                                 c.childIndex, c.lowerHalf, c.isResolved);
        // Wrapping the literal in a QByteArray compares the text; two plain char pointers would
        // compare addresses.
        if (QByteArray(c.position) == "refused") {
            EXPECT_FALSE(drop.has_value());
            continue;
        }
        ASSERT_TRUE(drop.has_value());
        const QString position =
            (drop->parent ? document.displayName(*drop->parent) : QStringLiteral("top")) + u' ' +
            QString::number(drop->childIndex);
        EXPECT_EQ(position.toStdString(), c.position);
        // Each command is applied to a fresh copy, so the IDs and positions of the next case still
        // refer to the untouched document.
        EditorDocument dropped = document;
        dropped.apply(drop->command);
        EXPECT_EQ(outline(dropped).toStdString(), c.after);
    }
}

TEST(LayerDrop, ADraggedElementThatVanishedGivesNoDrop) {
    EditorDocument document = threeGroups();
    // The ID is taken while l0 exists, because it could not be looked up by name after the
    // deletion.
    const QList<ElementID> dragged = {named(document, "l0")};
    document.apply(*deleteCommand(document, dragged));
    // A living layer may go onto a group row or into a gap at the top level, so a refusal in both
    // places comes from the missing element and not from the place.
    EXPECT_FALSE(LayerDrop::resolve(document, dragged, named(document, "G1"), -1, false, false).has_value());
    EXPECT_FALSE(LayerDrop::resolve(document, dragged, std::nullopt, 0, false, false).has_value());
}

} // namespace
} // namespace vorla
