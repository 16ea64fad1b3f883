#include "Editor/EditorDocument.h"

#include "IconFormat/IconBundle.h"
#include "IconFormat/JSONParser.h"
#include "IconFormat/JSONValue.h"
#include "IconFormat/ObjectReader.h"
#include "Shapes/ParametricShape.h"
#include "Support/TestPaths.h"

#include <QFile>

#include <gtest/gtest.h>

namespace vorla {
namespace {

// Regression: a bundle of an earlier version whose sidecar keeps a blurred shape with a wide outside stroke. Opening
// draws the shape into its asset again, which once took seconds in the path clipper; the clipper's budget bounds it
// now, and the shape is kept as an editable shape asset.
TEST(LegacyShapeOpening, ASlowShapeOfAnEarlierVersionIsKept) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QString path = test::hostilePath(QStringLiteral("slow-open-legacy-shape.icon"));
    QFile sidecar(path + QStringLiteral("/com.drumwettle.vorla.json"));
    ASSERT_TRUE(sidecar.open(QIODevice::ReadOnly));
    const JSONValue record = JSONParser::parse(sidecar.readAll());
    const ParametricShape recorded =
        ParametricShape::fromJSON(ObjectReader(ObjectReader(ObjectReader(record).decodeRequired<JSONValue>(
                                                                 QStringLiteral("shapes")))
                                                   .decodeRequired<JSONValue>(QStringLiteral("a.svg")))
                                      .decodeRequired<JSONValue>(QStringLiteral("shape")));

    const EditorDocument document(IconBundle::fromContentsOf(path));
    const auto shape = document.shapeAssets().find(AssetName(QStringLiteral("a.svg")));
    ASSERT_NE(shape, document.shapeAssets().end());
    EXPECT_EQ(shape->second, recorded.sanitized());
    const QByteArray asset = document.bundle().assets.at(AssetName(QStringLiteral("a.svg")));
    EXPECT_EQ(asset, recorded.sanitized().svg());
    EXPECT_TRUE(asset.contains("<path d=\"M")) << "the shape is drawn";
}

} // namespace
} // namespace vorla
