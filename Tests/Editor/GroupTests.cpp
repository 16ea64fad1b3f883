/*
 * Checks groupCommand, which turns a selection into a batch that inserts a new group and moves the
 * chosen layers into it, or gives nullopt when the selection cannot be grouped. One fixture
 * document with hidden, scaled, shifted and empty groups serves all the tests. Outcomes are
 * compared as stacking text from front to back, in which "?" is the new, unnamed group.
 */
#include "Editor/Operations/Grouping.h"
#include "StructuralTesting.h"

using namespace vorla;
using namespace vorla::test;

namespace {

// Front (hidden, named, with a key kept raw) holds a b c; Zero has scale 0; Middle holds m; Back at (100, 0)
// scale 2 holds x y (y per appearance); Dark has a per-appearance position; Empty has no layers.
const char *const groupsToGather = R"({"groups": [
  {"name": "Front", "hidden": true, "opacity": 0.5, "vendor": {"kept": true},
   "layers": [{"name": "a"}, {"name": "b"}, {"name": "c"}]},
  {"name": "Zero", "position": {"scale": 0, "translation-in-points": [0, 0]}, "layers": [{"name": "z"}]},
  {"name": "Middle", "layers": [{"name": "m"}]},
  {"name": "Back", "position": {"scale": 2, "translation-in-points": [100, 0]},
   "layers": [{"name": "x", "position": {"scale": 1, "translation-in-points": [10, 0]}},
              {"name": "y", "position-specializations": [{"appearance": "dark", "value": {"scale": 1, "translation-in-points": [1, 1]}}]}]},
  {"name": "Dark", "position-specializations": [{"appearance": "dark", "value": {"scale": 3, "translation-in-points": [0, 0]}}],
   "layers": [{"name": "d"}]},
  {"name": "Empty"}
]})";

EditorDocument gatherable() {
    return documentWithReferences(groupsToGather);
}

} // namespace

TEST(Group, GathersLayersIntoANewGroupInPlaceOfTheFrontOne) {
    // Layers land in document order, whatever the order of selection: "m", "a" gives [a m].
    // Between a group and its own layer the later one counts, so "Front", "a" groups a alone while
    // "a", "Front" means all of Front. A selection that amounts to exactly one whole group gives
    // none, and references and empty groups add nothing. A group left without layers by the move
    // disappears, but Empty, which had none before, stays.
    const struct {
        QStringList selected;
        QString expected; // stacking after, or "none"
    } cases[] = {
        {{"b"}, "?[b] Front[a c] Zero[z] Middle[m] Back[x y] Dark[d] Empty[]"},
        {{"m", "a"}, "?[a m] Front[b c] Zero[z] Back[x y] Dark[d] Empty[]"},
        {{"Front", "Middle"}, "?[a b c m] Zero[z] Back[x y] Dark[d] Empty[]"},
        {{"x", "a"}, "?[a x] Front[b c] Zero[z] Middle[m] Back[y] Dark[d] Empty[]"},
        {{"Middle", "m"}, "none"},
        {{"Front"}, "none"},
        {{"c", "a", "b", "ref"}, "none"},
        {{"ref"}, "none"},
        {{"Empty"}, "none"},
        {{}, "none"},
        {{"Front", "a"}, "?[a] Front[b c] Zero[z] Middle[m] Back[x y] Dark[d] Empty[]"},
        {{"a", "Front"}, "none"},
        {{"a", "y"}, "none"},
        {{"d", "a"}, "none"},
        {{"y"}, "Front[a b c] Zero[z] Middle[m] ?[y] Back[x] Dark[d] Empty[]"},
        {{"Empty", "b"}, "?[b] Front[a c] Zero[z] Middle[m] Back[x y] Dark[d] Empty[]"},
        {{"z", "m"}, "Front[a b c] ?[z m] Back[x y] Dark[d] Empty[]"},
    };
    // A position per appearance blocks a move that would need a new position: "a", "y" gives none,
    // but "y" alone works, since the new group copies the position of Back and y can keep its own.
    const EditorDocument document = gatherable();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selected.join(u',').toStdString());
        const QList<ElementID> ids = elementsNamed(document, c.selected);
        const std::optional<NewGroup> grouped = groupCommand(document, ids);
        EXPECT_EQ(canGroup(document, ids), grouped.has_value());
        // A command where none was expected is caught further down, as no stacking text reads
        // "none".
        if (!grouped) {
            EXPECT_EQ(QStringLiteral("none"), c.expected);
            continue;
        }
        const EditorDocument after = expectCommandLaw(document, grouped->command);
        EXPECT_EQ(stacking(after), c.expected);
        EXPECT_TRUE(after.group(grouped->group));
    }
}

TEST(Group, TheNewGroupStartsFromTheFrontGroupVisibleAndUnnamed) {
    const EditorDocument document = gatherable();
    const std::optional<NewGroup> grouped = groupCommand(document, elementsNamed(document, {"b"}));
    ASSERT_TRUE(grouped);
    // The new group is a copy of Front, so its opacity and the raw vendor key must survive; only
    // the name, the hidden flag and the layers change.
    IconGroup expected = *document.group(groupNamed(document, "Front"));
    expected.name.reset();
    expected.hidden.reset();
    expected.layers = {*document.layer(layerNamed(document, "b"))};
    EXPECT_EQ(expectCommandLaw(document, grouped->command).group(grouped->group), expected);

    const auto *batch = grouped->command.as<EditorCommand::Batch>();
    ASSERT_TRUE(batch);
    // Two steps are enough: b keeps its position because the new group has that of Front, and
    // Front still holds a and c, so it is not removed.
    ASSERT_EQ(batch->commands.size(), 2u);
    EXPECT_EQ(batch->commands[0].kind(), EditorCommand::Kind::insertGroup);
    EXPECT_EQ(batch->commands[1].kind(), EditorCommand::Kind::moveLayer);
}

TEST(Group, LayersFromOtherGroupsKeepTheirPlace) {
    const EditorDocument document = gatherable();
    const std::optional<NewGroup> fromBack = groupCommand(document, elementsNamed(document, {"x", "a"}));
    ASSERT_TRUE(fromBack);
    const EditorDocument after = expectCommandLaw(document, fromBack->command);
    // Back draws x at scale 2 × 1 and at 100 + 2 × 10 = 120. The new group copies Front, which has
    // no position, so x has to carry (2, 120, 0) itself. Layer a comes from Front and needs no
    // position.
    EXPECT_EQ(placementText(after.layer(layerNamed(document, "x"))->position), QStringLiteral("(2, 120, 0)"));
    EXPECT_EQ(placementText(after.layer(layerNamed(document, "a"))->position), QStringLiteral("-"));

    // No compensation into a group of scale 0: the layer moves as it is.
    const std::optional<NewGroup> intoZero = groupCommand(document, elementsNamed(document, {"z", "m"}));
    ASSERT_TRUE(intoZero);
    const auto &steps = intoZero->command.as<EditorCommand::Batch>()->commands;
    // The new group copies the scale 0 of Zero, and compensating would mean dividing by it, so no
    // setLayer step may appear.
    EXPECT_EQ(std::ranges::count_if(
                  steps, [](const EditorCommand &step) { return step.kind() == EditorCommand::Kind::setLayer; }),
              0);
    // Moving m empties Middle, and the removal comes last, once its layer has left.
    EXPECT_EQ(steps.back(), EditorCommand::removeGroup(groupNamed(document, "Middle")));
}
