/*
 * Checks reading the points of a drawn shape in canvas coordinates and turning edited points back
 * into a command. The points function applies the placement of layer and group for one appearance,
 * and pointsCommand undoes it, choosing between moving the layer and rewriting its shape asset.
 * Tests typically read the points, change them, build a command and run it through
 * expectCommandLaw, which returns the edited document. Reading the points again from that document
 * shows that the drawing ended up where the edit put it.
 */
#include "ContentEditingFixtures.h"

#include "Editor/Operations/PointEditing.h"
#include "Shapes/GeometryMatchers.h"

#include <gtest/gtest.h>

#include <limits>

namespace vorla {
namespace {

using test::expectCommandLaw;

// A triangle 100 wide and 80 high in a box of exactly that size, stroked white.
ParametricShape triangle(std::optional<ParametricShape::Effects> effects = std::nullopt) {
    // The box fits the points exactly, so its centre is at (50, 40), and moving an outer point
    // changes both the size and the centre. Tests below depend on that.
    const PointPath path({PathPoint({0, 0}), PathPoint({100, 0}), PathPoint({50, 80})}, true);
    ParametricShape shape =
        ParametricShape::fitting(path, ParametricShape::Stroke{}, true, test::stroked(Fill::solid(IconColor::white())))
            .shape;
    shape.effects = effects;
    return shape.sanitized();
}

const ParametricShape rectangle = test::rectangleShape({200, 100}, test::filled(Fill::solid(IconColor::white())));
// The radius of 10 makes it visible whether corner radii are scaled together with the positions.
const ParametricShape roundedRectangle =
    ParametricShape(ParametricShape::Kind::Rectangle{10, false}, {200, 100}, ParametricShape::Stroke{},
                    test::filled(Fill::solid(IconColor::white())), std::nullopt)
        .sanitized();

// Tests address these layers by group and index, so their order matters: rect is (0, 0), pen (0,
// 1), half (0, 2), darkHalf (0, 3), unplaced (0, 4), blurred (0, 5), art (0, 6) and unreadable (0,
// 7). The scale of the second group doubles its layer, which has no position itself; the scale 0
// of the third leaves its layer without a usable placement.
const QByteArray pointsJson = R"({"groups": [{"layers": [
  {"name": "rect", "image-name": "Rect.svg", "position": {"scale": 1, "translation-in-points": [0, 0]}},
  {"name": "pen", "image-name": "Pen.svg", "position": {"scale": 1, "translation-in-points": [0, 0]}},
  {"name": "half", "image-name": "Half.svg", "position": {"scale": 0.5, "translation-in-points": [4, 6]}},
  {"name": "darkHalf", "image-name": "DarkHalf.svg", "position-specializations": [
    {"value": {"scale": 1, "translation-in-points": [0, 0]}},
    {"appearance": "dark", "value": {"scale": 0.5, "translation-in-points": [2, 0]}}]},
  {"name": "unplaced", "image-name": "Unplaced.svg"},
  {"name": "blurred", "image-name": "Blurred.svg"},
  {"name": "art", "image-name": "art.svg"},
  {"name": "unreadable", "image-name": "Unreadable.svg", "position": "somewhere"}
]}, {"position": {"scale": 2, "translation-in-points": [0, 0]}, "layers": [
  {"name": "doubled", "image-name": "Rounded.svg"}
]}, {"position": {"scale": 0, "translation-in-points": [0, 0]}, "layers": [
  {"name": "flat", "image-name": "Flat.svg"}
]}]})";

class PointCommands : public testing::Test {
protected:
    // The shapes are stored as SVG assets and read back from them, so the tests also cover that
    // path. The file art.svg holds artwork that yields no editable points.
    const EditorDocument document = test::documentFrom(pointsJson, {{"Rect.svg", rectangle.svg()},
                                                                    {"Pen.svg", triangle().svg()},
                                                                    {"Half.svg", triangle().svg()},
                                                                    {"DarkHalf.svg", triangle().svg()},
                                                                    {"Unplaced.svg", triangle().svg()},
                                                                    {"Blurred.svg", triangle({{6, 2, 3}}).svg()},
                                                                    {"Unreadable.svg", triangle().svg()},
                                                                    {"Rounded.svg", roundedRectangle.svg()},
                                                                    {"Flat.svg", rectangle.svg()},
                                                                    {"art.svg", test::artworkSvg}});
    const Appearance light{Appearance::Kind::light};
    const Appearance dark{Appearance::Kind::dark};

    // Indices follow the order in the JSON above and are not checked here.
    LayerID layer(int group, int index) const { return document.layerIDs()[group][index]; }

    // The layer's canvas points all moved by the vector.
    PointPath moved(const LayerID &id, QPointF by, const Appearance &appearance) const {
        PointPath path = *points(document, id, appearance);
        QSet<qsizetype> all;
        for (qsizetype i = 0; i < path.points.size(); ++i)
            all.insert(i);
        path.move(all, by);
        return path;
    }

