/*
 * Checks reading a layer's paints and building the commands that change them. Paints come from the
 * shape itself if it has its own, else from the layer's fill in light. Writing them moves them
 * into the shape's asset, so the command may also have to change the layer's fill, or its image
 * name when the asset is shared. The tests run the commands through expectCommandLaw and read the
 * paints back from the edited document it returns.
 */
#include "ContentEditingFixtures.h"

#include "Editor/GradientEditing.h"
#include "Editor/Operations/PaintEditing.h"
#include "Support/Colors.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

using Paints = ParametricShape::Paints;
using test::expectCommandLaw;
using test::filled;
using test::stroked;

// The tests address these layers by position, from 0 for "automatic" to 9 for "art", so a new
// layer belongs at the end. "Plain.svg" is used by three layers and "Shared.svg" by two; the other
// assets have one user each, which decides between rewriting and copying.
const QByteArray paintsJson = R"({"groups": [{"layers": [
  {"name": "automatic", "image-name": "Plain.svg", "fill": {"automatic-gradient": "srgb:0.50000,0.20000,0.10000,1.00000"}},
  {"name": "line", "image-name": "Line.svg"},
  {"name": "threeColours", "image-name": "Plain.svg", "fill": {"linear-gradient": ["srgb:1,0,0,1", "srgb:0,1,0,1",
    "srgb:0,0,1,1"], "orientation": {"start": {"x": 0, "y": 0}, "stop": {"x": 1, "y": 0}}}},
  {"name": "darkOnly", "image-name": "Plain.svg", "fill-specializations": [{"appearance": "dark",
    "value": {"solid": "srgb:0,1,0,1"}}]},
  {"name": "owned", "image-name": "Own.svg"},
  {"name": "plainFill", "image-name": "Solo1.svg", "fill": {"solid": "srgb:1,0,0,1"}},
  {"name": "defaultAndLight", "image-name": "Solo2.svg", "fill-specializations": [
    {"value": {"solid": "srgb:1,0,0,1"}}, {"appearance": "light", "value": {"solid": "srgb:0,0,1,1"}}]},
  {"name": "sharedA", "image-name": "Shared.svg"},
  {"name": "sharedB", "image-name": "Shared.svg"},
  {"name": "art", "image-name": "art.svg", "fill": {"solid": "srgb:1,0,0,1"}}
]}]})";

using vorla::test::blue;
using vorla::test::green;
using vorla::test::red;
// The two rectangles differ only in their paints: the first has none and takes them from the
// layer, the second brings its own red fill.
const ParametricShape plainRectangle = test::rectangleShape({200, 100}, std::nullopt);
const ParametricShape ownedRectangle = test::rectangleShape({200, 100}, filled(Fill::solid(red)));

class PaintCommands : public testing::Test {
protected:
    const EditorDocument document = test::documentFrom(paintsJson, {{"Plain.svg", plainRectangle.svg()},
                                                                    {"Line.svg", test::lineShape().svg()},
                                                                    {"Own.svg", ownedRectangle.svg()},
                                                                    {"Solo1.svg", plainRectangle.svg()},
                                                                    {"Solo2.svg", plainRectangle.svg()},
                                                                    {"Shared.svg", ownedRectangle.svg()},
                                                                    {"art.svg", test::artworkSvg}});

    LayerID layer(int index) const { return document.layerIDs()[0][index]; }
};

