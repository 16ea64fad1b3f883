/*
 * Checks how an icon document is laid out on a canvas of 1024 by 1024 points for one appearance.
 * Most tests write a small icon JSON, turn it into an EditorDocument and build a CanvasLayout from
 * it with a map of artwork sizes; they then look at the resulting items, hit tests, frames of
 * elements and background. The layout is a snapshot, so a changed document needs a new one. The
 * last test runs the same steps over real icon bundles, where only general rules can be checked.
 */
#include "Editor/CanvasLayout.h"
#include "Editor/EditorDocument.h"
#include "IconFormat/JSONTesting.h"
#include "Support/Appearances.h"
#include "Support/TestPaths.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorla {
namespace {

using vorla::test::dark;
using vorla::test::light;
using vorla::test::tinted;

// The bundle gets nothing beyond the icon document, so the artwork sizes in these tests come from
// the map passed to the layout.
EditorDocument document(const QByteArray &iconJSON) {
    return EditorDocument(IconBundle(IconDocument::fromJsonData(iconJSON), {}, {}));
}

// std::to_string prints six decimals, so frames that differ by less than that can look the same in
// a failure message.
std::string text(const QRectF &rect) {
    return "(" + std::to_string(rect.x()) + ", " + std::to_string(rect.y()) + ", " + std::to_string(rect.width()) +
           ", " + std::to_string(rect.height()) + ")";
}

::testing::AssertionResult sameFrame(const QRectF &actual, const QRectF &expected) {
    constexpr double tolerance = 1e-9;
    const double a[] = {actual.x(), actual.y(), actual.width(), actual.height()};
    const double e[] = {expected.x(), expected.y(), expected.width(), expected.height()};
    for (int index = 0; index < 4; ++index) {
        // The condition is negated so that NaN counts as a mismatch: a comparison with NaN is
        // false, and asking for "greater than the tolerance" would let it pass.
        if (!(std::abs(a[index] - e[index]) <= tolerance))
            return ::testing::AssertionFailure() << "frame " << text(actual) << ", expected " << text(expected);
    }
    return ::testing::AssertionSuccess();
}

QByteArray position(double scale, double x, double y) {
    return QStringLiteral(R"({"scale": %1, "translation-in-points": [%2, %3]})")
        .arg(scale, 0, 'g', 17)
        .arg(x, 0, 'g', 17)
        .arg(y, 0, 'g', 17)
        .toUtf8();
}

struct FrameCase {
    const char *name;
    QByteArray groupPosition; // empty: none
    QByteArray layerPosition; // empty: none
    // Without a value the name is left out of the size map, which differs from a known size of 0
    // by 0.
    std::optional<QSizeF> artwork;
    QRectF expected;
};

// One group holding one layer of the artwork "art.svg".
QByteArray oneLayer(const QByteArray &groupPosition, const QByteArray &layerPosition) {
    // The brace stays open so that the position can follow as a further key; it is closed below.
    // The group is put together in the same way.
    QByteArray layer = R"({"image-name": "art.svg")";
    if (!layerPosition.isEmpty())
        layer += R"(, "position": )" + layerPosition;
    layer += "}";
    QByteArray group = R"({"layers": [)" + layer + "]";
    if (!groupPosition.isEmpty())
        group += R"(, "position": )" + groupPosition;
    group += "}";
    return R"({"groups": [)" + group + "]}";
}

// The artwork is centred on 512 plus the group translation plus the group scale times the layer
// translation. In the first case that is 512 + 100 + 2 * 10 = 632 across and 512 - 50 + 20 = 482
// down. The scales multiply to 2 * 0.5 = 1, so the size stays 200 by 100 and the origin is 632 -
// 100 = 532 and 482 - 50 = 432.
TEST(CanvasLayout, LayerFrames) {
    // Coordinates may reach 100000: a translation of 99488 gives 512 + 99488 = 100000 and is kept,
    // half a point more yields an empty frame. The same happens to results that aren't finite:
    // 1e300 * 1e10 overflows to infinity, and 1e300 * 1e300 * 0 is NaN. A scale of -1 is no error;
    // it puts the origin at the far corner, 512 + 50 = 562, with a width of -100.
    const FrameCase cases[] = {
        {"GroupAndLayerTranslationAndScale", position(2, 100, -50), position(0.5, 10, 10), QSizeF(200, 100),
         QRectF(532, 432, 200, 100)},
        {"NoPositions", {}, {}, QSizeF(1024, 1024), QRectF(0, 0, 1024, 1024)},
        {"GroupScaleAloneScalesAroundTheCentre", position(0.5, 0, 0), {}, QSizeF(100, 60), QRectF(487, 497, 50, 30)},
        {"LayerTranslationIsScaledByTheGroup", position(2, 0, 0), position(1, 10, -20), QSizeF(10, 10),
         QRectF(522, 462, 20, 20)},
        {"LayerScaleDoesNotScaleItsOwnTranslation", {}, position(3, 10, 0), QSizeF(10, 10), QRectF(507, 497, 30, 30)},
        {"MissingArtworkSizeIsABarePoint", position(2, 100, -50), position(1, 10, 10), std::nullopt,
         QRectF(632, 482, 0, 0)},
        {"NegativeScaleIsKeptUnnormalised", {}, position(-1, 0, 0), QSizeF(100, 50), QRectF(562, 537, -100, -50)},
        {"EdgeOfTheLimitIsKept", position(1, 99488, 0), {}, QSizeF(0, 0), QRectF(100000, 512, 0, 0)},
        {"BeyondTheLimitIsZero", position(1, 99488.5, 0), {}, QSizeF(0, 0), QRectF()},
        {"InfiniteWidthIsZero", position(1e300, 0, 0), {}, QSizeF(1e10, 1), QRectF()},
        {"NaNHeightIsZero", position(1e300, 0, 0), position(1e300, 0, 0), QSizeF(1, 0), QRectF()},
        {"HugeArtworkIsZero", {}, {}, QSizeF(300000, 10), QRectF()},
    };
    for (const FrameCase &c : cases) {
        SCOPED_TRACE(c.name);
        ArtworkSizes sizes;
        if (c.artwork)
            sizes.insert("art.svg", *c.artwork);
        const CanvasLayout layout(document(oneLayer(c.groupPosition, c.layerPosition)), sizes, light);
        // The item exists even when its frame is empty. An assertion is needed here because the
        // next line reads the first item.
        ASSERT_EQ(layout.items().size(), 1);
        EXPECT_TRUE(sameFrame(layout.items()[0].frame, c.expected));
    }
}

// A property without an entry for the appearance falls back to the entry without one, so dark
// still shows a.svg. The opacities of group and layer multiply: 0.5 * 0.5 = 0.25 in light, 0.5 *
// 0.2 = 0.1 in dark. The dark position of the group moves its layer by 100, from 462 to 562.
TEST(CanvasLayout, PropertiesResolvedForTheAppearance) {
    const EditorDocument doc = document(R"({"groups": [{
        "position-specializations": [{"appearance": "dark", "value": {"scale": 1, "translation-in-points": [100, 0]}}],
        "opacity": 0.5,
        "layers": [{
            "image-name-specializations": [{"value": "a.svg"}, {"appearance": "tinted", "value": "b.svg"}],
            "opacity-specializations": [{"value": 0.5}, {"appearance": "dark", "value": 0.2}],
            "hidden-specializations": [{"appearance": "dark", "value": true}],
            "fill-specializations": [{"appearance": "tinted", "value": "none"}]
        }]}]})");
    const ArtworkSizes sizes{{"a.svg", QSizeF(100, 100)}, {"b.svg", QSizeF(10, 10)}};
    const struct {
        Appearance appearance;
        std::optional<AssetName> asset;
        QRectF frame;
        double opacity;
        bool hidden;
        // No value means that the layer sets no fill for this appearance, which is different from
        // the explicit "none" that tinted gets.
        std::optional<Fill> fill;
    } cases[] = {
        {light, AssetName("a.svg"), QRectF(462, 462, 100, 100), 0.25, false, std::nullopt},
        {dark, AssetName("a.svg"), QRectF(562, 462, 100, 100), 0.1, true, std::nullopt},
        {tinted, AssetName("b.svg"), QRectF(507, 507, 10, 10), 0.25, false, Fill::noFill()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.appearance.rawValue().toStdString());
        const CanvasLayout layout(doc, sizes, c.appearance);
        ASSERT_EQ(layout.items().size(), 1);
        const CanvasLayout::Item &item = layout.items()[0];
        EXPECT_EQ(item.asset, c.asset);
        EXPECT_TRUE(sameFrame(item.frame, c.frame));
        EXPECT_DOUBLE_EQ(item.opacity, c.opacity);
        EXPECT_EQ(item.isHidden, c.hidden);
        EXPECT_EQ(item.fill, c.fill);
        EXPECT_EQ(layout.appearance(), c.appearance);
    }
}

