/*
 * Tests the functions that build commands for restacking groups and layers and for moving layers
 * between groups. Each takes the document and returns an optional command, with no command when
 * nothing would change or the target is invalid. The tables pass that command through result,
 * which applies it and writes the new stacking as text; other tests compare the commands
 * themselves or the positions afterwards. The tests build their documents from the same JSON,
 * whose scaled and shifted groups make it visible whether a moved layer keeps its place on the
 * canvas.
 */
#include "Editor/Operations/Arrangement.h"
#include "StructuralTesting.h"

using namespace vorla;
using namespace vorla::test;

namespace {

// B sits at scale 2 and (100, 0), D at scale 3; b1 at (10, 10); the others are unset.
const char *const fourGroups = R"({"groups": [
  {"name": "A", "layers": [{"name": "a1"}, {"name": "a2"}, {"name": "a3"}, {"name": "a4"}]},
  {"name": "B", "position": {"scale": 2, "translation-in-points": [100, 0]},
   "layers": [{"name": "b1", "position": {"scale": 1, "translation-in-points": [10, 10]}}, {"name": "b2"}]},
  {"name": "C", "layers": [{"name": "c1"}]},
  {"name": "D", "position": {"scale": 3, "translation-in-points": [0, 0]}, "layers": [{"name": "d1"}]}
]})";

const QString unchanged = QStringLiteral("A[a1 a2 a3 a4] B[b1 b2] C[c1] D[d1]");

EditorDocument fourGroupDocument() {
    return documentWithReferences(fourGroups);
}

// The stacking after the command, or "none"; checks the command law on the way.
QString result(const EditorDocument &document, const std::optional<EditorCommand> &command) {
    // A missing command gets a word of its own, so a row can tell it from a command that was built
    // but left the order as it was; the latter would print the full stacking and fail.
    if (!command)
        return QStringLiteral("none");
    expectCommandLaw(document, *command);
    return stacking(expectCommandLaw(document, *command));
}

} // namespace

// The front is index 0. A step moves each selected element by one place, and those already at the
// edge stay put: forward with a1 and a3 leaves a1 first and swaps a3 with a2, giving a1 a3 a2 a4.
// Selected neighbours travel together, the order of the selection has no effect, and one selection
// can restack groups and layers at once, as "C" with "a4" shows.
TEST(Arrangement, RestacksSelectedGroupsAndLayersEachInTheirOwnList) {
    const struct {
        QStringList selected;
        Arrangement arrangement;
        QString expected;
    } cases[] = {
        {{"B", "C"}, Arrangement::forward, "B[b1 b2] C[c1] A[a1 a2 a3 a4] D[d1]"},
        {{"B", "D"}, Arrangement::backward, "A[a1 a2 a3 a4] C[c1] B[b1 b2] D[d1]"},
        {{"B", "D"}, Arrangement::front, "B[b1 b2] D[d1] A[a1 a2 a3 a4] C[c1]"},
        {{"A", "C"}, Arrangement::back, "B[b1 b2] D[d1] A[a1 a2 a3 a4] C[c1]"},
        {{"D", "B"}, Arrangement::front, "B[b1 b2] D[d1] A[a1 a2 a3 a4] C[c1]"},
        {{"A"}, Arrangement::forward, "none"},
        {{"D"}, Arrangement::backward, "none"},
        {{"A", "B"}, Arrangement::front, "none"},
        {{}, Arrangement::front, "none"},
        {{"ref"}, Arrangement::back, "none"},
        {{"a3", "b2"}, Arrangement::front, "A[a3 a1 a2 a4] B[b2 b1] C[c1] D[d1]"},
        {{"a1", "a3"}, Arrangement::forward, "A[a1 a3 a2 a4] B[b1 b2] C[c1] D[d1]"},
        {{"a1", "a3"}, Arrangement::backward, "A[a2 a1 a4 a3] B[b1 b2] C[c1] D[d1]"},
        {{"a2", "a3"}, Arrangement::back, "A[a1 a4 a2 a3] B[b1 b2] C[c1] D[d1]"},
        {{"c1", "d1"}, Arrangement::front, "none"},
        {{"C", "a4"}, Arrangement::forward, "A[a1 a2 a4 a3] C[c1] B[b1 b2] D[d1]"},
    };
    const EditorDocument document = fourGroupDocument();
    for (const auto &c : cases) {
        SCOPED_TRACE((c.selected.join(u',') + QStringLiteral(" -> ") + c.expected).toStdString());
        EXPECT_EQ(result(document, arrangeCommand(document, elementsNamed(document, c.selected), c.arrangement)),
                  c.expected);
    }
}