    // Copies the existing layer and replaces just its position, so comparing with a command also
    // catches an unwanted change to the name or image.
    IconLayer withPosition(const LayerID &id, const Specializable<Position> &position) const {
        IconLayer changed = *document.layer(id);
        changed.position = position;
        return changed;
    }
};

QList<QPointF> positions(const PointPath &path) {
    QList<QPointF> result;
    for (const PathPoint &point : path.points)
        result.append(point.position);
    return result;
}

// The canvas centre is (512, 512). The 200 × 100 rectangle therefore runs from 412 to 612 and from
// 462 to 562. In the group with scale 2 it measures 400 × 200, from 312 to 712 and from 412 to
// 612, and the corner radius grows from 10 to 20.
TEST_F(PointCommands, PointsInCanvasPointsAroundTheLayerCentre) {
    const std::optional<PointPath> corners = points(document, layer(0, 0), light);
    ASSERT_TRUE(corners);
    EXPECT_EQ(positions(*corners), (QList<QPointF>{{412, 462}, {612, 462}, {612, 562}, {412, 562}}));
    EXPECT_EQ(pointScale(document, layer(0, 0), light), std::optional(1.0));

    const std::optional<PointPath> doubled = points(document, layer(1, 0), light);
    ASSERT_TRUE(doubled);
    EXPECT_EQ(positions(*doubled), (QList<QPointF>{{312, 412}, {712, 412}, {712, 612}, {312, 612}}));
    for (const PathPoint &point : doubled->points)
        EXPECT_EQ(point.cornerRadius, 20);
    EXPECT_EQ(pointScale(document, layer(1, 0), light), std::optional(2.0));

    // The stroke's centre line has to lie in the same canvas coordinates as the points, or the two
    // would not match on screen.
    const std::optional<Path> outline = strokeCenterLine(document, layer(1, 0), light);
    ASSERT_TRUE(outline && outline->boundingRect());
    EXPECT_TRUE(test::within(*outline->boundingRect(), QRectF(312, 412, 400, 200), 1e-9));
}

TEST_F(PointCommands, ThePlacementFollowsTheAppearance) {
    // Dark: scale 0.5 at (2, 0): the 100 × 80 triangle drawn 50 × 40 about (514, 512).
    const std::optional<PointPath> inDark = points(document, layer(0, 3), dark);
    ASSERT_TRUE(inDark);
    EXPECT_EQ(positions(*inDark), (QList<QPointF>{{489, 492}, {539, 492}, {514, 532}}));
    EXPECT_EQ(pointScale(document, layer(0, 3), dark), std::optional(0.5));
    EXPECT_EQ(pointScale(document, layer(0, 3), light), std::optional(1.0));
}

// The layers stand for artwork without a shape, a position that cannot be read, a group scaled to
// 0 and an ID missing from the document. At scale 0 the points collapse into one, and no edit
// could be converted back.
TEST_F(PointCommands, NoPointsWithoutAPlacement) {
    for (const LayerID &id : {layer(0, 6), layer(0, 7), layer(2, 0), LayerID::fresh()}) {
        EXPECT_FALSE(canEditPoints(document, id, light));
        // The points come from the pen layer and are valid, so the refusal must be due to the
        // target layer.
        EXPECT_FALSE(pointsCommand(document, id, *points(document, layer(0, 1), light), light));
    }
    EXPECT_FALSE(points(document, layer(0, 6), light));
    EXPECT_FALSE(points(document, layer(0, 7), light));
    EXPECT_FALSE(strokeCenterLine(document, layer(0, 7), light));
    EXPECT_FALSE(pointScale(document, layer(2, 0), light));
    EXPECT_TRUE(canEditPoints(document, layer(0, 0), light));
}

// Handing back points turns a rectangle into a path even if they did not move, because the kind of
// shape changes. Size, paints and position must survive that, so the drawing looks the same.
TEST_F(PointCommands, AnUnchangedRectangleStillBecomesAPenPath) {
    const std::optional<EditorCommand> command =
        pointsCommand(document, layer(0, 0), *points(document, layer(0, 0), light), light);
    ASSERT_TRUE(command);
    const EditorDocument edited = expectCommandLaw(document, *command);
    const std::optional<ParametricShape> pen = edited.shape(layer(0, 0));
    ASSERT_TRUE(pen);
    EXPECT_EQ(pen->kind.kindCase(), ParametricShape::Kind::path);
    EXPECT_EQ(pen->size, QSizeF(200, 100));
    EXPECT_EQ(pen->paints, rectangle.paints);
    EXPECT_EQ(edited.layer(layer(0, 0))->position, document.layer(layer(0, 0))->position);
    EXPECT_EQ(positions(*points(edited, layer(0, 0), light)), positions(*points(document, layer(0, 0), light)));
}

// A shape that is already a path has nothing to convert, so unchanged points give no command and
// leave no empty step to undo.
TEST_F(PointCommands, TheSamePenPathBackGivesNone) {
    EXPECT_FALSE(pointsCommand(document, layer(0, 1), *points(document, layer(0, 1), light), light));
}