// A layer without any keys still gets an item: fully opaque, visible, and a bare point in the
// middle of the canvas.
TEST(CanvasLayout, DefaultsWithoutProperties) {
    const EditorDocument doc = document(R"({"groups": [{"layers": [{}]}]})");
    const CanvasLayout layout(doc, {}, light);
    ASSERT_EQ(layout.items().size(), 1);
    const CanvasLayout::Item &item = layout.items()[0];
    EXPECT_EQ(item.asset, std::nullopt);
    EXPECT_EQ(item.opacity, 1);
    EXPECT_FALSE(item.isHidden);
    EXPECT_EQ(item.fill, std::nullopt);
    EXPECT_TRUE(sameFrame(item.frame, QRectF(512, 512, 0, 0)));
    EXPECT_EQ(item.id, doc.layerIDs()[0][0]);
    EXPECT_EQ(item.group, doc.groupIDs()[0]);
}

// Front group: layers f0 (0..100 square at the top left corner of the canvas) and f1 (hidden); back group:
// layer b0 covering the whole canvas, and b1 whose artwork has no size.
const QByteArray twoGroups = R"({"groups": [
    {"layers": [{"image-name": "small.png", "position": {"scale": 1, "translation-in-points": [-462, -462]}},
                {"image-name": "small.png", "hidden": true}]},
    {"hidden-specializations": [{"appearance": "dark", "value": true}],
     "layers": [{"image-name": "full.png"}, {"image-name": "unsized.svg"}]}]})";
