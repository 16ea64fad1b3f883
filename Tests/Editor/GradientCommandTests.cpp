/*
 * Checks changingGradients, which calls an edit for each readable linear gradient that the given
 * layers show in one appearance and gathers the results into one batch, or gives nullopt when
 * there is none. One JSON document supplies the layers, and layerAt addresses them by index.
 * Commands that change something go through expectCommandLaw, and the fills of the edited document
 * are then compared.
 */
#include "ContentEditingFixtures.h"

#include "Editor/GradientEditing.h"
#include "Editor/Operations/Gradients.h"
#include "Support/Appearances.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

// One group: solid, linear (no orientation), linear for dark only, an unreadable fill, no fill.
const QByteArray gradientsJson = R"({"groups": [{"layers": [
  {"name": "solid", "fill": {"solid": "srgb:1,0,0,1"}},
  {"name": "linear", "fill": {"linear-gradient": ["srgb:1,0,0,1", "srgb:0,0,1,1"]}},
  {"name": "darkLinear", "fill-specializations": [{"value": {"solid": "srgb:0,1,0,1"}},
    {"appearance": "dark", "value": {"linear-gradient": ["srgb:0,1,0,1", "srgb:0,0,0,1"],
     "orientation": {"start": {"x": 0, "y": 0}, "stop": {"x": 1, "y": 1}}}}]},
  {"name": "unreadable", "fill": {"linear-gradient": "not a list"}},
  {"name": "bare"}
]}]})";

using vorla::test::dark;
using vorla::test::light;

// Indices follow the JSON order within its one group: 0 solid, 1 linear, 2 darkLinear, 3
// unreadable, 4 bare.
LayerID layerAt(const EditorDocument &document, int index) {
    return document.layerIDs()[0][index];
}

TEST(ChangingGradients, ChangesOnlyReadableLinearGradientsOfTheAppearance) {
    const EditorDocument document = test::documentFrom(gradientsJson);
    QList<LayerID> seen;
    QList<GradientOrientation> orientations;
    // Records each call, so the test sees which layers reach the edit and which orientation it is
    // handed.
    const auto swap = [&](const LayerID &id, const QList<IconColor> &colors, const GradientOrientation &orientation) {
        seen.append(id);
        orientations.append(orientation);
        return swappingStops(Fill::linearGradient(colors, orientation));
    };
    // The extra fresh identity names no layer of the document; it must be passed over without a
    // call.
    const QList<LayerID> all = document.layerIDs()[0] + QList<LayerID>{LayerID::fresh()};

    const std::optional<EditorCommand> inLight = changingGradients(document, all, light, swap);
    ASSERT_TRUE(inLight);
    EXPECT_EQ(seen, QList<LayerID>{layerAt(document, 1)});
    // The JSON gives this gradient no orientation, so the edit receives the standard one. As swap
    // passes it on, the edited fill holds it explicitly.
    EXPECT_EQ(orientations, QList<GradientOrientation>{GradientOrientation::standard()});
    const EditorDocument edited = test::expectCommandLaw(document, *inLight);
    ASSERT_EQ(inLight->as<EditorCommand::Batch>()->commands.size(), 1u);
    EXPECT_EQ(edited.layer(layerAt(document, 1))->fill,
              Specializable<Fill>::plain(Fill::linearGradient({test::srgbColor(0, 0, 1), test::srgbColor(1, 0, 0)},
                                                              GradientOrientation::standard())));

    // Both runs append to the same captured lists; without clearing, seen would still begin with
    // the layer from the light run.
    seen.clear();
    orientations.clear();
    const std::optional<EditorCommand> inDark = changingGradients(document, all, dark, swap);
    ASSERT_TRUE(inDark);
    // The plain fill of layer 1 shows in dark as well, and layer 2 now counts through its dark
    // entry.
    EXPECT_EQ(seen, (QList<LayerID>{layerAt(document, 1), layerAt(document, 2)}));
    EXPECT_EQ(orientations[1], (GradientOrientation{{0, 0}, {1, 1}}));
    const EditorDocument darkEdited = test::expectCommandLaw(document, *inDark);
    // A plain fill edited in dark keeps its value as the default and gains a dark entry.
    const std::optional<Specializable<Fill>> linear = darkEdited.layer(layerAt(document, 1))->fill;
    ASSERT_TRUE(linear && linear->specializations());
    EXPECT_EQ(linear->value(light), document.layer(layerAt(document, 1))->fill->value(light));
    EXPECT_EQ(linear->specializations()->back().appearance, std::optional(dark));
}

TEST(ChangingGradients, NoneWithoutLinearGradients) {
    const EditorDocument document = test::documentFrom(gradientsJson);
    const auto unchanged = [](const LayerID &, const QList<IconColor> &colors, const GradientOrientation &o) {
        return Fill::linearGradient(colors, o);
    };
    // Layers 1 and 2 are left out, as each shows a linear gradient in dark.
    const QList<LayerID> others{layerAt(document, 0), layerAt(document, 3), layerAt(document, 4)};
    EXPECT_FALSE(changingGradients(document, others, light, unchanged));
    EXPECT_FALSE(changingGradients(document, others, dark, unchanged));
    EXPECT_FALSE(changingGradients(document, {}, light, unchanged));
}

TEST(ChangingGradients, WritesEvenAnUnchangedGradientAndUnsetsAPlainNoFill) {
    const EditorDocument document = test::documentFrom(gradientsJson);
    const LayerID linear = layerAt(document, 1);
    const std::optional<EditorCommand> same = changingGradients(
        document, {linear}, light, [](const LayerID &, const QList<IconColor> &colors, const GradientOrientation &) {
            // Dropping the orientation gives back the fill as it is stored, without one; passing
            // the standard one on would make the layer differ.
            return Fill::linearGradient(colors);
        });
    ASSERT_TRUE(same);
    // The setLayer step is written although it changes nothing, so a result does not prove that
    // the document will differ.
    EXPECT_EQ(*same, EditorCommand::batch({EditorCommand::setLayer(linear, *document.layer(linear))}));

    const std::optional<EditorCommand> cleared = changingGradients(
        document, {linear}, light,
        [](const LayerID &, const QList<IconColor> &, const GradientOrientation &) { return Fill::noFill(); });
    ASSERT_TRUE(cleared);
    const EditorDocument edited = test::expectCommandLaw(document, *cleared);
    // A plain fill edited to noFill is removed from the layer, not kept as a stored noFill value.
    EXPECT_EQ(edited.layer(linear)->fill, std::nullopt);
}

} // namespace
} // namespace vorla
