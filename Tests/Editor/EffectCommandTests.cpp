/*
 * Checks the commands that set, change and remove the blur, spread and intensity of shape layers,
 * and those that put glow layers behind existing ones. The fixture holds one const document of
 * nine layers. Tests ask for a command computed from it and expect either no command, when nothing
 * would change or the input is unusable, or one that expectCommandLaw turns into a separate edited
 * document to inspect. Because the original stays as it was, it also serves as the "before" side
 * of comparisons.
 */
#include "ContentEditingFixtures.h"
#include "Editor/Operations/Effects.h"
#include "Editor/Operations/PaintEditing.h"
#include "Support/Colors.h"

#include <gtest/gtest.h>

#include <limits>

namespace vorla {
namespace {

using Effects = ParametricShape::Effects;
using test::expectCommandLaw;
using test::filled;
using test::stroked;

// Positions matter, since layer(group, index) picks by them. Badge and shareA both show Star.svg,
// while lone has a file to itself. Layers (0, 1) and (1, 1) have no name, so their glows must be
// named after the file. Layer (1, 1) has a red shared fill and a blue light one, which lets a test
// tell which of the two was picked.
const QByteArray effectsJson = R"({"groups": [{"layers": [
  {"name": "Badge", "image-name": "Star.svg"},
  {"image-name": "Star 2.svg", "glass": false},
  {"name": "blurred", "image-name": "Blurred.svg", "glass": true},
  {"name": "strokeOnly", "image-name": "Stroke.svg"},
  {"name": "art", "image-name": "art.svg"},
  {"name": "gradient", "image-name": "Gradient.svg"},
  {"name": "lone", "image-name": "Lone.svg"}
]}, {"layers": [
  {"name": "shareA", "image-name": "Star.svg"},
  {"image-name": "Plain.svg", "fill-specializations": [{"value": {"solid": "srgb:1,0,0,1"}},
    {"appearance": "light", "value": {"solid": "srgb:0,0,1,1"}}], "opacity": 0.5}
]}]})";

using vorla::test::blue;
using vorla::test::red;
// Stored under three file names, so an edit to one file can be checked against this untouched
// value.
const ParametricShape star = test::rectangleShape({200, 200}, filled(Fill::solid(red)));
// Effects takes blur, intensity and spread in that order, so this is blur 6, intensity 3, spread
// 10. Three different values reveal any mix-up between them.
const ParametricShape blurred = test::rectangleShape({200, 200}, filled(Fill::solid(red)), Effects{6, 3, 10});
const ParametricShape strokeOnly = test::lineShape(stroked(Fill::solid(red)));
// Blue is the first stop and white the second, so a glow colour of blue proves that the first was
// taken.
const ParametricShape gradient =
    test::rectangleShape({200, 200}, filled(Fill::linearGradient({blue, IconColor::white()})));
// Has no paints, so a glow colour can only come from the fill of the layer showing it.
const ParametricShape plain = test::rectangleShape({100, 100}, std::nullopt);

class EffectCommands : public testing::Test {
protected:
    // Must stay declared above the layer IDs: members are initialised in declaration order, and
    // layer() reads this document.
    const EditorDocument document = test::documentFrom(effectsJson, {{"Star.svg", star.svg()},
                                                                     {"Star 2.svg", star.svg()},
                                                                     {"Lone.svg", star.svg()},
                                                                     {"Blurred.svg", blurred.svg()},
                                                                     {"Stroke.svg", strokeOnly.svg()},
                                                                     {"Gradient.svg", gradient.svg()},
                                                                     {"Plain.svg", plain.svg()},
                                                                     {"art.svg", test::artworkSvg}});

    // Both numbers count from zero, front to back. A layer inserted in the middle of a group in
    // effectsJson shifts the ones behind it and changes what the IDs below refer to.
    LayerID layer(int group, int index) const { return document.layerIDs()[group][index]; }
    const LayerID badge = layer(0, 0);
    const LayerID unnamedStar = layer(0, 1);
    const LayerID blurredLayer = layer(0, 2);
    const LayerID art = layer(0, 4);
    const LayerID lone = layer(0, 6);
};

TEST_F(EffectCommands, NoShapeLayersGiveNone) {
    // Two ways to have no shape: art shows an SVG that is not a parametric shape, and a fresh ID
    // belongs to no layer of the document.
    const QList<LayerID> none{art, LayerID::fresh()};
    EXPECT_FALSE(setLayerBlurCommand(document, none, 4));
    EXPECT_FALSE(setLayerBlurCommand(document, none, std::nullopt));
    EXPECT_FALSE(setBlurSpreadCommand(document, none, 4));
    EXPECT_FALSE(setBlurIntensityCommand(document, none, 4));
    EXPECT_FALSE(addGlowCommand(document, none));
    EXPECT_FALSE(glowColor(document, art));
}

