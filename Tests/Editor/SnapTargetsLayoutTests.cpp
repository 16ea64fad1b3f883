/*
 * Checks which snap lines SnapTargets collects from a laid-out document, in what order and with
 * what extents. The fixture parses one JSON document and lays it out for light; each test then
 * builds targets from that layout with its own set of excluded elements and compares whole
 * position lists. A layer's translation counts from the canvas centre at 512, so a 100-point box
 * moved by -312 is centred on 200 and gives 150, 200 and 250.
 */
#include "ContentEditingFixtures.h"
#include "EditorFixtures.h"

#include "Editor/CanvasLayout.h"
#include "Editor/IconGrid.h"
#include "Editor/SnapTargets.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

const QByteArray boxSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"/>)";

// Group 0: "shown" at 150...250 on both axes, a hidden one, a dragged one and one without artwork size; group 1
// with two layers; three reference images in the sidecar.
const QByteArray layersJson = R"({"groups": [
  {"layers": [
    {"name": "shown", "image-name": "box.svg", "position": {"scale": 1, "translation-in-points": [-312, -312]}},
    {"name": "hidden", "image-name": "box.svg", "hidden": true},
    {"name": "dragged", "image-name": "box.svg", "position": {"scale": 1, "translation-in-points": [200, 0]}},
    {"name": "sizeless", "image-name": "missing.svg"}]},
  {"layers": [
    {"name": "g1a", "image-name": "box.svg", "position": {"scale": 2, "translation-in-points": [300, 300]}},
    {"name": "g1b", "image-name": "box.svg", "position": {"scale": 1, "translation-in-points": [-300, 300]}}]}
]})";

// Keeps order and duplicates, so the comparisons below also fail when lines come in another order
// or equal ones are merged.
QList<double> positions(const QList<SnapTargets::Target> &targets) {
    QList<double> result;
    for (const SnapTargets::Target &target : targets)
        result.append(target.position);
    return result;
}

class SnapTargetsFromLayout : public testing::Test {
protected:
    // Members initialise in declaration order: the layout and the IDs below are all taken from
    // this document, so it has to stay first.
    const EditorDocument document =
        test::documentFrom(layersJson, {{"box.svg", boxSvg}}, test::sidecarFiles(test::threeReferencesSidecarJson));
    const CanvasLayout layout{document, artworkSizes(document.bundle()), Appearance(Appearance::Kind::light)};
    const LayerID dragged = document.layerIDs()[0][2];
    const GroupID secondGroup = document.groupIDs()[1];
};

TEST_F(SnapTargetsFromLayout, CanvasLinesThenShownLayersLeavingOutTheDragged) {
    ASSERT_EQ(document.references().size(), 3);
    // Excluding a group drops the lines of both its layers. Only the first reference is excluded,
    // yet the other two add no lines either.
    const SnapTargets targets(layout, {dragged, secondGroup, document.referenceIDs()[0]}, false);
    EXPECT_EQ(positions(targets.xs), (QList<double>{0, 512, 1024, 150, 200, 250}));
    EXPECT_EQ(positions(targets.ys), (QList<double>{0, 512, 1024, 150, 200, 250}));
    EXPECT_EQ(targets.xs[0].extent, (SnapGuide::Extent{0, 1024}));
    // Index 4 is the shown layer's centre line, x = 200; a vertical line extends over the layer's
    // y range.
    EXPECT_EQ(targets.xs[4].extent, (SnapGuide::Extent{150, 250}));
    EXPECT_EQ(targets.ys[5].extent, (SnapGuide::Extent{150, 250}));
}

TEST_F(SnapTargetsFromLayout, GridAddsItsSnapPositionsAfterTheCanvasLines) {
    const SnapTargets targets(layout, {dragged, secondGroup}, true);
    const QList<double> expected =
        QList<double>{0, 512, 1024} + IconGrid::snapPositions() + QList<double>{150, 200, 250};
    EXPECT_EQ(positions(targets.xs), expected);
    EXPECT_EQ(positions(targets.ys), expected);
}

TEST_F(SnapTargetsFromLayout, WithoutExclusionsEveryShownSizedLayerCounts) {
    // 712 comes twice in x, as the dragged layer's centre and as g1a's left edge (812 - 100).
    const SnapTargets targets(layout, {}, false);
    // dragged: 662...762 x, 462...562 y; g1a: 200 wide about (812, 812); g1b: about (212, 812).
    EXPECT_EQ(positions(targets.xs),
              (QList<double>{0, 512, 1024, 150, 200, 250, 662, 712, 762, 712, 812, 912, 162, 212, 262}));
    EXPECT_EQ(positions(targets.ys),
              (QList<double>{0, 512, 1024, 150, 200, 250, 462, 512, 562, 712, 812, 912, 762, 812, 862}));
}

TEST_F(SnapTargetsFromLayout, ExcludingOneLayerOfAGroupKeepsItsSibling) {
    // Only g1a is excluded, so g1b still gives 212 - 50, 212 and 212 + 50.
    const SnapTargets targets(layout, {dragged, document.layerIDs()[1][0]}, false);
    EXPECT_EQ(positions(targets.xs), (QList<double>{0, 512, 1024, 150, 200, 250, 162, 212, 262}));
}

} // namespace
} // namespace vorla