// The centre of f0 is at 512 - 462 = 50, so its 100 points span 0 to 100. f1 has no position and
// spans 462 to 562. "unsized.svg" has no entry, which leaves b1 a point at 512, 512.
const ArtworkSizes twoGroupsSizes{{"small.png", QSizeF(100, 100)}, {"full.png", QSizeF(1024, 1024)}};

// Groups and their layers keep the order of the document, front first. The hidden f1 and the
// unsized b1 are listed as well.
TEST(CanvasLayout, ItemsInDocumentOrder) {
    const EditorDocument doc = document(twoGroups);
    const CanvasLayout layout(doc, twoGroupsSizes, light);
    QList<LayerID> order;
    for (const CanvasLayout::Item &item : layout.items())
        order.append(item.id);
    EXPECT_EQ(order,
              (QList<LayerID>{doc.layerIDs()[0][0], doc.layerIDs()[0][1], doc.layerIDs()[1][0], doc.layerIDs()[1][1]}));
}

// Hits are returned front to back. A frame includes its smaller edges and excludes its larger
// ones, so x = 100 misses f0, which spans 0 to 100, and x = 1024 misses b0. At 512, 512 the hidden
// f1 is passed over, and b1 isn't hit either, because its frame has no extent.
TEST(CanvasLayout, HitTesting) {
    const EditorDocument doc = document(twoGroups);
    const LayerID f0 = doc.layerIDs()[0][0], b0 = doc.layerIDs()[1][0];
    const struct {
        const char *name;
        Appearance appearance;
        QPointF point;
        QList<LayerID> expected;
    } cases[] = {
        {"FrontGroupFirst", light, QPointF(50, 50), {f0, b0}},
        {"MinimumEdgesAreInside", light, QPointF(0, 0), {f0, b0}},
        {"MaximumXEdgeIsOutside", light, QPointF(100, 50), {b0}},
        {"MaximumYEdgeIsOutside", light, QPointF(50, 100), {b0}},
        {"CanvasEdgeIsOutside", light, QPointF(1024, 10), {}},
        {"HiddenLayerIsSkipped", light, QPointF(512, 512), {b0}},
        {"HiddenGroupIsSkipped", dark, QPointF(50, 50), {f0}},
        {"OutsideEverything", light, QPointF(-1, 5), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<LayerID> found;
        for (const CanvasLayout::Item &item : CanvasLayout(doc, twoGroupsSizes, c.appearance).itemsAt(c.point))
            found.append(item.id);
        EXPECT_EQ(found, c.expected);
    }
}

// The frame starts at 562 with an extent of -100 and so covers 462 to 562. The smaller coordinate
// is the inside edge even though it is the far end of the stored frame.
TEST(CanvasLayout, HitTestingANegativeScaleFrame) {
    const EditorDocument doc = document(oneLayer({}, position(-1, 0, 0)));
    const CanvasLayout layout(doc, {{"art.svg", QSizeF(100, 100)}}, light);
    EXPECT_EQ(layout.itemsAt(QPointF(462, 462)).size(), 1);
    EXPECT_EQ(layout.itemsAt(QPointF(561.9, 561.9)).size(), 1);
    EXPECT_EQ(layout.itemsAt(QPointF(562, 500)).size(), 0);
}

// Hiding the group marks both of its items hidden, though neither layer is hidden by itself. The
// items are still found by group, and the group keeps its frame, so only hit testing leaves them
// out.
TEST(CanvasLayout, HiddenGroupHidesItsItemsButKeepsThemInQueries) {
    const EditorDocument doc = document(twoGroups);
    const CanvasLayout layout(doc, twoGroupsSizes, dark);
    const QList<CanvasLayout::Item> back = layout.itemsOf(doc.groupIDs()[1]);
    ASSERT_EQ(back.size(), 2);
    EXPECT_TRUE(back[0].isHidden && back[1].isHidden);
    EXPECT_TRUE(sameFrame(layout.frame(doc.groupIDs()[1]).value(), QRectF(0, 0, 1024, 1024)));
}

TEST(CanvasLayout, FramesOfElements) {
    EditorDocument doc = document(twoGroups);
    // The IDs are made before the command, so the test can ask for these references after they
    // were inserted.
    const ReferenceID reference = ReferenceID::fresh();
    const ReferenceID flat = ReferenceID::fresh();
    doc.apply(EditorCommand::batch({
        EditorCommand::insertReference(reference, {"R", "r.png", QRectF(-10, -20, 30, 40), 0.5, false, true}, "r", 0),
        EditorCommand::insertReference(flat, {"Flat", "f.png", QRectF(5, 5, 0, 10), 1, false, false}, "f", 1),
    }));
    const CanvasLayout layout(doc, twoGroupsSizes, light);
    const GroupID front = doc.groupIDs()[0], back = doc.groupIDs()[1];
    const LayerID f0 = doc.layerIDs()[0][0], f1 = doc.layerIDs()[0][1], b1 = doc.layerIDs()[1][1];
    // An element whose frame has no area has no frame here and adds nothing to a union. Were b1
    // counted, its point at 512 would stretch the union with f0 from 100 to 512. Hidden layers do
    // count: f0 ends at 100 and f1 at 562, so the front group is 562 wide. The union of f0 and the
    // reference runs from -10 to 100 and from -20 to 100, which is 110 by 120.
    const struct {
        const char *name;
        QList<ElementID> elements;
        std::optional<QRectF> expected;
    } cases[] = {
        {"Layer", {f0}, QRectF(0, 0, 100, 100)},
        {"HiddenLayerStillHasAFrame", {f1}, QRectF(462, 462, 100, 100)},
        {"LayerWithoutArtworkSize", {b1}, std::nullopt},
        {"GroupIsTheUnionOfItsLayers", {front}, QRectF(0, 0, 562, 562)},
        {"GroupLeavesOutLayersWithoutSize", {back}, QRectF(0, 0, 1024, 1024)},
        {"Reference", {reference}, QRectF(-10, -20, 30, 40)},
        {"EmptyReferenceFrame", {flat}, std::nullopt},
        {"UnknownLayer", {LayerID::fresh()}, std::nullopt},
        {"ListUnion", {f0, reference}, QRectF(-10, -20, 110, 120)},
        {"ListSkipsElementsWithoutFrame", {b1, flat, f0}, QRectF(0, 0, 100, 100)},
        {"EmptyList", {}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A single element goes through the overload for one ID, the other cases through the one
        // for lists, so both are covered.
        const std::optional<QRectF> frame =
            c.elements.size() == 1 ? layout.frame(c.elements.front()) : layout.frame(c.elements);
        // Must hold before the frames are compared, as the expected value is read without a
        // further check.
        ASSERT_EQ(frame.has_value(), c.expected.has_value());
        if (frame) {
            EXPECT_TRUE(sameFrame(*frame, *c.expected));
        }
    }
    // Items stand for layers only, so a reference that exists in the document gives an empty list,
    // just like an unknown layer.
    EXPECT_TRUE(layout.itemsOf(reference).isEmpty());
    EXPECT_TRUE(layout.itemsOf(LayerID::fresh()).isEmpty());
    EXPECT_EQ(layout.itemsOf(f1).size(), 1);
}

// Reference frames are used as given, not placed around the centre of the canvas, but the limit of
// 100000 holds for them too. It covers both ends of the frame: -99999 with a width of -2 ends at
// -100001 and becomes empty. The reference itself stays in the list with its other properties.
TEST(CanvasLayout, ReferenceItems) {
    EditorDocument doc = document(R"({"groups": []})");
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char *name;
        QRectF frame;
        QRectF expected;
    } cases[] = {
        {"Kept", QRectF(10, 20, 30, 40), QRectF(10, 20, 30, 40)},
        {"NegativeExtentKeptAsGiven", QRectF(10, 20, -30, -40), QRectF(10, 20, -30, -40)},
        {"AtTheLimit", QRectF(-100000, 0, 100000, 1), QRectF(-100000, 0, 100000, 1)},
        {"MinimumBeyondTheLimit", QRectF(-99999, 0, -2, 1), QRectF()},
        {"NaN", QRectF(nan, 0, 1, 1), QRectF()},
        {"Infinite", QRectF(0, 0, 1, inf), QRectF()},
        {"HugeHeight", QRectF(0, 0, 1, 100000.5), QRectF()},
    };
    std::vector<EditorCommand> inserts;
    QList<ReferenceID> ids;
    for (const auto &c : cases) {
        // The ID must be appended first: the command below takes the last ID and uses the size
        // less one as the insertion index. That keeps the references in the order of the cases,
        // which the checks rely on.
        ids.append(ReferenceID::fresh());
        inserts.push_back(EditorCommand::insertReference(
            ids.back(), {c.name, QString::fromUtf8(c.name) + ".png", c.frame, 0.3, true, false}, "x", ids.size() - 1));
    }
    doc.apply(EditorCommand::batch(inserts));
    const CanvasLayout layout(doc, {}, light);
    ASSERT_EQ(layout.references().size(), std::size(cases));
    for (qsizetype index = 0; index < layout.references().size(); ++index) {
        SCOPED_TRACE(cases[index].name);
        const CanvasLayout::ReferenceItem &item = layout.references()[index];
        EXPECT_EQ(item.id, ids[index]);
        EXPECT_TRUE(sameFrame(item.frame, cases[index].expected));
        EXPECT_EQ(item.opacity, 0.3);
        EXPECT_TRUE(item.isHidden);
        EXPECT_FALSE(item.isLocked);
    }
}

const char *const solidWhite = R"({"solid": "srgb:1.00000,1.00000,1.00000,1.00000"})";
const char *const solidRed = R"({"solid": "srgb:1.00000,0.00000,0.00000,1.00000"})";
const char *const solidBlue = R"({"solid": "srgb:0.00000,0.00000,1.00000,1.00000"})";

// Expected fills are read by Fill::fromJSON, from the same kind of text that the documents
// contain.
Fill fill(const char *json) {
    return Fill::fromJSON(test::json(json));
}

// Light and unknown appearances use the fill of the document and fall back to white. Tinted uses
// its own entry or the general fill and has no fallback, so with only a dark entry it gets
// nothing. Dark accepts only an entry of its own and otherwise shows the built-in gradient, even
// when the document has a plain fill.
TEST(CanvasLayout, BackgroundPerAppearance) {
    const Fill darkGradient = CanvasLayout::appleDarkBackground();
    const Fill white = CanvasLayout::appleLightBackground();
    const QByteArray red = solidRed, blue = solidBlue;
    // A dark entry with an extra key such as "vendor" doesn't count, so the gradient is used. An
    // explicit "none" does count as a fill and keeps the white fallback away.
    const struct {
        const char *name;
        QByteArray fillKey; // empty: no background fill
        std::optional<Fill> light, dark, tinted, other;
    } cases[] = {
        {"NoFill", {}, white, darkGradient, std::nullopt, white},
        {"Plain", R"("fill": )" + red, fill(solidRed), darkGradient, fill(solidRed), fill(solidRed)},
        {"DarkEntry",
         R"("fill-specializations": [{"value": )" + red + R"(}, {"appearance": "dark", "value": )" + blue + "}]",
         fill(solidRed), fill(solidBlue), fill(solidRed), fill(solidRed)},
        {"DarkEntryWithUnknownKeys",
         R"("fill-specializations": [{"value": )" + red + R"(}, {"appearance": "dark", "value": )" + blue +
             R"(, "vendor": 1}])",
         fill(solidRed), darkGradient, fill(solidRed), fill(solidRed)},
        {"OnlyAnEntryWithoutAppearance", R"("fill-specializations": [{"value": )" + red + "}]", fill(solidRed),
         darkGradient, fill(solidRed), fill(solidRed)},
        {"OnlyDark", R"("fill-specializations": [{"appearance": "dark", "value": )" + blue + "}]", white,
         fill(solidBlue), std::nullopt, white},
        {"OnlyTinted", R"("fill-specializations": [{"appearance": "tinted", "value": )" + blue + "}]", white,
         darkGradient, fill(solidBlue), white},
        {"NoneIsAFill", R"("fill": "none")", Fill::noFill(), darkGradient, Fill::noFill(), Fill::noFill()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The comma belongs to the optional key; without a fill it has to go as well, or the JSON
        // would be invalid.
        const QByteArray json = "{" + (c.fillKey.isEmpty() ? QByteArray() : c.fillKey + ", ") + R"("groups": []})";
        const EditorDocument doc = document(json);
        EXPECT_EQ(CanvasLayout(doc, {}, light).background(), c.light);
        EXPECT_EQ(CanvasLayout(doc, {}, dark).background(), c.dark);
        EXPECT_EQ(CanvasLayout(doc, {}, tinted).background(), c.tinted);
        // An appearance other than the three known ones follows the same path as light.
        EXPECT_EQ(CanvasLayout(doc, {}, Appearance(QStringLiteral("vision"))).background(), c.other);
    }
}

// The background cases compare with whatever these functions return, so only this test pins the
// actual colours and the direction of the gradient.
TEST(CanvasLayout, BuiltInBackgrounds) {
    EXPECT_EQ(CanvasLayout::appleLightBackground(), fill(solidWhite));
    EXPECT_EQ(CanvasLayout::appleDarkBackground(), fill(R"({"linear-gradient": ["srgb:0.16700,0.16700,0.16300,1.00000",
                  "srgb:0.06700,0.06700,0.05900,1.00000"],
                  "orientation": {"start": {"x": 0.5, "y": 0}, "stop": {"x": 0.5, "y": 1}}})"));
}

// Equality has no tolerance that would hide a tiny move: a billionth of a point in the artwork
// height or in the layer position makes the layouts differ. The appearance matters even where the
// layer looks the same, since here the background goes from white to the gradient.
TEST(CanvasLayout, EqualityTellsWhetherAnythingVisibleChanged) {
    EditorDocument doc = document(oneLayer({}, position(1, 0, 0)));
    const ArtworkSizes sizes{{"art.svg", QSizeF(100, 100)}};
    const CanvasLayout before(doc, sizes, light);
    EXPECT_EQ(before, CanvasLayout(doc, sizes, light));
    EXPECT_NE(before, CanvasLayout(doc, sizes, dark));
    EXPECT_NE(before, CanvasLayout(doc, {{"art.svg", QSizeF(100, 100.000000001)}}, light));

    // The command is given a whole layer, so the change starts from a copy that keeps the image
    // name.
    IconLayer moved = *doc.layer(doc.layerIDs()[0][0]);
    moved.position = Specializable<Position>::plain({1, {1e-9, 0}});
    doc.apply(EditorCommand::setLayer(doc.layerIDs()[0][0], moved));
    // The first layout was built before the command was applied and must have kept its old values,
    // or the two would be equal.
    EXPECT_NE(before, CanvasLayout(doc, sizes, light));
}

// Runs only where the shared fixtures are present. Expected frames aren't known for real icons, so
// the test checks rules that hold for any of them.
TEST(CanvasLayout, RealBundles) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    const QDir folder(test::realIconsPath());
    const QStringList bundles = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Without this, an empty folder would skip the loop and its checks.
    ASSERT_FALSE(bundles.isEmpty());
    int laidOut = 0;
    for (const QString &name : bundles) {
        SCOPED_TRACE(name.toStdString());
        const EditorDocument doc(IconBundle::fromContentsOf(folder.filePath(name)));
        // The sizes don't depend on the appearance, so they are worked out once per bundle.
        const ArtworkSizes sizes = artworkSizes(doc.bundle());
        qsizetype layerCount = 0;
        for (const IconGroup &group : doc.bundle().document.groups)
            layerCount += group.layers.size();
        for (const Appearance &appearance : {light, dark, tinted}) {
            const CanvasLayout layout(doc, sizes, appearance);
            // Every layer needs an item in every appearance, including layers that are hidden or
            // have no artwork.
            ASSERT_EQ(layout.items().size(), layerCount);
            for (const CanvasLayout::Item &item : layout.items()) {
                EXPECT_TRUE(std::isfinite(item.frame.x()) && std::isfinite(item.frame.width()));
                // Artwork with a readable size is placed well inside the limits, so it has a frame.
                if (item.asset && sizes.contains(*item.asset)) {
                    EXPECT_TRUE(layout.frame(item.id).has_value()) << item.asset->rawValue.toStdString();
                }
            }
            // Inside this loop the name hides the helper function fill() above.
            const std::optional<Specializable<Fill>> &fill = doc.bundle().document.fill;
            // Tinted is the one appearance of the three that may have no background, so it is
            // compared with the value from the document. Light and dark have a built-in fallback
            // and must give one.
            if (appearance == tinted)
                EXPECT_EQ(layout.background(), fill ? fill->value(tinted) : std::nullopt);
            else
                EXPECT_TRUE(layout.background().has_value());
        }
        ++laidOut;
    }
    EXPECT_GT(laidOut, 0);
}

} // namespace
} // namespace vorla
