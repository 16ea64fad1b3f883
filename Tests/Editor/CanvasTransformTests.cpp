/*
 * Checks how a canvas transform, a scale about an anchor followed by a shift, turns into an edit
 * command for a group, a layer or a reference. All tests but the first build the same document
 * from placedGroups and the fixture references, so an edit to that text reaches all of them.
 * Commands from transformCommand are read back as short placement text and run through the command
 * law, which also undoes and redoes them. The last two tests cover the questions asked before an
 * edit: whether an element can be transformed, and which position counts for an appearance.
 */
#include "Editor/Operations/Transform.h"
#include "StructuralTesting.h"
#include "Support/Appearances.h"

#include <limits>

using namespace vorla;
using namespace vorla::test;

namespace {

using vorla::test::dark;
using vorla::test::light;

// G at (3, 4); Big at scale 2; Zero at scale 0; Raw keeps its position raw; Free unset with layers that
// carry a dark entry, a raw position and a plain one.
const char *const placedGroups = R"({"groups": [
  {"name": "G", "position": {"scale": 1, "translation-in-points": [3, 4]}, "layers": [{"name": "a"}]},
  {"name": "Big", "position": {"scale": 2, "translation-in-points": [100, 0]},
   "layers": [{"name": "b", "position": {"scale": 1, "translation-in-points": [10, 10]}}]},
  {"name": "Zero", "position": {"scale": 0, "translation-in-points": [0, 0]}, "layers": [{"name": "z"}]},
  {"name": "Raw", "position-specializations": "unreadable", "layers": [{"name": "r"}]},
  {"name": "Free", "layers": [
    {"name": "d", "position-specializations": [{"value": {"scale": 1, "translation-in-points": [0, 0]}},
      {"appearance": "dark", "value": {"scale": 1, "translation-in-points": [10, 0]}}]},
    {"name": "k", "position": "unreadable"},
    {"name": "p", "position": {"scale": 1.5, "translation-in-points": [-2, 6]}}]}
]})";

EditorDocument placed() {
    return documentWithReferences(placedGroups);
}

// What the command writes for the element: its position text, or a reference's frame.
QString written(const EditorCommand &command) {
    if (const auto *group = command.as<EditorCommand::SetGroupProperties>())
        return placementText(group->group.position);
    if (const auto *layer = command.as<EditorCommand::SetLayer>())
        return placementText(layer->layer.position);
    if (const auto *reference = command.as<EditorCommand::SetReference>()) {
        const QRectF &f = reference->reference.frame;
        return QStringLiteral("frame(%1, %2, %3, %4)")
            .arg(f.x(), 0, 'g', 10)
            .arg(f.y(), 0, 'g', 10)
            .arg(f.width(), 0, 'g', 10)
            .arg(f.height(), 0, 'g', 10);
    }
    // Any other kind of command yields a text that no row expects, so the comparison fails with a
    // readable message.
    return QStringLiteral("other command");
}

} // namespace

TEST(CanvasTransform, MapsPointsAndRectsAboutTheAnchor) {
    // A point maps to anchor + (point - anchor) * scale + shift: x is 10 + 5 * 2 + 1 = 21 and y is
    // 20 - 10 * 2 - 1 = -1. A rectangle's size takes only the scale, so 4 by 3 becomes 8 by 6.
    const CanvasTransform transform{2, QPointF(10, 20), QPointF(1, -1)};
    EXPECT_EQ(transform.apply(QPointF(15, 10)), QPointF(21, -1));
    const QRectF rect = transform.apply(QRectF(15, 10, 4, 3));
    EXPECT_EQ(rect.topLeft(), QPointF(21, -1));
    EXPECT_EQ(rect.size(), QSizeF(8, 6));

    // At scale 1 the anchor cancels out, so one at (7, 7) still leaves the identity.
    EXPECT_TRUE((CanvasTransform{1, QPointF(7, 7), QPointF()}).isIdentity());
    // Qt compares QPointF values fuzzily and takes 1e-12 for zero, so these lines hold only if the
    // coordinates are compared exactly.
    EXPECT_FALSE(CanvasTransform::move(QPointF(0, 1e-12)).isIdentity());
    EXPECT_FALSE((CanvasTransform{1.0000001, QPointF(), QPointF()}).isIdentity());
    EXPECT_NE(CanvasTransform::move(QPointF(0, 1e-12)), CanvasTransform::move(QPointF()));
    // Equality covers the anchor too, even where scale 1 makes both transforms act alike.
    EXPECT_NE((CanvasTransform{1, QPointF(0, 1e-12), QPointF()}), CanvasTransform());
}