TEST_F(EffectCommands, RemovingTheBlurRemovesIntensityAndSpreadToo) {
    // Passing nullopt asks for removal. The effects go from {6, 3, 10} to no value at all, since
    // spread and intensity have no meaning without a blur, and glass keeps its value of true.
    const std::optional<EditorCommand> command = setLayerBlurCommand(document, {blurredLayer}, std::nullopt);
    ASSERT_TRUE(command);
    const EditorDocument edited = expectCommandLaw(document, *command);
    EXPECT_EQ(edited.shape(blurredLayer)->effects, std::nullopt);
    EXPECT_EQ(edited.layer(blurredLayer)->glass, document.layer(blurredLayer)->glass);
    EXPECT_FALSE(setLayerBlurCommand(document, {badge}, std::nullopt)) << "no blur to remove";
}

TEST_F(EffectCommands, AddingABlurTurnsGlassOffChangingOneKeepsIt) {
    // The JSON for lone has no glass key, so the command must write an explicit false beside the
    // new blur.
    const std::optional<EditorCommand> added = setLayerBlurCommand(document, {lone}, defaultLayerBlur);
    ASSERT_TRUE(added);
    ParametricShape expected = star;
    expected.effects = Effects{4, std::nullopt, std::nullopt};
    IconLayer flat = *document.layer(lone);
    flat.glass = Specializable<bool>::plain(false);
    // Comparing whole batches pins the number of steps and their order: the asset first, then the
    // layer.
    EXPECT_EQ(*added, EditorCommand::batch(
                          {EditorCommand::setAsset("Lone.svg", expected.svg()), EditorCommand::setLayer(lone, flat)}));
    const EditorDocument edited = expectCommandLaw(document, *added);
    EXPECT_EQ(edited.shape(lone), std::optional(expected));

    // Already drawn flat: only the shape step.
    const std::optional<EditorCommand> alreadyFlat = setLayerBlurCommand(document, {unnamedStar}, 4);
    ASSERT_TRUE(alreadyFlat);
    EXPECT_EQ(alreadyFlat->as<EditorCommand::Batch>()->commands.size(), 1u);
    EXPECT_EQ(alreadyFlat->as<EditorCommand::Batch>()->commands[0].kind(), EditorCommand::Kind::setAsset);

    // This layer already has a blur of 6, so 8 is a change, not an addition: intensity 3 and
    // spread 10 survive, glass stays true, and the batch needs no layer step.
    const std::optional<EditorCommand> changed = setLayerBlurCommand(document, {blurredLayer}, 8);
    ASSERT_TRUE(changed);
    const EditorDocument rechanged = expectCommandLaw(document, *changed);
    EXPECT_EQ(rechanged.shape(blurredLayer)->effects, (std::optional(Effects{8, 3, 10})));
    EXPECT_EQ(rechanged.layer(blurredLayer)->glass, Specializable<bool>::plain(true));
    EXPECT_EQ(changed->as<EditorCommand::Batch>()->commands.size(), 1u);
}

TEST_F(EffectCommands, SameBlurOnAGlasslessLayerGivesNone) {
    // The stored blur is already 6 and this layer's glass is true, so repeating the value neither
    // rewrites the shape nor turns glass off.
    EXPECT_FALSE(setLayerBlurCommand(document, {blurredLayer}, 6));
}

TEST_F(EffectCommands, ValuesThatAreNotFiniteAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Badge could take a finite blur, so only the value can be the reason for refusal.
    EXPECT_FALSE(setLayerBlurCommand(document, {badge}, nan));
    EXPECT_FALSE(setLayerBlurCommand(document, {badge}, infinity));
    // Spread and intensity are tried on a layer that has a blur; on badge they would give no
    // command whatever the value.
    EXPECT_FALSE(setBlurSpreadCommand(document, {blurredLayer}, nan));
    EXPECT_FALSE(setBlurIntensityCommand(document, {blurredLayer}, -infinity));
}