// Each layer fill is reduced to what a shape's own paints are expected to hold. An automatic
// gradient becomes a linear one, and red, green, blue keeps only red and blue along with its
// orientation. A fill given for dark alone leaves light without a value, so white is used. The
// line shape gets its white as a stroke instead of a fill.
TEST_F(PaintCommands, PaintsOfAShapeWithoutItsOwnComeFromTheLightLayerFill) {
    const GradientOrientation across{{0, 0}, {1, 0}};
    struct Case {
        const char *name;
        int layer;
        std::optional<Paints> expected;
    };
    const Case cases[] = {
        {"automaticGradientDrawnAsLinear", 0, filled(automaticGradientAsLinear(test::srgbColor(0.5, 0.2, 0.1)))},
        {"strokedKindGetsAWhiteStroke", 1, stroked(Fill::solid(IconColor::white()))},
        {"firstAndLastColourOnly", 2, filled(Fill::linearGradient({red, blue}, across))},
        {"noLightValueIsWhite", 3, filled(Fill::solid(IconColor::white()))},
        {"ownPaintsAsTheyAre", 4, filled(Fill::solid(red))},
        {"artworkHasNone", 9, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(paints(document, layer(c.layer)), c.expected);
    }
    EXPECT_EQ(paints(document, LayerID::fresh()), std::nullopt);
}

// Once the shape has its own paints, the layer fill they replace is removed in the same batch,
// after the asset is written. The expected bytes are those of the sanitized shape.
TEST_F(PaintCommands, FirstOwnPaintsDropTheSharedLayerFill) {
    const Paints bluePaints = filled(Fill::solid(blue));
    ParametricShape painted = plainRectangle;
    painted.paints = bluePaints;
    IconLayer withoutFill = *document.layer(layer(5));
    withoutFill.fill.reset();
    const std::optional<EditorCommand> command = setPaintsCommand(document, bluePaints, layer(5));
    ASSERT_TRUE(command);
    EXPECT_EQ(*command, EditorCommand::batch({EditorCommand::setAsset("Solo1.svg", painted.sanitized().svg()),
                                              EditorCommand::setLayer(layer(5), withoutFill)}));
    const EditorDocument edited = expectCommandLaw(document, *command);
    EXPECT_EQ(paints(edited, layer(5)), std::optional(bluePaints));

    // Default red, light blue: dark and tinted go on showing red.
    const std::optional<EditorCommand> specialized = setPaintsCommand(document, bluePaints, layer(6));
    ASSERT_TRUE(specialized);
    const EditorDocument keptDark = expectCommandLaw(document, *specialized);
    // The default entry cannot simply stay, as it would then cover light as well. It is spelled
    // out as one red entry each for dark and tinted, and light, left without an entry, shows the
    // shape's own blue.
    EXPECT_EQ(keptDark.layer(layer(6))->fill,
              Specializable<Fill>::specialized({{Appearance(Appearance::Kind::dark), Fill::solid(red), {}},
                                                {Appearance(Appearance::Kind::tinted), Fill::solid(red), {}}}));
}

// No command is made when nothing would change (the shape already has this red fill), when the
// layer shows artwork that is not a shape, or when the layer is unknown.
TEST_F(PaintCommands, NoneForTheCurrentPaintsOrNoShape) {
    EXPECT_FALSE(setPaintsCommand(document, filled(Fill::solid(red)), layer(4)));
    EXPECT_FALSE(setPaintsCommand(document, filled(Fill::solid(blue)), layer(9)));
    EXPECT_FALSE(setPaintsCommand(document, filled(Fill::solid(blue)), LayerID::fresh()));
}

TEST_F(PaintCommands, SharedAssetIsCopied) {
    const Paints bluePaints = filled(Fill::solid(blue));
    const std::optional<EditorCommand> command = setPaintsCommand(document, bluePaints, layer(7));
    ASSERT_TRUE(command);
    const auto &steps = command->as<EditorCommand::Batch>()->commands;
    // The size is asserted before the first step is indexed. One step writes the copy, and layer 7
    // must also be pointed to it.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].as<EditorCommand::SetAsset>()->name, AssetName("Shared 2.svg"));
    const EditorDocument edited = expectCommandLaw(document, *command);
    EXPECT_EQ(paints(edited, layer(7)), std::optional(bluePaints));
    // The other user of the asset keeps its red, which is why the shared bytes are not rewritten.
    EXPECT_EQ(paints(edited, layer(8)), std::optional(filled(Fill::solid(red))));
}

// Each layer's paints go through the callback on their own, and the artwork layer 9 is left out
// without stopping the rest.
TEST_F(PaintCommands, ManyLayersEachGetTheirChangedPaints) {
    const auto toBlue = [&](const Paints &paints, const ParametricShape &shape) {
        EXPECT_EQ(shape.size, QSizeF(200, 100));
        // Starting from the current paints keeps the stroke and its position; only the fill is
        // replaced.
        Paints changed = paints;
        changed.fill = Fill::solid(blue);
        return changed;
    };
    const std::optional<EditorCommand> command =
        setPaintsCommand(document, {layer(7), layer(9), layer(8), layer(4)}, toBlue);
    ASSERT_TRUE(command);
    // Three layers change and the batch has three entries, although layer 7 alone needs two steps,
    // as in SharedAssetIsCopied.
    EXPECT_EQ(command->as<EditorCommand::Batch>()->commands.size(), 3u);
    const EditorDocument edited = expectCommandLaw(document, *command);
    for (int index : {7, 8, 4})
        EXPECT_EQ(paints(edited, layer(index)), std::optional(filled(Fill::solid(blue)))) << index;
    // The order of the list matters here. Layer 7 comes first and moves to a copy, which leaves
    // layer 8 as the only user of "Shared.svg", so that one is rewritten in place and no "Shared
    // 3.svg" appears.
    EXPECT_EQ(edited.layer(layer(7))->imageName, Specializable<AssetName>::plain("Shared 2.svg"));
    EXPECT_EQ(edited.layer(layer(8))->imageName, Specializable<AssetName>::plain("Shared.svg"));

    // A callback that returns the paints unchanged yields no command rather than an empty batch.
    EXPECT_FALSE(
        setPaintsCommand(document, {layer(4)}, [](const Paints &paints, const ParametricShape &) { return paints; }));
}

} // namespace
} // namespace vorla
