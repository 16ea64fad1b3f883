/*
 * Checks that duplicating a selection inserts fresh copies in front of the originals, moves them
 * by an optional offset, and reports their identities. duplicateCommand returns the command
 * together with the identities of the copies, so the tests run the command through the law and
 * then look the copies up in the edited document. Layers, groups and references are handled in one
 * selection, and unknown identities are skipped.
 */
#include "Editor/Operations/Duplication.h"
#include "StructuralTesting.h"
#include "Support/Appearances.h"

using namespace vorla;
using namespace vorla::test;

namespace {

using vorla::test::light;

// Front[a b] Back[c d e]; with the fixture references One, Two and Three (locked).
const char *const twoGroups = R"({"groups": [
  {"name": "Front", "layers": [{"name": "a", "image-name": "a.svg"}, {"name": "b"}]},
  {"name": "Back", "position": {"scale": 2, "translation-in-points": [0, 0]},
   "layers": [{"name": "c"}, {"name": "d"}, {"name": "e"}]}
]})";

EditorDocument twoGroupDocument() {
    return documentWithReferences(twoGroups, {{"a.svg", stretchableSvg}});
}

// Copies keep the name of their original, so a duplicated reference shows up as a repeated name,
// in document order.
QString referenceNames(const EditorDocument &document) {
    QStringList names;
    for (const Reference &reference : document.references())
        names.append(reference.name);
    return names.join(u' ');
}

} // namespace

