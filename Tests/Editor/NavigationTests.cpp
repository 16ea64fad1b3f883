/*
 * Checks moving between the elements of a document (sibling, first child, parent) and soloing some
 * of them. The documents are parsed from small JSON strings without assets, and elements are
 * addressed by the IDs read back from the same document. The solo tests turn a document's
 * visibility in one appearance into a line of text, so that a whole result can be compared at
 * once. Soloing returns a new document, which is inspected next to the untouched original.
 */
#include "Editor/EditorDocument.h"
#include "Support/Appearances.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace vorla {
namespace {

using vorla::test::dark;
using vorla::test::light;

EditorDocument document(const QByteArray &iconJSON) {
    return EditorDocument(IconBundle(IconDocument::fromJsonData(iconJSON), {}, {}));
}

// Three groups: G0 with layers a, b; G1 without layers; G2 with layer c.
struct Fixture {
    // Members are initialized in the order they are declared, so the document has to stay ahead of
    // the IDs read from it. The call is qualified because the member of the same name hides the
    // function inside this struct.
    EditorDocument document =
        vorla::document(R"({"groups": [{"layers": [{}, {}]}, {"layers": []}, {"layers": [{}]}]})");
    GroupID g0 = document.groupIDs()[0], g1 = document.groupIDs()[1], g2 = document.groupIDs()[2];
    LayerID a = document.layerIDs()[0][0], b = document.layerIDs()[0][1], c = document.layerIDs()[2][0];
};

// Toward the front means toward lower indices, and both directions wrap around. Layers step
// through all groups as one sequence a, b, c: from c toward the front, G1 has no layers and is
// passed over, which gives b. Nothing selected, a reference or an unknown layer starts from an
// end: c toward the front, a away from it. Groups step only among groups, and G1 counts there
// although it is empty.
TEST(Navigation, Sibling) {
    const Fixture f;
    const ReferenceID reference = ReferenceID::fresh();
    const struct {
        const char *name;
        std::optional<ElementID> from;
        bool towardFront;
        std::optional<ElementID> expected;
    } cases[] = {
        {"NothingTowardFrontIsTheLastLayer", std::nullopt, true, f.c},
        {"NothingAwayIsTheFirstLayer", std::nullopt, false, f.a},
        {"ReferenceTowardFront", reference, true, f.c},
        {"ReferenceAway", reference, false, f.a},
        {"UnknownLayer", LayerID::fresh(), false, f.a},
        {"NextLayerInGroup", f.a, false, f.b},
        {"LastLayerOfAGroupToTheNextGroupsFirst", f.b, false, f.c},
        {"LastLayerWrapsToFirst", f.c, false, f.a},
        {"FirstLayerWrapsToLast", f.a, true, f.c},
        {"PreviousLayerAcrossAnEmptyGroup", f.c, true, f.b},
        {"GroupsStepAmongGroups", f.g0, false, f.g1},
        {"GroupTowardFrontWraps", f.g0, true, f.g2},
        {"UnknownGroupStartsAtAnEnd", GroupID::fresh(), true, f.g2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.document.sibling(c.from, c.towardFront), c.expected);
    }
}

// Without layers, a start that is not a known group finds nothing, even though groups exist.
TEST(Navigation, SiblingWithoutLayers) {
    const EditorDocument doc = document(R"({"groups": [{}, {}]})");
    const GroupID first = doc.groupIDs()[0], second = doc.groupIDs()[1];
    EXPECT_EQ(doc.sibling(std::nullopt, true), std::nullopt);
    EXPECT_EQ(doc.sibling(LayerID::fresh(), false), std::nullopt);
    // With two groups, wrapping makes both directions end at the other one.
    EXPECT_EQ(doc.sibling(first, false), std::optional<ElementID>(second));
    EXPECT_EQ(doc.sibling(first, true), std::optional<ElementID>(second));

    const EditorDocument single = document(R"({"groups": [{}]})");
    // A lone group wraps to itself rather than giving nothing; only a document without groups has
    // no sibling for a group.
    const ElementID only = single.groupIDs()[0];
    EXPECT_EQ(single.sibling(only, true), std::optional(only));
    EXPECT_EQ(single.sibling(only, false), std::optional(only));
    EXPECT_EQ(document(R"({"groups": []})").sibling(GroupID::fresh(), true), std::nullopt);
}

// Only a group can have a first child and only a layer can have a parent. Unknown IDs and
// references give nothing for both.
TEST(Navigation, FirstChildAndParent) {
    const Fixture f;
    const ReferenceID reference = ReferenceID::fresh();
    const struct {
        const char *name;
        ElementID element;
        std::optional<ElementID> firstChild, parent;
    } cases[] = {
        {"Group", f.g0, f.a, std::nullopt},
        {"EmptyGroup", f.g1, std::nullopt, std::nullopt},
        {"UnknownGroup", GroupID::fresh(), std::nullopt, std::nullopt},
        {"Layer", f.b, std::nullopt, f.g0},
        {"LayerOfTheBackGroup", f.c, std::nullopt, f.g2},
        {"UnknownLayer", LayerID::fresh(), std::nullopt, std::nullopt},
        {"Reference", reference, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.document.firstChild(c.element), c.firstChild);
        EXPECT_EQ(f.document.parent(c.element), c.parent);
    }
}

// Groups G0 (layers a, b hidden), G1 (hidden in dark only; layer c), G2 (layer d): a document's visibility in
// one appearance, written "G0 a -b | -G1 c | G2 d" with "-" before what is hidden.
const QByteArray soloFixture = R"({"groups": [
    {"layers": [{}, {"hidden": true}]},
    {"hidden-specializations": [{"appearance": "dark", "value": true}], "layers": [{}]},
    {"layers": [{}]}]})";