TEST_F(EffectCommands, SpreadAndIntensityOnlyWhereThereIsABlur) {
    struct Case {
        const char *name;
        // True sends the value to the spread command, false to the intensity command.
        bool spread;
        double value;
        // Starts from {6, 3, 10} with one field changed. A spread of -5 and an intensity of 1 are
        // stored as no value, and 4.6 rounds to 5.
        Effects expected;
    };
    const Case cases[] = {
        {"negativeSpreadStoresNone", true, -5, {6, 3, std::nullopt}},
        {"spread", true, 20, {6, 3, 20}},
        {"intensityOneStoresNone", false, 1, {6, std::nullopt, 10}},
        {"intensityRounded", false, 4.6, {6, 5, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the middle layer has a blur. The other two are skipped without making the command
        // fail, which is why the batch holds one step.
        const QList<LayerID> layers{badge, blurredLayer, art};
        const std::optional<EditorCommand> command = c.spread ? setBlurSpreadCommand(document, layers, c.value)
                                                              : setBlurIntensityCommand(document, layers, c.value);
        ASSERT_TRUE(command);
        EXPECT_EQ(command->as<EditorCommand::Batch>()->commands.size(), 1u);
        const EditorDocument edited = expectCommandLaw(document, *command);
        EXPECT_EQ(edited.shape(blurredLayer)->effects, std::optional(c.expected));
        EXPECT_EQ(edited.shape(badge), std::optional(star));
    }
    // Badge has no blur to spread, and the blurred layer's intensity is 3 already.
    EXPECT_FALSE(setBlurSpreadCommand(document, {badge}, 5));
    EXPECT_FALSE(setBlurIntensityCommand(document, {blurredLayer}, 3));
}

TEST_F(EffectCommands, GlowColourIsTheFillsFirstColourElseTheStrokes) {
    EXPECT_EQ(glowColor(document, badge), std::optional(red));
    EXPECT_EQ(glowColor(document, layer(0, 3)), std::optional(red));
    EXPECT_EQ(glowColor(document, layer(0, 5)), std::optional(blue));
    // A shape without paints glows in its light layer fill.
    EXPECT_EQ(glowColor(document, layer(1, 1)), std::optional(blue));
}

TEST_F(EffectCommands, GlowsGoBehindTheirLayersUnderFreeGlowNames) {
    // Art has no shape, so four sources give three glows, in the order of the sources.
    const QList<LayerID> sources{badge, unnamedStar, layer(1, 0), art};
    const std::optional<NewGlows> glows = addGlowCommand(document, sources);
    ASSERT_TRUE(glows);
    ASSERT_EQ(glows->glows.size(), 3);
    const EditorDocument edited = expectCommandLaw(document, glows->command);
    struct Expected {
        LayerID source;
        const char *asset;
        const char *name;
    };
    // File names add " Glow" to the source file's name, and a number if that is taken: badge uses
    // up "Star Glow.svg", so shareA, which shows the same Star.svg, gets "Star Glow 2.svg". Layer
    // names build on the layer's own name, or on the file's when it has none.
    const Expected expected[] = {{badge, "Star Glow.svg", "Badge Glow"},
                                 {unnamedStar, "Star 2 Glow.svg", "Star 2 Glow"},
                                 {layer(1, 0), "Star Glow 2.svg", "shareA Glow"}};
    for (qsizetype i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        const LayerID glow = glows->glows[i];
        const IconLayer glowLayer = *edited.layer(glow);
        EXPECT_EQ(glowLayer.imageName, Specializable<AssetName>::plain(expected[i].asset));
        EXPECT_EQ(glowLayer.name, std::optional(QString::fromUtf8(expected[i].name)));
        EXPECT_EQ(glowLayer.glass, Specializable<bool>::plain(false));
        // Looked up in the edited document because earlier glows shift later layers: with badge's
        // glow at 1, the unnamed star moves from 1 to 2 and its own glow lands at 3.
        const EditorDocument::LayerIndex source = *edited.index(expected[i].source);
        EXPECT_EQ(edited.index(glow), (EditorDocument::LayerIndex{source.group, source.layer + 1}));
        ParametricShape glowShape = star;
        glowShape.effects = Effects{glowBlur, glowIntensity, std::nullopt};
        EXPECT_EQ(edited.shape(glow), std::optional(glowShape.sanitized()));
    }
    // Both glows come from the same star, so their bytes match, yet each keeps its own file.
    EXPECT_EQ(edited.bundle().assets.at("Star Glow.svg"), edited.bundle().assets.at("Star Glow 2.svg"));
}

TEST_F(EffectCommands, GlowKeepsSpreadPaintsInOneColourAndTheLayersOtherProperties) {
    const std::optional<NewGlows> strokeGlow = addGlowCommand(document, {layer(0, 3), blurredLayer});
    ASSERT_TRUE(strokeGlow);
    const EditorDocument edited = expectCommandLaw(document, strokeGlow->command);
    // The colour goes into a stroke, not a fill, so a line's glow keeps the form of the line.
    EXPECT_EQ(edited.shape(strokeGlow->glows[0])->paints, std::optional(stroked(Fill::solid(red))));
    // Blur 6 and intensity 3 give way to the glow's 64 and 4, while the source's spread of 10 is
    // kept.
    EXPECT_EQ(edited.shape(strokeGlow->glows[1])->effects, (std::optional(Effects{64, 4, 10})));

    // A shape taking its colour from the layer fill: the glow paints in that colour and its layer drops the
    // shared fill value, keeping what dark and tinted show; opacity and the rest stay.
    const LayerID fromFill = layer(1, 1);
    const std::optional<NewGlows> fillGlow = addGlowCommand(document, {fromFill});
    ASSERT_TRUE(fillGlow);
    const EditorDocument glowing = expectCommandLaw(document, fillGlow->command);
    const IconLayer glowLayer = *glowing.layer(fillGlow->glows[0]);
    // Blue is the light value; the shared value of the same fill is red.
    EXPECT_EQ(glowing.shape(fillGlow->glows[0])->paints, std::optional(filled(Fill::solid(blue))));
    EXPECT_EQ(glowLayer.name, std::optional(QStringLiteral("Plain Glow")));
    EXPECT_EQ(glowLayer.fill, withoutSharedValue(document.layer(fromFill)->fill));
    EXPECT_EQ(glowLayer.opacity, document.layer(fromFill)->opacity);
    EXPECT_EQ(glowLayer.imageName, Specializable<AssetName>::plain("Plain Glow.svg"));
}

} // namespace
} // namespace vorla
