/*
 * Checks stretchCommand, which fits a layer's drawing to a canvas rectangle by changing its
 * artwork and position together, and canStretch, which tells whether a layer allows that. The
 * tests ask for a command on a fixed document, run it through expectCommandLaw and inspect the
 * edited document it returns. A shape gets a new box and keeps its stroke, so its box comes out
 * smaller than the rectangle, while other SVG artwork is resized as a whole. An empty result means
 * either a refusal or that nothing would change.
 */
#include "ContentEditingFixtures.h"

#include "Editor/CanvasLayout.h"
#include "Editor/Operations/Stretch.h"
#include "SVG/SVGIntrinsicSize.h"
#include "Shapes/GeometryMatchers.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <limits>

namespace vorla {
namespace {

using test::expectCommandLaw;
using test::within;

// Filled and stroked in white: the 24-point round stroke reaches 12 points beyond the box.
const ParametricShape strokedRectangle = test::rectangleShape(
    {200, 100}, ParametricShape::Paints{Fill::solid(IconColor::white()), Fill::solid(IconColor::white()),
                                        ParametricShape::StrokePosition::center});

// Tests address these layers by group and index, so their order matters. The layers to be
// stretched each have an image of their own, so resizing one leaves the others as they were. The
// last layer of the first group names a valid shape, but only through specializations, so its
// refusal comes from that and not from the artwork.
const QByteArray stretchJson = R"({"groups": [{"layers": [
  {"name": "shape", "image-name": "Shape.svg", "position": {"scale": 1, "translation-in-points": [0, 0]}},
  {"name": "artHalf", "image-name": "art.svg", "position": {"scale": 0.5, "translation-in-points": [10, 0]}},
  {"name": "unplacedShape", "image-name": "Unplaced.svg"},
  {"name": "picture", "image-name": "picture.png"},
  {"name": "perAppearance", "image-name-specializations": [{"value": "Other.svg"}]}
]}, {"position": {"scale": 2, "translation-in-points": [0, 0]}, "layers": [
  {"name": "doubled", "image-name": "Doubled.svg"}
]}]})";

// Gives real PNG data, so the picture layer is refused for being a bitmap and not for being
// unreadable.
QByteArray onePixelPng() {
    QImage image(1, 1, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage::save needs a device that is open for writing; the encoded data ends up in the byte
    // array behind the buffer.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class StretchCommands : public testing::Test {
protected:
    const EditorDocument document = test::documentFrom(stretchJson, {{"Shape.svg", strokedRectangle.svg()},
                                                                     {"Doubled.svg", strokedRectangle.svg()},
                                                                     {"Unplaced.svg", strokedRectangle.svg()},
                                                                     {"Other.svg", strokedRectangle.svg()},
                                                                     {"art.svg", test::artworkSvg},
                                                                     {"picture.png", onePixelPng()}});
    const Appearance light{Appearance::Kind::light};
    const Appearance dark{Appearance::Kind::dark};

    LayerID layer(int group, int index) const { return document.layerIDs()[group][index]; }

    // Lays the edited document out afresh, so the frame reflects both the new artwork size and the
    // new position. A layer without a frame gives an empty rectangle, which fails the comparison
    // instead of dereferencing nothing.
    static QRectF frameIn(const EditorDocument &edited, const LayerID &id, const Appearance &appearance) {
        const CanvasLayout layout(edited, artworkSizes(edited.bundle()), appearance);
        return layout.frame(ElementID(id)).value_or(QRectF());
    }
};

TEST_F(StretchCommands, OnlyShapesAndStretchableArtworkStretch) {
    EXPECT_TRUE(canStretch(document, layer(0, 0), light));
    EXPECT_TRUE(canStretch(document, layer(0, 1), dark));
    EXPECT_FALSE(canStretch(document, layer(0, 3), light));
    EXPECT_FALSE(canStretch(document, layer(0, 4), light));
    EXPECT_FALSE(canStretch(document, LayerID::fresh(), light));
    // The rectangle and anchor are valid here, so the layer alone is the cause of the refusal.
    EXPECT_FALSE(stretchCommand(document, layer(0, 3), {0, 0, 100, 100}, {0.5, 0.5}, light));
    EXPECT_FALSE(stretchCommand(document, layer(0, 4), {0, 0, 100, 100}, {0.5, 0.5}, light));
}

TEST_F(StretchCommands, RefusesSmallOrNonFiniteRectangles) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // A NaN compares false with everything, so a bare "smaller than the minimum" check would let
    // it through; it is tried both as a coordinate and as a size.
    const QRectF bad[] = {{0, 0, 0.5, 100},   {0, 0, 100, 0.99},     {0, 0, -100, 100},
                          {nan, 0, 100, 100}, {0, 0, infinity, 100}, {0, 0, 100, nan}};
    for (const QRectF &rectangle : bad) {
        SCOPED_TRACE(testing::Message() << rectangle.x() << " " << rectangle.width() << " " << rectangle.height());
        EXPECT_FALSE(stretchCommand(document, layer(0, 0), rectangle, {0.5, 0.5}, light));
        EXPECT_FALSE(stretchCommand(document, layer(0, 1), rectangle, {0.5, 0.5}, light));
    }
    // The rectangle is fine here; a NaN in the anchor is enough to refuse.
    EXPECT_FALSE(stretchCommand(document, layer(0, 0), {0, 0, 300, 100}, {nan, 0.5}, light));
}