// Fixes the exact steps, not only the final order. Each index applies to the list as the steps
// before it left it.
TEST(Arrangement, StepsAreTheMovesBetweenTheTwoOrders) {
    const EditorDocument document = fourGroupDocument();
    const GroupID a = groupNamed(document, "A"), b = groupNamed(document, "B"), c = groupNamed(document, "C"),
                  d = groupNamed(document, "D");
    // From A B C D, moving B to 0 gives B A C D, and moving C to 1 then gives B C A D.
    EXPECT_EQ(arrangeCommand(document, elementsNamed(document, {"B", "C"}), Arrangement::forward),
              EditorCommand::batch({EditorCommand::moveGroup(b, 0), EditorCommand::moveGroup(c, 1)}));
    // The unselected C is the one that moves: the target A C B D first differs from A B C D at
    // index 1, and putting C there already completes it, so B needs no step.
    EXPECT_EQ(arrangeCommand(document, elementsNamed(document, {"B", "D"}), Arrangement::backward),
              EditorCommand::batch({EditorCommand::moveGroup(c, 1)}));
    EXPECT_EQ(arrangeCommand(document, elementsNamed(document, {"B", "D"}), Arrangement::front),
              EditorCommand::batch({EditorCommand::moveGroup(b, 0), EditorCommand::moveGroup(d, 1)}));
    // The overload for a single element must build the same command as a list holding just that
    // element.
    EXPECT_EQ(arrangeCommand(document, ElementID(a), Arrangement::back),
              arrangeCommand(document, QList<ElementID>{a}, Arrangement::back));
    const LayerID b2 = layerNamed(document, "b2");
    // Even a lone step comes wrapped in a batch, and a layer step also names the group that holds
    // it.
    EXPECT_EQ(arrangeCommand(document, ElementID(b2), Arrangement::forward),
              EditorCommand::batch({EditorCommand::moveLayer(b2, b, 0)}));
}

// The index names a gap in the list as it stands before the move, from 0 to 4 for four groups. B
// sits at index 1, so the gaps 1 and 2 on either side of it change nothing, and 4 puts it last.
// Values outside that range give no command.
TEST(Arrangement, MovingGroupsBeforeAnIndex) {
    const struct {
        QStringList groups;
        qsizetype before;
        QString expected;
    } single[] = {
        {{"B"}, 1, "none"},
        {{"B"}, 2, "none"},
        {{"B"}, 4, "A[a1 a2 a3 a4] C[c1] D[d1] B[b1 b2]"},
        {{"B"}, 0, "B[b1 b2] A[a1 a2 a3 a4] C[c1] D[d1]"},
        {{"C"}, 1, "A[a1 a2 a3 a4] C[c1] B[b1 b2] D[d1]"},
        {{"B"}, 5, "none"},
        {{"B"}, -1, "none"},
    };
    const EditorDocument document = fourGroupDocument();
    for (const auto &c : single) {
        SCOPED_TRACE((c.groups.join(u',') + QStringLiteral(" before %1").arg(c.before)).toStdString());
        const std::optional<EditorCommand> command =
            moveGroupCommand(document, groupNamed(document, c.groups.front()), c.before);
        EXPECT_EQ(result(document, command), c.expected);
        // Moving one group gives a bare moveGroup, not a batch; rows that expect "none" have no
        // command to inspect.
        if (command) {
            EXPECT_EQ(command->kind(), EditorCommand::Kind::moveGroup);
        }
    }
    EXPECT_FALSE(moveGroupCommand(document, GroupID::fresh(), 0));

    // Several groups land side by side in document order, whatever order they are given in. For C
    // and A before 2, the gap lies between B and C; taking A and C out leaves B D with the gap
    // after B, so the result is B A C D.
    const struct {
        QStringList groups;
        qsizetype before;
        QString expected;
    } several[] = {
        {{"A", "C"}, 4, "B[b1 b2] D[d1] A[a1 a2 a3 a4] C[c1]"},
        {{"B", "C"}, 2, "none"},
        {{"C", "A"}, 2, "B[b1 b2] A[a1 a2 a3 a4] C[c1] D[d1]"},
        {{"D", "B"}, 0, "B[b1 b2] D[d1] A[a1 a2 a3 a4] C[c1]"},
        {{"C", "D"}, 3, "none"},
        {{"C", "D"}, 1, "A[a1 a2 a3 a4] C[c1] D[d1] B[b1 b2]"},
        {{"A"}, 5, "none"},
        {{"A"}, -1, "none"},
        {{}, 0, "none"},
    };
    for (const auto &c : several) {
        SCOPED_TRACE((c.groups.join(u',') + QStringLiteral(" before %1").arg(c.before)).toStdString());
        QList<GroupID> ids;
        for (const QString &name : c.groups)
            ids.append(groupNamed(document, name));
        // An ID that is not in the document must be skipped without spoiling the rest. It also
        // means that the row without names still passes one unknown ID and expects no command.
        ids.append(GroupID::fresh());
        EXPECT_EQ(result(document, moveGroupsCommand(document, ids, c.before)), c.expected);
    }
}