TEST(CanvasTransform, WritesThePlacementForTheAppearanceRounded) {
    const double inf = std::numeric_limits<double>::infinity();
    // Translations count from the canvas point (512, 512): scaling the unplaced Free by 2 about
    // (0, 0) sends that point to 1024 and writes 512. A layer's shift is divided by its group's
    // scale, so moving b by 10 inside Big adds 5. Scaling b about (512, 512) starts from (512 +
    // 100 + 2 * 10, 512 + 2 * 10) = (632, 532), reaches (752, 552) and writes ((240 - 100) / 2, 40
    // / 2) = (70, 20).
    const struct {
        const char *element;
        // Translations are rounded to four decimals and scales to six. A shift of 1.7e308 must
        // survive this, although multiplying it by ten thousand on the way would overflow. Scaling
        // G by 1e308 about the origin gives no command, since 515 * 1e308 is beyond the range of a
        // double.
        CanvasTransform transform;
        // An edit in dark touches only the dark entry and keeps the base value. Once both are
        // equal they fold into one plain position, as when d's light value moves by 10 and meets
        // its dark one.
        Appearance appearance;
        // The rows without a command have a scale that is zero, negative or not finite, a shift
        // that is NaN, an unreadable position on the element or its group, a group of scale 0
        // around the layer, or the locked third reference.
        QString expected; // empty: no command
    } cases[] = {
        {"G", CanvasTransform::move({10, 0}), light, "(1, 13, 4)"},
        {"Free", {2, {512, 512}, {}}, light, "(2, 0, 0)"},
        {"Free", {2, {0, 0}, {}}, light, "(2, 512, 512)"},
        {"b", CanvasTransform::move({10, 0}), light, "(1, 15, 10)"},
        {"b", {2, {512, 512}, {}}, light, "(2, 70, 20)"},
        {"a", CanvasTransform::move({0.123456, 0}), light, "(1, 0.1235, 0)"},
        {"a", {1.23456789, {512 + 3, 512 + 4}, {}}, light, "(1.234568, 0, 0)"},
        {"a", CanvasTransform::move({-0.00004, 0.00006}), light, "(1, 0, 0.0001)"},
        {"Free", CanvasTransform::move({10, 0}), dark, "[(1, 0, 0) dark(1, 10, 0)]"},
        {"d", CanvasTransform::move({0, 5}), light, "[(1, 0, 5) dark(1, 10, 0)]"},
        {"d", CanvasTransform::move({10, 0}), light, "(1, 10, 0)"},
        {"d", CanvasTransform::move({-10, 0}), dark, "(1, 0, 0)"},
        {"p", CanvasTransform::move({1, 0}), dark, "[(1.5, -2, 6) dark(1.5, -1, 6)]"},
        {"ref:0", {2, {0, 0}, {0.00004, 0.00005}}, light, "frame(0, 0.0001, 200, 100)"},
        {"ref:1", CanvasTransform::move({-20, 0}), dark, "frame(-10, 10, 20, 20)"},
        {"G", {0, {}, {}}, light, ""},
        {"a", {-1, {}, {}}, light, ""},
        {"ref:0", {std::numeric_limits<double>::quiet_NaN(), {}, {}}, light, ""},
        {"G", {inf, {}, {}}, light, ""},
        {"G", {-0.0, {}, {}}, light, ""},
        {"z", CanvasTransform::move({1, 0}), light, ""},
        {"r", CanvasTransform::move({1, 0}), light, ""},
        {"Raw", CanvasTransform::move({1, 0}), light, ""},
        {"k", CanvasTransform::move({1, 0}), light, ""},
        {"ref:2", CanvasTransform::move({1, 0}), light, ""},
        {"G", CanvasTransform::move({std::numeric_limits<double>::quiet_NaN(), 0}), light, ""},
        {"G", CanvasTransform::move({1.7e308, 0}), light, "(1, 1.7e+308, 4)"},
        {"G", CanvasTransform::move({1.7e308, 1.7e308}), light, "(1, 1.7e+308, 1.7e+308)"},
        {"G", {1e308, {0, 0}, {}}, light, ""},
    };
    const EditorDocument document = placed();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.element) + " -> " + c.expected.toStdString());
        const std::optional<EditorCommand> command =
            transformCommand(document, elementNamed(document, c.element), c.transform, c.appearance);
        EXPECT_EQ(command.has_value(), !c.expected.isEmpty());
        if (!command)
            continue;
        EXPECT_EQ(written(*command).toStdString(), c.expected.toStdString());
        // The law expects a change unless told otherwise, so each row that gives a command must
        // also alter the document.
        expectCommandLaw(document, *command);
    }
}