// If the whole path moves by one vector, the shape itself is unchanged, so the layer's position
// takes the movement. The expected batch holds a single setLayer and no new asset.
TEST_F(PointCommands, DraggingEveryPointMovesOnlyTheLayer) {
    struct Case {
        const char *name;
        int layer;
        Specializable<Position> expected;
    };
    // In the specialized case the drag of 10 canvas points happens in light at scale 1, which is
    // 10 shape units. Dark draws the shape at scale 0.5, so its translation grows by 10 × 0.5 = 5,
    // from 2 to 7. A layer without a position starts from scale 1 at (0, 0) and receives a plain
    // one.
    const Case cases[] = {
        {"scaleOne", 1, Specializable<Position>::plain({1, {10, 0}})},
        // v is 20 shape units at scale 0.5: the translation still grows by 10.
        {"scaleHalf", 2, Specializable<Position>::plain({0.5, {14, 6}})},
        {"everyAppearanceInItsOwnScale", 3,
         Specializable<Position>::specialized(
             {{std::nullopt, {1, {10, 0}}, {}}, {Appearance(Appearance::Kind::dark), {0.5, {7, 0}}, {}}})},
        {"noPositionBecomesPlain", 4, Specializable<Position>::plain({1, {10, 0}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LayerID id = layer(0, c.layer);
        const std::optional<EditorCommand> command = pointsCommand(document, id, moved(id, {10, 0}, light), light);
        ASSERT_TRUE(command);
        EXPECT_EQ(*command, EditorCommand::batch({EditorCommand::setLayer(id, withPosition(id, c.expected))}));
        expectCommandLaw(document, *command);
    }
}

// The layer's position refers to the centre of the box, so a box that grows on one side would
// shift the untouched points. The second step makes up for it: the centre goes from 80 / 2 = 40 to
// 100 / 2 = 50, and the layer moves down by 10.
TEST_F(PointCommands, MovingOnePointReshapesAndShiftsTheBox) {
    const LayerID pen = layer(0, 1);
    PointPath path = *points(document, pen, light);
    // The apex moves 20 points down: the box grows to 100 × 100 and its centre moves 10 down.
    path.move({2}, {0, 20});
    const std::optional<EditorCommand> command = pointsCommand(document, pen, path, light);
    ASSERT_TRUE(command);
    const auto &steps = command->as<EditorCommand::Batch>()->commands;
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].as<EditorCommand::SetAsset>()->name, AssetName("Pen.svg"));
    EXPECT_EQ(steps[1], EditorCommand::setLayer(pen, withPosition(pen, Specializable<Position>::plain({1, {0, 10}}))));
    const EditorDocument edited = expectCommandLaw(document, *command);
    EXPECT_EQ(edited.shape(pen)->size, QSizeF(100, 100));
    // Reading the points back proves that the new shape and the new position fit together; either
    // step alone would put the path in the wrong place.
    EXPECT_EQ(positions(*points(edited, pen, light)), positions(path));
}

// The edit rebuilds the shape from its points, and the points carry no effects, so these have to
// be taken over from the old shape.
TEST_F(PointCommands, EffectsSurviveAPointEdit) {
    const LayerID blurred = layer(0, 5);
    PointPath path = *points(document, blurred, light);
    path.move({0}, {-5, 0});
    const std::optional<EditorCommand> command = pointsCommand(document, blurred, path, light);
    ASSERT_TRUE(command);
    const EditorDocument edited = expectCommandLaw(document, *command);
    EXPECT_EQ(edited.shape(blurred)->effects, (std::optional(ParametricShape::Effects{6, 2, 3})));
}

// A closed path needs three points and an open one two. The same two points are refused when
// closed and accepted when open.
TEST_F(PointCommands, RefusesPathsBelowTheirMinimumOrNotFinite) {
    const LayerID pen = layer(0, 1);
    const PointPath full = *points(document, pen, light);
    EXPECT_FALSE(pointsCommand(document, pen, PointPath(full.points.mid(0, 2), true), light));
    EXPECT_FALSE(pointsCommand(document, pen, PointPath(full.points.mid(0, 1), false), light));
    EXPECT_FALSE(pointsCommand(document, pen, PointPath(), light));
    EXPECT_TRUE(pointsCommand(document, pen, PointPath(full.points.mid(0, 2), false), light));
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // Starting again from the intact path keeps one bad value per check, so position, handle
        // and corner radius are shown to be checked independently.
        PointPath broken = full;
        broken.points[1].position.setX(bad);
        EXPECT_FALSE(pointsCommand(document, pen, broken, light));
        broken = full;
        broken.points[1].handleOut = QPointF(0, bad);
        EXPECT_FALSE(pointsCommand(document, pen, broken, light));
        broken = full;
        broken.points[1].cornerRadius = bad;
        EXPECT_FALSE(pointsCommand(document, pen, broken, light));
    }
}

} // namespace
} // namespace vorla