TEST(Duplicate, CopiesStandDirectlyInFrontOfWhatTheyCopy) {
    const EditorDocument document = twoGroupDocument();
    const ElementID a = layerNamed(document, "a"), b = layerNamed(document, "b"), d = layerNamed(document, "d");
    const ElementID front = groupNamed(document, "Front"), back = groupNamed(document, "Back");
    const ElementID one = document.referenceIDs()[0], three = document.referenceIDs()[2];
    // Names alone show how many copies stand where, as in "a a b b". For Front together with its
    // layer b there are two copies: the new Front has just a and b, while the original Front gains
    // a second b. The locked reference Three can be copied as well.
    const struct {
        const char *name;
        QList<ElementID> elements;
        QString stacking;
        QString references;
        // Counts the copied elements, not the layers inside them: a copy of Back brings three
        // layers but counts as 1.
        qsizetype copies;
    } cases[] = {
        {"two layers", {a, b}, "Front[a a b b] Back[c d e]", "One Two Three", 2},
        {"a group", {back}, "Front[a b] Back[c d e] Back[c d e]", "One Two Three", 1},
        {"a group and its layer", {front, b}, "Front[a b] Front[a b b] Back[c d e]", "One Two Three", 2},
        {"layers of two groups", {d, a}, "Front[a a b] Back[c d d e]", "One Two Three", 2},
        {"references", {three, one}, "Front[a b] Back[c d e]", "One One Two Three Three", 2},
        {"unknown skipped", {ElementID(LayerID::fresh()), a}, "Front[a a b] Back[c d e]", "One Two Three", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Copies> copies = duplicateCommand(document, c.elements, {}, light);
        ASSERT_TRUE(copies);
        EXPECT_EQ(copies->copies.size(), c.copies);
        expectCommandLaw(document, copies->command);
        // The law hands back the edited document, which the checks below read.
        const EditorDocument after = expectCommandLaw(document, copies->command);
        EXPECT_EQ(stacking(after), c.stacking);
        EXPECT_EQ(referenceNames(after), c.references);
        for (const ElementID &copy : copies->copies)
            EXPECT_TRUE(after.contains(copy));
    }
}

TEST(Duplicate, CopiesAreTheElementsWithFreshIdentities) {
    const EditorDocument document = twoGroupDocument();
    const LayerID a = layerNamed(document, "a"), b = layerNamed(document, "b");
    const GroupID back = groupNamed(document, "Back");
    const std::optional<Copies> copies =
        duplicateCommand(document, {a, b, back, document.referenceIDs()[0]}, {}, light);
    ASSERT_TRUE(copies);
    ASSERT_EQ(copies->copies.size(), 4);
    const EditorDocument after = expectCommandLaw(document, copies->command);
    // The copies come in the order of the selection. Front now reads copy of a, a, copy of b, b,
    // which puts the two copies at layers 0 and 2 of group 0.
    EXPECT_EQ(after.index(*copies->copies[0].layerID()), (EditorDocument::LayerIndex{0, 0}));
    EXPECT_EQ(after.index(*copies->copies[1].layerID()), (EditorDocument::LayerIndex{0, 2}));
    // Elements compare equal by content, since an identity is kept beside an element and not in
    // it.
    EXPECT_EQ(after.layer(*copies->copies[0].layerID()), document.layer(a));
    EXPECT_EQ(after.group(*copies->copies[2].groupID()), document.group(back));
    // The copy takes index 1, where Back stood, and pushes Back to 2.
    EXPECT_EQ(after.groupIDs().indexOf(*copies->copies[2].groupID()), 1);
    EXPECT_EQ(after.reference(*copies->copies[3].referenceID()), document.reference(document.referenceIDs()[0]));
    // A copied layer goes on naming the same artwork, so no asset is added.
    EXPECT_EQ(after.bundle().assets, document.bundle().assets);

    const auto *batch = copies->command.as<EditorCommand::Batch>();
    ASSERT_TRUE(batch);
    const auto *groupCopy = batch->commands[2].as<EditorCommand::InsertGroup>();
    ASSERT_TRUE(groupCopy);
    EXPECT_EQ(groupCopy->at, 1);
    // The layers c, d and e each need an identity of their own, because an identity already in use
    // is refused on insertion.
    EXPECT_EQ(groupCopy->layerIDs.size(), 3);
}

TEST(Duplicate, AnOffsetMovesAllCopiesOrNone) {
    const EditorDocument document = twoGroupDocument();
    const LayerID a = layerNamed(document, "a"), c = layerNamed(document, "c");
    const ReferenceID locked = document.referenceIDs()[2];

    const std::optional<Copies> one = duplicateCommand(document, {a}, QPointF(20, 20), light);
    ASSERT_TRUE(one);
    // The steps are the insertion and then the move, in that order, since a layer must be in the
    // document before it can be moved. For a single copy the move is a plain setLayer.
    const auto &oneSteps = one->command.as<EditorCommand::Batch>()->commands;
    ASSERT_EQ(oneSteps.size(), 2u);
    EXPECT_EQ(oneSteps[1].kind(), EditorCommand::Kind::setLayer);
    expectCommandLaw(document, one->command);
    const EditorDocument moved = expectCommandLaw(document, one->command);
    EXPECT_EQ(placementText(moved.layer(*one->copies[0].layerID())->position), QStringLiteral("(1, 20, 20)"));
    // The dash stands for an unset position: the original stays where it was.
    EXPECT_EQ(placementText(moved.layer(a)->position), QStringLiteral("-"));

    const std::optional<Copies> two = duplicateCommand(document, {a, c}, QPointF(20, 20), light);
    ASSERT_TRUE(two);
    const auto &twoSteps = two->command.as<EditorCommand::Batch>()->commands;
    // There are two insertions and one nested batch that moves both copies.
    ASSERT_EQ(twoSteps.size(), 3u);
    EXPECT_EQ(twoSteps[2].kind(), EditorCommand::Kind::batch);
    const EditorDocument movedTwo = expectCommandLaw(document, two->command);
    // Back has scale 2, so a shift of 20 on the canvas is 20 / 2 = 10 in the layer's own position.
    EXPECT_EQ(placementText(movedTwo.layer(*two->copies[1].layerID())->position), QStringLiteral("(1, 10, 10)"));

    // The copy of the locked reference cannot be moved, so the copy of a stays in place too. Only
    // the two insertions remain, and the copy keeps its lock.
    const std::optional<Copies> withLocked = duplicateCommand(document, {a, locked}, QPointF(20, 20), light);
    ASSERT_TRUE(withLocked);
    EXPECT_EQ(withLocked->command.as<EditorCommand::Batch>()->commands.size(), 2u);
    EXPECT_TRUE(expectCommandLaw(document, withLocked->command).reference(*withLocked->copies[1].referenceID())->isLocked);

    // A zero offset adds no move step.
    const std::optional<Copies> still = duplicateCommand(document, {a, c}, QPointF(), light);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->command.as<EditorCommand::Batch>()->commands.size(), 2u);
}

TEST(Duplicate, NothingToCopyGivesNone) {
    const EditorDocument document = twoGroupDocument();
    // Raising the sidecar's version from 1 to 3 makes its references read-only, which the last
    // expectation confirms.
    const EditorDocument readOnly = EditorDocument(bundleWith(twoGroups, [] {
        std::map<QString, QByteArray> files = sidecarFiles(threeReferencesSidecarJson);
        files["com.drumwettle.vorla.json"].replace("\"version\": 1", "\"version\": 3");
        return files;
    }()));
    const ReferenceID reference = document.referenceIDs()[0];
    const QList<ElementID> unknown{ElementID(GroupID::fresh()), ElementID(LayerID::fresh()),
                                   ElementID(ReferenceID::fresh())};
    for (const QList<ElementID> &elements : {QList<ElementID>{}, unknown}) {
        EXPECT_FALSE(duplicateCommand(document, elements, {}, light));
        EXPECT_FALSE(canDuplicate(document, elements));
    }
    // One known element among unknown ones is enough.
    EXPECT_TRUE(canDuplicate(document, {unknown[0], reference}));
    // Groups do not live in the sidecar, so they can still be duplicated when it is read-only.
    EXPECT_TRUE(canDuplicate(readOnly, {readOnly.groupIDs()[0]}));
    EXPECT_FALSE(readOnly.canEditReferences());
}