// Within its own group a layer's index counts the layer itself, so for a1 both 0 and 1 mean
// staying put. In another group the index runs from 0 to that group's layer count, which is why C
// accepts 1 and refuses 2. For a new group the index is a gap between the groups, and the stacking
// shows the unnamed group as "?".
TEST(Arrangement, MovingOneLayer) {
    const EditorDocument document = fourGroupDocument();
    const GroupID a = groupNamed(document, "A"), c = groupNamed(document, "C");
    const struct {
        const char *layer;
        LayerDestination destination;
        QString expected;
    } cases[] = {
        {"a1", LayerDestination::group(a, 2), "A[a2 a1 a3 a4] B[b1 b2] C[c1] D[d1]"},
        {"a1", LayerDestination::group(a, 0), "none"},
        {"a1", LayerDestination::group(a, 1), "none"},
        {"a1", LayerDestination::group(a, 4), "A[a2 a3 a4 a1] B[b1 b2] C[c1] D[d1]"},
        {"a1", LayerDestination::group(a, 5), "none"},
        {"a1", LayerDestination::group(a, -1), "none"},
        {"a1", LayerDestination::group(c, 1), "A[a2 a3 a4] B[b1 b2] C[c1 a1] D[d1]"},
        {"a1", LayerDestination::group(c, 2), "none"},
        {"a1", LayerDestination::group(GroupID::fresh(), 0), "none"},
        {"b1", LayerDestination::newGroup(4), "A[a1 a2 a3 a4] B[b2] C[c1] D[d1] ?[b1]"},
        {"b1", LayerDestination::newGroup(0), "?[b1] A[a1 a2 a3 a4] B[b2] C[c1] D[d1]"},
        {"b1", LayerDestination::newGroup(5), "none"},
        {"b1", LayerDestination::newGroup(-1), "none"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(result(document, moveLayerCommand(document, layerNamed(document, c.layer), c.destination)),
                  c.expected);
    }
    EXPECT_FALSE(moveLayerCommand(document, LayerID::fresh(), LayerDestination::newGroup(0)));

    const LayerID a1 = layerNamed(document, "a1");
    // Gap 2 becomes index 1 because a1 leaves index 0 first and the layers behind it shift by one.
    EXPECT_EQ(moveLayerCommand(document, a1, LayerDestination::group(a, 2)), EditorCommand::moveLayer(a1, a, 1));
    // Moving to another group gives a batch. It holds only the move here, since A and C have no
    // position and a1 needs no new one.
    EXPECT_EQ(moveLayerCommand(document, a1, LayerDestination::group(c, 0)),
              EditorCommand::batch({EditorCommand::moveLayer(a1, c, 0)}));
}

// A layer's place on the canvas is the group's offset plus the group's scale times the layer's own
// offset, with the scales multiplied. In B, b1 has scale 2 * 1 = 2 and lies at 100 + 2 * 10 = 120
// and 0 + 2 * 10 = 20. The new group has no position, so b1 must carry these numbers itself.
TEST(Arrangement, MovedLayersKeepTheirPlaceOnTheCanvas) {
    const EditorDocument document = fourGroupDocument();
    const LayerID b1 = layerNamed(document, "b1");
    const std::optional<EditorCommand> command = moveLayerCommand(document, b1, LayerDestination::newGroup(4));
    ASSERT_TRUE(command);
    const EditorDocument after = expectCommandLaw(document, *command);
    EXPECT_EQ(placementText(after.layer(b1)->position), QStringLiteral("(2, 120, 20)"));
    // Gap 4 puts the new group last, and its position must stay unset, or the layer would be
    // shifted twice.
    EXPECT_EQ(placementText(after.group(after.groupIDs().back())->position), QStringLiteral("-"));

    const std::optional<EditorCommand> intoD =
        moveLayerCommand(document, b1, LayerDestination::group(groupNamed(document, "D"), 0));
    ASSERT_TRUE(intoD);
    // D scales by 3, so the canvas numbers are divided by it: 2 / 3, 120 / 3 and 20 / 3.
    EXPECT_EQ(placementText(expectCommandLaw(document, *intoD).layer(b1)->position), QStringLiteral("(0.666667, 40, 6.6667)"));
}

// The layer's place is computed through the old group and then undone through the new one. From
// the group shifted by 100 into the one with scale 2, a layer at 10 lies at 110 and gets 110 / 2 =
// 55 with scale 1 / 2. No layer comes back when both groups place it alike or when one of the
// positions cannot be used.
TEST(Arrangement, KeepingPlaceCompensatesTheGroupPositions) {
    const auto group = [](const char *json) { return IconGroup::fromJSON(test::json(json)); };
    const auto layer = [](const char *json) { return IconLayer::fromJSON(test::json(json)); };
    const char *const unset = "{}";
    const char *const scale3 = R"({"position": {"scale": 3, "translation-in-points": [0, 0]}})";
    const char *const moved = R"({"position": {"scale": 1, "translation-in-points": [100, 0]}})";
    const char *const scale2 = R"({"position": {"scale": 2, "translation-in-points": [0, 0]}})";
    const char *const offsetScale2 = R"({"position": {"scale": 2, "translation-in-points": [100, 0]}})";
    // A zero scale works only as the source, where it collapses the layer to (0, 0, 0); as the
    // target it would mean dividing by zero, so no layer is returned.
    const char *const zero = R"({"position": {"scale": 0, "translation-in-points": [0, 0]}})";
    // A number is not a placement, so nothing can be computed from this group on either side.
    const char *const rawGroup = R"({"position": 12})";
    const char *const darkGroup =
        R"({"position-specializations": [{"appearance": "dark", "value": {"scale": 2, "translation-in-points": [0, 0]}}]})";
    const char *const at10 = R"({"position": {"scale": 1, "translation-in-points": [10, 0]}})";
    // Holds only a default entry, yet the list form alone is enough for the layer to be left as it
    // is.
    const char *const perAppearance =
        R"({"position-specializations": [{"value": {"scale": 1, "translation-in-points": [10, 0]}}]})";
    const struct {
        const char *layer, *from, *to;
        QString expected; // empty: none
    } cases[] = {
        {at10, unset, scale3, "(0.333333, 3.3333, 0)"},
        {at10, moved, scale2, "(0.5, 55, 0)"},
        {unset, unset, offsetScale2, "(0.5, -50, 0)"},
        {at10, scale3, unset, "(3, 30, 0)"},
        {at10, unset, unset, ""},
        {at10, scale2, scale2, ""},
        {at10, unset, zero, ""},
        {at10, zero, unset, "(0, 0, 0)"},
        {at10, rawGroup, scale2, ""},
        {at10, unset, rawGroup, ""},
        {at10, darkGroup, unset, ""},
        {perAppearance, unset, scale2, ""},
        {R"({"position": "broken"})", unset, scale2, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.layer) + " from " + c.from + " to " + c.to);
        const IconLayer original = layer(c.layer);
        const std::optional<IconLayer> kept = keepingPlace(original, group(c.from), group(c.to));
        EXPECT_EQ(kept.has_value(), !c.expected.isEmpty());
        if (!kept)
            continue;
        EXPECT_EQ(placementText(kept->position), c.expected);
        // Putting the old position back must give the original layer, which shows that nothing but
        // the position was changed.
        IconLayer rest = *kept;
        rest.position = original.position;
        EXPECT_EQ(rest, original);
    }
}

