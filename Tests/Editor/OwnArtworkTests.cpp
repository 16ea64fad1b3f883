/*
 * Checks which asset receives new artwork for a layer: the existing one, or a fresh copy when
 * another layer uses it too. Each case builds a document, passes the first layer of its first
 * group to ownArtworkCommand, and compares both results: the returned command and the layer, which
 * the function changes through its reference. The command covers only the asset, so a caller has
 * to store the changed layer itself.
 */
#include "ContentEditingFixtures.h"
#include "Editor/Operations/OwnArtwork.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

const QByteArray newBytes = R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2"/>)";

struct OwnArtworkCase {
    const char *name;
    QByteArray json;
    std::map<AssetName, QByteArray> assets;
    const char *replacing;
    // The name the bytes go to; the layer is re-pointed when it differs from `replacing`.
    const char *written;
};

// A use in any appearance counts as sharing, as the dark entry shows. When a copy is needed, the
// number is added only on a clash: "Photo.png" becomes "Photo.svg" because that name is free,
// while "Shape.svg" becomes "Shape 3.svg" when "shape 2.SVG" is taken.
TEST(OwnArtwork, RewritesInPlaceUnlessAnotherLayerUsesTheAsset) {
    const std::map<AssetName, QByteArray> shapeAssets = {{"Shape.svg", "old"}, {"shape.svg", "other"}};
    const OwnArtworkCase cases[] = {
        {"soleUser", R"({"groups": [{"layers": [{"image-name": "Shape.svg"}, {"image-name": "Other.svg"}]}]})",
         shapeAssets, "Shape.svg", "Shape.svg"},
        {"sharedInOneGroup",
         R"({"groups": [{"layers": [{"image-name": "Shape.svg"}, {"image-name": "Shape.svg"}]}]})",
         {{"Shape.svg", "old"}},
         "Shape.svg",
         "Shape 2.svg"},
        {"sharedAcrossGroups",
         R"({"groups": [{"layers": [{"image-name": "Shape.svg"}]},
            {"layers": [{"image-name": "Shape.svg"}]}]})",
         {{"Shape.svg", "old"}},
         "Shape.svg",
         "Shape 2.svg"},
        {"sharedThroughADarkEntry",
         R"({"groups": [{"layers": [{"image-name": "Shape.svg"},
            {"image-name-specializations": [{"value": "Other.svg"}, {"appearance": "dark", "value": "Shape.svg"}]}]}]})",
         {{"Shape.svg", "old"}},
         "Shape.svg",
         "Shape 2.svg"},
        // Users are counted by exact names; the fresh name avoids every name regardless of case.
        {"caseDiffersIsAnotherAsset",
         R"({"groups": [{"layers": [{"image-name": "Shape.svg"}, {"image-name": "shape.svg"}]}]})", shapeAssets,
         "Shape.svg", "Shape.svg"},
        {"nextFreeNumber",
         R"({"groups": [{"layers": [{"image-name": "Shape.svg"}, {"image-name": "Shape.svg"}]}]})",
         {{"Shape.svg", "old"}, {"shape 2.SVG", "taken"}},
         "Shape.svg",
         "Shape 3.svg"},
        {"copyIsAlwaysSvg",
         R"({"groups": [{"layers": [{"image-name": "Photo.png"}, {"image-name": "Photo.png"}]}]})",
         {{"Photo.png", "png"}},
         "Photo.png",
         "Photo.svg"},
        {"unusedAsset", R"({"groups": [{"layers": [{"image-name": "Other.svg"}]}]})", shapeAssets, "Shape.svg",
         "Shape.svg"},
    };
    for (const OwnArtworkCase &c : cases) {
        SCOPED_TRACE(c.name);
        const EditorDocument document = test::documentFrom(c.json, c.assets);
        const IconLayer original = document.bundle().document.groups[0].layers[0];
        // A separate copy, because the call may change it and the original is still needed to
        // build the expected layer.
        IconLayer layer = original;
        const EditorCommand command = ownArtworkCommand(document, newBytes, AssetName(c.replacing), layer);
        EXPECT_EQ(command, EditorCommand::setAsset(AssetName(c.written), newBytes));
        IconLayer expected = original;
        // Wrapping the names compares their text; comparing the bare pointers would compare
        // addresses. In the unusedAsset case the names are equal, so the layer must go on pointing
        // to "Other.svg".
        if (QLatin1String(c.written) != QLatin1String(c.replacing))
            expected.imageName = Specializable<AssetName>::plain(AssetName(c.written));
        EXPECT_EQ(layer, expected);
        test::expectCommandLaw(document, command);
    }
}

} // namespace
} // namespace vorla
