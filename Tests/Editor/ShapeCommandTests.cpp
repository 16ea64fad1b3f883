/*
 * Checks the commands that change the parametric shape behind a layer. A shape lives in an SVG
 * asset that several layers may name, so an edit either rewrites the asset, when the layer is its
 * only user, or copies it under a new name and points the layer there. setShapeCommand handles one
 * layer and setShapesCommand a list. Tests compare the exact command and then, through
 * expectCommandLaw, look at the edited document.
 */
#include "ContentEditingFixtures.h"
#include "Editor/Operations/ShapeEditing.h"

#include <gtest/gtest.h>

#include <limits>

namespace vorla {
namespace {

using test::expectCommandLaw;

// Tests address these layers by position, so the order must not change. In the first group, 0 is
// the sole user of its asset, 1 and 2 share one, 3 has a name per appearance, 4 is artwork that is
// not a shape, 5 names an asset that is left out below, 6 has no image and 7 is the tiny shape.
// The second group has three layers on one asset.
const QByteArray shapesJson = R"({"groups": [{"layers": [
  {"name": "solo", "image-name": "Solo.svg"},
  {"name": "sharedA", "image-name": "Rectangle.svg"},
  {"name": "sharedB", "image-name": "Rectangle.svg"},
  {"name": "darkShape", "image-name-specializations": [{"value": "Dark.svg"}, {"appearance": "dark", "value": "Dark.svg"}]},
  {"name": "art", "image-name": "art.svg"},
  {"name": "missing", "image-name": "gone.svg"},
  {"name": "bare"},
  {"name": "tiny", "image-name": "Tiny.svg"}
]}, {"layers": [
  {"name": "tripleA", "image-name": "Triple.svg"},
  {"name": "tripleB", "image-name": "Triple.svg"},
  {"name": "tripleC", "image-name": "Triple.svg"}
]}]})";

const ParametricShape soloShape = test::rectangleShape({200, 100}, test::filled(Fill::solid(IconColor::white())));
const ParametricShape sharedShape = test::rectangleShape({300, 300}, test::filled(Fill::solid(IconColor::white())));
// Already at the size that a 0 by 0 shape is corrected to, which the test for unchanged shapes
// relies on.
const ParametricShape tinyShape = test::rectangleShape({1, 1}, std::nullopt);

// Takes the shape by value, so the constants above are never changed.
ParametricShape widened(ParametricShape shape, double by = 10) {
    shape.size.setWidth(shape.size.width() + by);
    return shape;
}

// The document is const. Each edit yields a new document, so several commands in one test can
// start from the same state.
class ShapeCommands : public testing::Test {
protected:
    const EditorDocument document = test::documentFrom(shapesJson, {{"Solo.svg", soloShape.svg()},
                                                                    {"Rectangle.svg", sharedShape.svg()},
                                                                    {"Dark.svg", soloShape.svg()},
                                                                    {"Tiny.svg", tinyShape.svg()},
                                                                    {"Triple.svg", sharedShape.svg()},
                                                                    {"art.svg", test::artworkSvg}});

    LayerID layer(int index) const { return document.layerIDs()[0][index]; }
    LayerID triple(int index) const { return document.layerIDs()[1][index]; }
    // Gives the layer that a copying edit should store: the present one with nothing but its image
    // name replaced.
    IconLayer pointedAt(const LayerID &id, const char *asset) const {
        IconLayer changed = *document.layer(id);
        changed.imageName = Specializable<AssetName>::plain(AssetName(asset));
        return changed;
    }
};

TEST_F(ShapeCommands, ShapeOnlyThroughAPlainImageNameOfAShapeAsset) {
    EXPECT_EQ(document.shape(layer(0)), std::optional(soloShape));
    EXPECT_EQ(document.shape(layer(7)), std::optional(tinyShape));
    // Layer 3 names Dark.svg, a real shape, for both appearances and is still refused, because
    // only a plain image name counts. The others fail on the asset: not a shape, not there, or not
    // named.
    for (int index : {3, 4, 5, 6}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(document.shape(layer(index)), std::nullopt);
        EXPECT_EQ(setShapeCommand(document, soloShape, layer(index)), std::nullopt);
    }
    EXPECT_EQ(document.shape(LayerID::fresh()), std::nullopt);
}

TEST_F(ShapeCommands, NoneWhenTheSanitizedShapeIsTheCurrentOne) {
    EXPECT_FALSE(setShapeCommand(document, soloShape, layer(0)));
    // A size of 0 by 0 is raised to 1 by 1 before the comparison. That equals the current shape,
    // so there is nothing to do, although the numbers passed in differ.
    ParametricShape zero = tinyShape;
    zero.size = QSizeF(0, 0);
    EXPECT_FALSE(setShapeCommand(document, zero, layer(7)));
}

TEST_F(ShapeCommands, RefusesNumbersThatAreNotFinite) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Each check starts again from the valid shape and spoils one number, so every refusal can be
    // traced to that number: the size, the stroke width, the layer blur, or a number inside the
    // rectangle kind.
    ParametricShape bad = soloShape;
    bad.size = QSizeF(nan, 100);
    EXPECT_FALSE(setShapeCommand(document, bad, layer(0)));
    bad = soloShape;
    bad.stroke.width = infinity;
    EXPECT_FALSE(setShapeCommand(document, bad, layer(0)));
    bad = soloShape;
    bad.setLayerBlur(infinity);
    EXPECT_FALSE(setShapeCommand(document, bad, layer(0)));
    bad = soloShape;
    bad.kind = ParametricShape::Kind::Rectangle{nan, false};
    EXPECT_FALSE(setShapeCommand(document, bad, layer(0)));
}