TEST_F(StretchCommands, ShapeGetsANewBoxKeepingItsStrokeWidth) {
    struct Case {
        const char *name;
        int group;
        QSizeF size;
        Translation translation;
    };
    // Rectangle (100, 200, 300 × 100): centre (250, 250).
    const Case cases[] = {
        {"groupScaleOne", 0, {276, 76}, {-262, -262}},
        {"groupScaleTwo", 1, {126, 26}, {-131, -131}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LayerID id = layer(c.group, 0);
        const std::optional<EditorCommand> command =
            stretchCommand(document, id, {100, 200, 300, 100}, {0.5, 0.5}, light);
        ASSERT_TRUE(command);
        const EditorDocument edited = expectCommandLaw(document, *command);
        EXPECT_EQ(edited.shape(id)->size, c.size);
        EXPECT_EQ(edited.shape(id)->stroke, strokedRectangle.stroke);
        EXPECT_EQ(edited.layer(id)->position, Specializable<Position>::plain({1, c.translation}));
    }
}

TEST_F(StretchCommands, AnchorPlacesADrawingLargerThanTheRectangle) {
    // 10 points wide asks for a box of -14: it stays 1 wide and draws 25 points.
    struct Case {
        QPointF anchor;
        double centreX;
    };
    // The anchor names the point of the rectangle that the oversized drawing keeps: with 0 its
    // left edge stays at 100, with 1 its right edge at 110, with 0.5 its centre at 105.
    const Case cases[] = {{{0, 0}, 100 + 12.5}, {{1, 1}, 110 - 12.5}, {{0.5, 0.5}, 105}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.anchor.x());
        const std::optional<EditorCommand> command =
            stretchCommand(document, layer(0, 0), {100, 200, 10, 100}, c.anchor, light);
        ASSERT_TRUE(command);
        const EditorDocument edited = expectCommandLaw(document, *command);
        // Only the width hits the minimum; the height is the usual 100 - 24.
        EXPECT_EQ(edited.shape(layer(0, 0))->size, QSizeF(1, 76));
        EXPECT_EQ(edited.layer(layer(0, 0))->position->plainValue()->translation.x, c.centreX - 512);
    }
}

// In light a plain position stays plain, so the layer scale goes into the artwork; in dark the position takes a
// dark entry and keeps the layer scale, so the artwork is drawn larger.
TEST_F(StretchCommands, ArtworkTakesTheLayerScaleOnlyWhereThePositionStaysPlain) {
    struct Case {
        const char *name;
        Appearance appearance;
        QSizeF artworkSize;
        Specializable<Position> position;
    };
    // The target's centre (250, 275) gives the translation (-262, -237) in both cases. At layer
    // scale 1 the artwork itself has to be 300 wide; at the kept scale of 0.5 it takes 300 / 0.5 =
    // 600. In dark the base entry stays at 0.5 and (10, 0).
    const Case cases[] = {
        {"light", light, {300, 150}, Specializable<Position>::plain({1, {-262, -237}})},
        {"dark",
         dark,
         {600, 300},
         Specializable<Position>::specialized({{std::nullopt, {0.5, {10, 0}}, {}}, {dark, {0.5, {-262, -237}}, {}}})},
    };
    const LayerID art = layer(0, 1);
    const QRectF target(100, 200, 300, 150);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<EditorCommand> command = stretchCommand(document, art, target, {0.5, 0.5}, c.appearance);
        ASSERT_TRUE(command);
        const EditorDocument edited = expectCommandLaw(document, *command);
        EXPECT_EQ(svgIntrinsicSize(edited.bundle().assets.at("art.svg")), std::optional(c.artworkSize));
        EXPECT_EQ(edited.layer(art)->position, c.position);
        // Whichever way the scale is split, the drawn frame has to match the target, apart from
        // rounding.
        EXPECT_TRUE(within(frameIn(edited, art, c.appearance), target, 1e-9));
    }
}

TEST_F(StretchCommands, StretchingToTheCurrentFrameGivesNoneOnceExplicit) {
    // The shape draws 224 × 124 about the centre.
    const QRectF current(400, 450, 224, 124);
    EXPECT_FALSE(stretchCommand(document, layer(0, 0), current, {0.5, 0.5}, light));
    const std::optional<EditorCommand> unplaced = stretchCommand(document, layer(0, 2), current, {0.5, 0.5}, light);
    ASSERT_TRUE(unplaced);
    // This layer draws the same frame but has no position of its own, so the command writes one.
    // The batch holds nothing else: the artwork already fits and is not replaced.
    EXPECT_EQ(*unplaced, EditorCommand::batch({EditorCommand::setLayer(layer(0, 2), [&] {
        IconLayer explicitPosition = *document.layer(layer(0, 2));
        explicitPosition.position = Specializable<Position>::plain({1, {0, 0}});
        return explicitPosition;
    }())}));

    const LayerID art = layer(0, 1);
    const QRectF target(100, 200, 300, 150);
    EditorDocument edited = document;
    // Repeating the same stretch on its own result has to give no command, so the first one must
    // have reached the target fully.
    edited.apply(*stretchCommand(document, art, target, {0.5, 0.5}, light));
    EXPECT_FALSE(stretchCommand(edited, art, target, {0.5, 0.5}, light));
}

} // namespace
} // namespace vorla