TEST(CanvasTransform, ListsTransformEveryElementOrNone) {
    const EditorDocument document = placed();
    const ElementID g = groupNamed(document, "G"), b = layerNamed(document, "b"), z = layerNamed(document, "z");
    const ElementID reference = document.referenceIDs()[0];
    const CanvasTransform move = CanvasTransform::move({1, 1});

    EXPECT_FALSE(transformCommand(document, QList<ElementID>{}, move, light));
    // A list of one gives the bare command, with no batch around it.
    EXPECT_EQ(transformCommand(document, QList<ElementID>{b}, move, light), transformCommand(document, b, move, light));

    const std::optional<EditorCommand> batch =
        transformCommand(document, QList<ElementID>{g, b, reference}, move, light);
    ASSERT_TRUE(batch);
    EXPECT_EQ(*batch, EditorCommand::batch({*transformCommand(document, g, move, light),
                                            *transformCommand(document, b, move, light),
                                            *transformCommand(document, reference, move, light)}));
    expectCommandLaw(document, *batch);

    // One element that cannot be moved voids the whole list, so G does not move without z.
    EXPECT_FALSE(transformCommand(document, QList<ElementID>{g, z}, move, light));
    EXPECT_FALSE(transformCommand(document, QList<ElementID>{g, b}, CanvasTransform{0, {}, {}}, light));
}

TEST(CanvasTransform, CanTransformWhatTheIdentityTransformWrites) {
    const EditorDocument document = placed();
    const struct {
        const char *element;
        // Zero can be transformed although its layer z cannot: only what lies inside the group has
        // to be divided by its scale of 0.
        bool can;
    } cases[] = {
        {"G", true},  {"Free", true},  {"a", true},     {"b", true},      {"d", true},
        {"p", true},  {"z", false},    {"Zero", true},  {"r", false},     {"Raw", false},
        {"k", false}, {"ref:0", true}, {"ref:1", true}, {"ref:2", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.element);
        const ElementID id = elementNamed(document, c.element);
        EXPECT_EQ(canTransform(document, id, dark), c.can);
        // G can be transformed, so the answer for the pair depends on id alone. In G's own row the
        // list names it twice and the answer is still true.
        EXPECT_EQ(canTransform(document, QList<ElementID>{groupNamed(document, "G"), id}, light), c.can);
    }
    // An empty list answers false, in line with transformCommand giving no command for it.
    EXPECT_FALSE(canTransform(document, QList<ElementID>{}, light));
    EXPECT_FALSE(canTransform(document, ElementID(GroupID::fresh()), light));
    EXPECT_FALSE(canTransform(document, ElementID(LayerID::fresh()), light));
    EXPECT_FALSE(canTransform(document, ElementID(ReferenceID::fresh()), light));
}

TEST(CanvasTransform, PositionsForAnAppearanceAndEditablePositions) {
    const EditorDocument document = placed();
    const auto layerOf = [&](const char *name) { return *document.layer(layerNamed(document, name)); };
    const IconLayer d = layerOf("d"), k = layerOf("k"), p = layerOf("p"), a = layerOf("a");
    const Position identity{1, {0, 0}};
    EXPECT_EQ(position(d.position, d.unknown, dark), (Position{1, {10, 0}}));
    EXPECT_EQ(position(d.position, d.unknown, light), identity);
    EXPECT_EQ(position(a.position, a.unknown, dark), identity);
    // An unreadable position gives none, whereas an unset one, as in a, counts as the identity.
    EXPECT_FALSE(position(k.position, k.unknown, light));
    // Without a base entry, light falls back to the identity and does not borrow the dark value.
    const auto darkOnly = Specializable<Position>::specialized({{dark, Position{2, {0, 0}}, {}}});
    EXPECT_EQ(position(darkOnly, {}, light), identity);

    // The position of d differs between appearances, so there is no single value to edit.
    EXPECT_FALSE(editablePosition(d.position, d.unknown));
    EXPECT_FALSE(editablePosition(k.position, k.unknown));
    EXPECT_EQ(editablePosition(p.position, p.unknown), (Position{1.5, {-2, 6}}));
    EXPECT_EQ(editablePosition(a.position, a.unknown), identity);
    const IconGroup raw = *document.group(groupNamed(document, "Raw"));
    EXPECT_FALSE(editablePosition(raw.position, raw.unknown));
}