// With one user the asset is rewritten under its own name. The layer needs no change, and the
// command is not wrapped in a batch.
TEST_F(ShapeCommands, SoleUserRewritesItsAssetInPlace) {
    const ParametricShape wider = widened(soloShape);
    const std::optional<EditorCommand> command = setShapeCommand(document, wider, layer(0));
    ASSERT_TRUE(command);
    EXPECT_EQ(*command, EditorCommand::setAsset("Solo.svg", wider.svg()));
    const EditorDocument edited = expectCommandLaw(document, *command);
    EXPECT_EQ(edited.shape(layer(0)), std::optional(wider));
}

// Rewriting the shared asset would change layer 2 as well. The batch first stores the copy under a
// free name and then points layer 1 at it, so the layer never names an asset that does not exist.
TEST_F(ShapeCommands, SharedAssetIsCopiedForTheEditedLayer) {
    const ParametricShape wider = widened(sharedShape);
    const std::optional<EditorCommand> command = setShapeCommand(document, wider, layer(1));
    ASSERT_TRUE(command);
    EXPECT_EQ(*command,
              EditorCommand::batch({EditorCommand::setAsset("Rectangle 2.svg", wider.svg()),
                                    EditorCommand::setLayer(layer(1), pointedAt(layer(1), "Rectangle 2.svg"))}));
    const EditorDocument edited = expectCommandLaw(document, *command);
    EXPECT_EQ(edited.shape(layer(1)), std::optional(wider));
    EXPECT_EQ(edited.shape(layer(2)), std::optional(sharedShape));
}

// Each layer's command is worked out on the document as the earlier ones leave it. Once layer 1
// has moved to its copy, layer 2 is the only user of Rectangle.svg and rewrites it in place.
TEST_F(ShapeCommands, ManyLayersSharingOneAssetCopyUntilTheLastUser) {
    const auto widen = [](const ParametricShape &shape) { return widened(shape); };
    const ParametricShape wider = widened(sharedShape);
    const std::optional<EditorCommand> command = setShapesCommand(document, {layer(1), layer(2)}, widen);
    ASSERT_TRUE(command);
    EXPECT_EQ(*command,
              EditorCommand::batch(
                  {EditorCommand::batch({EditorCommand::setAsset("Rectangle 2.svg", wider.svg()),
                                         EditorCommand::setLayer(layer(1), pointedAt(layer(1), "Rectangle 2.svg"))}),
                   EditorCommand::setAsset("Rectangle.svg", wider.svg())}));
    const EditorDocument edited = expectCommandLaw(document, *command);
    EXPECT_EQ(edited.shape(layer(1)), std::optional(wider));
    EXPECT_EQ(edited.shape(layer(2)), std::optional(wider));

    // An unlisted third user keeps the old artwork: both listed layers copy.
    const std::optional<EditorCommand> triples = setShapesCommand(document, {triple(0), triple(1)}, widen);
    ASSERT_TRUE(triples);
    const EditorDocument tripled = expectCommandLaw(document, *triples);
    // The first copy has taken the name with 2, so the next one gets 3. The original keeps its
    // name and its old shape for the third layer.
    EXPECT_EQ(tripled.layer(triple(0))->imageName, Specializable<AssetName>::plain("Triple 2.svg"));
    EXPECT_EQ(tripled.layer(triple(1))->imageName, Specializable<AssetName>::plain("Triple 3.svg"));
    EXPECT_EQ(tripled.layer(triple(2))->imageName, Specializable<AssetName>::plain("Triple.svg"));
    EXPECT_EQ(tripled.shape(triple(2)), std::optional(sharedShape));
    EXPECT_EQ(tripled.shape(triple(1)), std::optional(wider));
}

// An empty list, an edit that returns the same shape and layers without an editable shape all give
// no command, so no empty batch comes back.
TEST_F(ShapeCommands, ManyLayersGiveNoneWhenNothingChanges) {
    const auto same = [](const ParametricShape &shape) { return shape; };
    const auto widen = [](const ParametricShape &shape) { return widened(shape); };
    EXPECT_FALSE(setShapesCommand(document, {layer(0), layer(1)}, same));
    EXPECT_FALSE(setShapesCommand(document, {layer(3), layer(4), layer(5), layer(6), LayerID::fresh()}, widen));
    EXPECT_FALSE(setShapesCommand(document, {}, widen));
}

// Layers 4 and 6 have no shape and are skipped without failing the rest. The single command left
// stays inside a batch, unlike the result of setShapeCommand.
TEST_F(ShapeCommands, ManyLayersSkipWhatCannotChangeAndStayABatch) {
    const auto widen = [](const ParametricShape &shape) { return widened(shape); };
    const std::optional<EditorCommand> command = setShapesCommand(document, {layer(4), layer(0), layer(6)}, widen);
    ASSERT_TRUE(command);
    EXPECT_EQ(*command, EditorCommand::batch({EditorCommand::setAsset("Solo.svg", widened(soloShape).svg())}));
}

// The second edit sees the result of the first, so the width goes from 200 to 210 and then to 220.
// Duplicates in the list are not removed.
TEST_F(ShapeCommands, LayerListedTwiceChangesTwice) {
    const auto widen = [](const ParametricShape &shape) { return widened(shape); };
    const std::optional<EditorCommand> command = setShapesCommand(document, {layer(0), layer(0)}, widen);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->as<EditorCommand::Batch>()->commands.size(), 2u);
    const EditorDocument edited = expectCommandLaw(document, *command);
    EXPECT_EQ(edited.shape(layer(0)), std::optional(widened(soloShape, 20)));
}

} // namespace
} // namespace vorla