// Both tables are indexed by position and must match the groups and layers of soloFixture. The
// unused second entries of G1 and G2 are null, and the loop in visibility() stays clear of them
// only because it runs to the actual layer count.
const char *const groupNames[] = {"G0", "G1", "G2"};
const char *const layerNames[][2] = {{"a", "b"}, {"c"}, {"d"}};

QString visibility(const EditorDocument &doc, const Appearance &appearance) {
    QStringList groups;
    for (qsizetype g = 0; g < doc.groupIDs().size(); ++g) {
        QStringList parts;
        // The mark shows an element's own state, not one inherited from its group: in "-G1 c" the
        // group is hidden while c carries no mark.
        const auto mark = [&](const ElementID &element, const char *name) {
            parts.append((doc.isHidden(element, appearance) ? QStringLiteral("-") : QString()) + name);
        };
        mark(doc.groupIDs()[g], groupNames[g]);
        for (qsizetype l = 0; l < doc.layerIDs()[g].size(); ++l)
            mark(doc.layerIDs()[g][l], layerNames[g][l]);
        groups.append(parts.join(u' '));
    }
    return groups.join(QStringLiteral(" | "));
}

// A soloed layer is shown even if it was hidden, its group is shown, and the other layers of that
// group are hidden: soloing b gives "G0 -a b". A soloed group leaves its layers as they were, and
// this wins when one of its own layers is soloed too, so b stays hidden for {g0, b}. Groups left
// out are hidden without touching their layers.
TEST(Navigation, Solo) {
    const EditorDocument doc = document(soloFixture);
    const GroupID g0 = doc.groupIDs()[0], g1 = doc.groupIDs()[1], g2 = doc.groupIDs()[2];
    const LayerID b = doc.layerIDs()[0][1], c = doc.layerIDs()[1][0];
    const struct {
        const char *name;
        QList<ElementID> soloed;
        const char *lightResult;
        const char *darkResult;
    } cases[] = {
        {"OneLayerEvenIfHidden", {b}, "G0 -a b | -G1 c | -G2 d", "G0 -a b | -G1 c | -G2 d"},
        {"OneGroupKeepsItsLayersVisibility", {g0}, "G0 a -b | -G1 c | -G2 d", "G0 a -b | -G1 c | -G2 d"},
        {"GroupWithItsOwnLayer", {g0, b}, "G0 a -b | -G1 c | -G2 d", "G0 a -b | -G1 c | -G2 d"},
        {"GroupAndALayerOfAnother", {g2, c}, "-G0 a -b | G1 c | G2 d", "-G0 a -b | G1 c | G2 d"},
        {"PerAppearanceGroupBecomesPlain", {g1}, "-G0 a -b | G1 c | -G2 d", "-G0 a -b | G1 c | -G2 d"},
        {"UnknownElementsAreIgnored", {LayerID::fresh(), g2}, "-G0 a -b | -G1 c | G2 d", "-G0 a -b | -G1 c | G2 d"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const EditorDocument soloed = doc.soloed(c.soloed);
        EXPECT_EQ(visibility(soloed, light), QString::fromUtf8(c.lightResult));
        EXPECT_EQ(visibility(soloed, dark), QString::fromUtf8(c.darkResult));
    }
    EXPECT_EQ(visibility(doc, dark), "G0 a -b | -G1 c | G2 d") << "the document itself is left untouched";
}

// A list without a known group or layer must not hide everything; the result equals the input. The
// last check ties the overload for a single element to the one for a list.
TEST(Navigation, SoloOfNothingGivesTheDocumentUnchanged) {
    const EditorDocument doc = document(soloFixture);
    for (const QList<ElementID> &elements :
         {QList<ElementID>{}, QList<ElementID>{ReferenceID::fresh()}, QList<ElementID>{GroupID::fresh()}}) {
        EXPECT_EQ(doc.soloed(elements), doc);
    }
    EXPECT_EQ(doc.soloed(ElementID(doc.layerIDs()[0][1])), doc.soloed(QList<ElementID>{doc.layerIDs()[0][1]}));
}

// Soloing replaces each group's visibility, entries per appearance included. G1, hidden in dark
// only, becomes plain, and so do G0 and G2, which had no entry at all.
TEST(Navigation, SoloGivesEveryGroupAPlainVisibility) {
    const EditorDocument doc = document(soloFixture);
    const EditorDocument soloed = doc.soloed(ElementID(doc.groupIDs()[1]));
    for (const IconGroup &group : soloed.bundle().document.groups) {
        // Stops the test before an empty optional would be dereferenced on the next line.
        ASSERT_TRUE(group.hidden.has_value());
        EXPECT_TRUE(group.hidden->isPlain());
    }
    EXPECT_EQ(soloed.bundle().document.groups[0].layers[0].hidden, std::nullopt) << "layers keep their own";
}

} // namespace
} // namespace vorla