// The layers form one block in document order, even when they come from different groups: b2 and
// a4 land as a4 b2. A layer already in the target group joins the block, so c1 with a4 gives a4
// c1. For a1 and a2 before 4, the two leave first and the block lands behind a4. A group that
// loses its last layer stays, shown as "D[]".
TEST(Arrangement, MovingSeveralLayers) {
    const EditorDocument document = fourGroupDocument();
    const GroupID a = groupNamed(document, "A"), c = groupNamed(document, "C");
    const struct {
        QStringList layers;
        LayerDestination destination;
        QString expected;
    } cases[] = {
        {{"a1", "a3"}, LayerDestination::group(a, 2), "A[a2 a1 a3 a4] B[b1 b2] C[c1] D[d1]"},
        {{"a3", "a1"}, LayerDestination::group(a, 0), "A[a1 a3 a2 a4] B[b1 b2] C[c1] D[d1]"},
        {{"a1", "a2"}, LayerDestination::group(a, 1), "none"},
        {{"a1", "a2"}, LayerDestination::group(a, 4), "A[a3 a4 a1 a2] B[b1 b2] C[c1] D[d1]"},
        {{"b2", "a4"}, LayerDestination::group(c, 0), "A[a1 a2 a3] B[b1] C[a4 b2 c1] D[d1]"},
        {{"b2", "a4"}, LayerDestination::group(c, 1), "A[a1 a2 a3] B[b1] C[c1 a4 b2] D[d1]"},
        {{"c1", "a4"}, LayerDestination::group(c, 0), "A[a1 a2 a3] B[b1 b2] C[a4 c1] D[d1]"},
        {{"b1", "d1"}, LayerDestination::newGroup(0), "?[b1 d1] A[a1 a2 a3 a4] B[b2] C[c1] D[]"},
        {{"b1", "d1"}, LayerDestination::newGroup(4), "A[a1 a2 a3 a4] B[b2] C[c1] D[] ?[b1 d1]"},
        {{"b1"}, LayerDestination::newGroup(5), "none"},
        {{"a1"}, LayerDestination::group(a, 5), "none"},
        {{"a1"}, LayerDestination::group(GroupID::fresh(), 0), "none"},
        {{}, LayerDestination::group(a, 0), "none"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        QList<LayerID> ids;
        for (const QString &name : c.layers)
            ids.append(layerNamed(document, name));
        EXPECT_EQ(result(document, moveLayersCommand(document, ids, c.destination)), c.expected);
    }
}

// Each layer gets a batch of its own inside the outer one. Only the first inserts the new group,
// so it has to run before the second, which moves its layer into that group.
TEST(Arrangement, SeveralLayersIntoANewGroupAreTwoMovesEachKeepingItsPlace) {
    const EditorDocument document = fourGroupDocument();
    const LayerID b1 = layerNamed(document, "b1"), d1 = layerNamed(document, "d1");
    const std::optional<EditorCommand> command = moveLayersCommand(document, {d1, b1}, LayerDestination::newGroup(0));
    ASSERT_TRUE(command);
    const auto *batch = command->as<EditorCommand::Batch>();
    ASSERT_TRUE(batch);
    // These checks must be ASSERT and not EXPECT, because the lines after them index the lists and
    // follow the pointers.
    ASSERT_EQ(batch->commands.size(), 2u);
    const auto *first = batch->commands[0].as<EditorCommand::Batch>();
    const auto *second = batch->commands[1].as<EditorCommand::Batch>();
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->commands.size(), 3u);
    EXPECT_EQ(first->commands[0].kind(), EditorCommand::Kind::insertGroup);
    EXPECT_EQ(first->commands[1].kind(), EditorCommand::Kind::moveLayer);
    // The setLayer step carries the position that makes up for the change of group. It is needed
    // here because both B and D scale their layers while the new group does not.
    EXPECT_EQ(first->commands[2].kind(), EditorCommand::Kind::setLayer);
    ASSERT_EQ(second->commands.size(), 2u);
    EXPECT_EQ(second->commands[0].kind(), EditorCommand::Kind::moveLayer);
    EXPECT_EQ(second->commands[1].kind(), EditorCommand::Kind::setLayer);

    const EditorDocument after = expectCommandLaw(document, *command);
    EXPECT_EQ(placementText(after.layer(b1)->position), QStringLiteral("(2, 120, 20)"));
    // D has scale 3 and no offset and d1 has no position, so d1 takes over exactly the placement
    // of its old group.
    EXPECT_EQ(placementText(after.layer(d1)->position), QStringLiteral("(3, 0, 0)"));
}
