/*
 * Checks the command that adds a shape as a new layer: a batch that first stores the SVG as an
 * asset and then inserts the layer, in a new front group or at the front of the selected group.
 * Commands are applied through expectCommandLaw, and the edited document is read back by the layer
 * identity returned with the command. Presets are inserted without a name or a point and get their
 * own title and a centred position.
 */
#include "ContentEditingFixtures.h"

#include "Editor/CanvasLayout.h"
#include "Editor/Operations/Insertion.h"
#include "Editor/Selection.h"
#include "Shapes/GeometryMatchers.h"
#include "Shapes/PointPath.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

using test::expectCommandLaw;

const ParametricShape triangle =
    ParametricShape::fitting(PointPath({PathPoint({0, 0}), PathPoint({100, 0}), PathPoint({50, 80})}, true),
                             ParametricShape::Stroke{}, true, test::stroked(Fill::solid(IconColor::white())))
        .shape;

QRectF frameOf(const EditorDocument &document, const LayerID &id) {
    const CanvasLayout layout(document, artworkSizes(document.bundle()), Appearance(Appearance::Kind::light));
    // A layer without a frame yields an empty rectangle, so the comparison in the test fails
    // instead of an empty optional being read.
    return layout.frame(ElementID(id)).value_or(QRectF());
}

TEST(InsertShape, IntoAnEmptyDocumentStartsAFrontGroup) {
    const EditorDocument document = test::documentFrom(R"({"groups": []})");
    const NewLayer inserted =
        insertShapeCommand(document, triangle, QStringLiteral("Path"), {100.123456, 900}, Selection());
    const auto &steps = inserted.command.as<EditorCommand::Batch>()->commands;
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0], EditorCommand::setAsset("Path.svg", triangle.svg()));
    const EditorCommand::InsertGroup *group = steps[1].as<EditorCommand::InsertGroup>();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->at, 0);
    // The identity handed back must be the one the command inserts, or the caller could not find
    // its new layer.
    EXPECT_EQ(group->layerIDs, QList<LayerID>{inserted.layer});
    IconLayer expected;
    expected.name = QStringLiteral("Path");
    expected.imageName = Specializable<AssetName>::plain("Path.svg");
    // The point is measured from the corner, the position from the centre at 512. So 100.123456 -
    // 512 = -411.876544, rounded to four places, and 900 - 512 = 388.
    expected.position = Specializable<Position>::plain({1, {-411.8765, 388}});
    EXPECT_EQ(group->group.layers, QList<IconLayer>{expected});
    EXPECT_EQ(group->group.name, std::nullopt);
    const EditorDocument edited = expectCommandLaw(document, inserted.command);
    EXPECT_EQ(edited.shape(inserted.layer), std::optional(triangle));
}

TEST(InsertShape, IntoASelectedGroupShowsAtThePointAtItsOwnSize) {
    const EditorDocument document = test::documentFrom(
        R"({"groups": [{"layers": [], "position": {"scale": 2, "translation-in-points": [100, 0]}}]})");
    const Selection selection({ElementID(document.groupIDs()[0])}, document);
    const NewLayer inserted = insertShapeCommand(document, triangle, QStringLiteral("Path"), {300, 400}, selection);
    const EditorCommand::InsertLayer *step =
        inserted.command.as<EditorCommand::Batch>()->commands[1].as<EditorCommand::InsertLayer>();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->in, document.groupIDs()[0]);
    EXPECT_EQ(step->at, 0);
    const EditorDocument edited = expectCommandLaw(document, inserted.command);
    const QRectF frame = frameOf(edited, inserted.layer);
    // The layer has to undo its group, which doubles sizes and shifts by 100. That takes a scale
    // of 0.5 and a translation of (300 - 512 - 100) / 2 = -156 across and (400 - 512) / 2 = -56
    // down. Checking the frame covers group and layer together.
    EXPECT_TRUE(test::within(frame.center(), QPointF(300, 400), 1e-3));
    EXPECT_TRUE(test::within(frame.size(), triangle.drawnSize(), 1e-3));
}

TEST(InsertShape, PresetsTakeTheNextFreeAssetNameAndTheirTitle) {
    EditorDocument document = test::documentFrom(R"({"groups": []})");
    const NewLayer first = insertShapeCommand(document, ParametricShape::Preset::rectangle, Selection());
    // The edited document replaces the old one before the next insertion, because free asset names
    // are looked up in it; otherwise the second shape would ask for Rectangle.svg again.
    document = expectCommandLaw(document, first.command);
    const NewLayer second = insertShapeCommand(document, ParametricShape::Preset::rectangle, Selection());
    document = expectCommandLaw(document, second.command);
    EXPECT_EQ(document.layer(first.layer)->imageName, Specializable<AssetName>::plain("Rectangle.svg"));
    EXPECT_EQ(document.layer(second.layer)->imageName, Specializable<AssetName>::plain("Rectangle 2.svg"));
    for (const LayerID &id : {first.layer, second.layer}) {
        // Only the asset name is numbered; both layers share the title Rectangle.
        EXPECT_EQ(document.layer(id)->name, std::optional(QStringLiteral("Rectangle")));
        EXPECT_EQ(document.layer(id)->position, Specializable<Position>::plain({1, {0, 0}}));
        EXPECT_EQ(document.shape(id),
                  std::optional(ParametricShape::Preset(ParametricShape::Preset::rectangle).shape()));
    }
    struct Case {
        ParametricShape::Preset preset;
        const char *asset;
    };
    for (const Case &c :
         {Case{ParametricShape::Preset::ellipse, "Ellipse.svg"}, Case{ParametricShape::Preset::line, "Line.svg"},
          Case{ParametricShape::Preset::arc, "Arc.svg"}}) {
        const NewLayer inserted = insertShapeCommand(document, c.preset, Selection());
        // These commands are not applied. Comparing the first step is enough to pin the asset name
        // and the SVG stored under it.
        EXPECT_EQ(inserted.command.as<EditorCommand::Batch>()->commands[0],
                  EditorCommand::setAsset(c.asset, c.preset.shape().svg()));
    }
}

} // namespace
} // namespace vorla
