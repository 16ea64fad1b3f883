/*
 * Pins down the SVG asset format of parametric shapes: a root tag, a metadata element holding a
 * digest and the shape as JSON, then the drawing. Writing is compared with exact bytes, and
 * reading must give back the sanitized shape. The digest covers root and drawing but not the
 * recipe, so changes there make fromSvg() return nothing, while a changed recipe is read as long
 * as it is sane. The helpers build assets by hand, and several tests pick their shape from
 * sampleShapes() by index.
 */
#include "Shapes/ParametricShape.h"

#include "Support/Colors.h"
#include "TextMatching.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <limits>

namespace vorla {
namespace {

using Shape = ParametricShape;
using StrokePosition = Shape::StrokePosition;
using Cap = Shape::Stroke::Cap;
using Join = Shape::Stroke::Join;

// Stops at the closing bracket because the JSON follows without a space. asset() writes this tag,
// and other tests search for it or replace it.
const QByteArray currentTag = R"x(<metadata id="com.drumwettle.vorla.shape">)x";
// Differs from the current tag only in the id, so replacing one with the other turns a current
// asset into a legacy one.
const QByteArray legacyTag = R"x(<metadata id="com.drumwettle.plumtor.shape">)x";

using vorla::test::parsedColor;

// Shortens the tables below: a shape without explicit stroke, paints or effects gets a round
// stroke of width 24 and neither paints nor effects.
Shape shape(Shape::Kind kind, QSizeF size, Shape::Stroke stroke = {24, Cap::round, Join::round, std::nullopt},
            std::optional<Shape::Paints> paints = std::nullopt, std::optional<Shape::Effects> effects = std::nullopt) {
    return Shape(std::move(kind), size, std::move(stroke), std::move(paints), std::move(effects));
}

// Yields 64 lower-case hex digits. The case matters, as an asset whose digest is in upper case is
// not read.
QByteArray sha256(const QByteArray &bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The asset bytes from their three parts, with the digest over root and drawing.
QByteArray asset(const QByteArray &root, const QByteArray &shapeJson, const QByteArray &drawing) {
    // The digest is taken over root and drawing joined directly, with the metadata between them
    // left out. That makes it independent of the recipe and of the metadata id.
    return root + currentTag + R"x({"drawing":")x" + sha256(root + drawing) + R"x(","shape":)x" + shapeJson + "}" +
           "</metadata>" + drawing;
}

// Guards the written format down to attribute order and number rounding. The JSON keys are in
// alphabetical order, and numbers in the drawing have at most three decimals, apart from the
// colors.
TEST(ShapeAsset, ExactBytes) {
    const QByteArray root512 =
        R"x(<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">)x";
    // The view box shows the padding. The line of width 10 gets 5 on each side, so 100 becomes
    // 110. The outside miter stroke of width 4 gets 5.657, which is 4 times the square root of 2,
    // so 100 becomes 111.314; it is drawn 8 wide with its inner half masked away. The profiled
    // line of width 2 at factor 0.5 is 1 wide, so its outline runs from 0.5 to 1.5 around y = 1.
    const struct {
        const char *name;
        Shape shape;
        QByteArray bytes;
    } cases[] = {
        {"plain white rectangle", shape(Shape::Kind::Rectangle{0, false}, {512, 512}),
         asset(root512,
               R"x({"kind":{"rectangle":{"continuous":false,"cornerRadius":0}},"size":[512,512],)x"
               R"x("stroke":{"cap":"round","join":"round","width":24}})x",
               R"x(<path d="M0 0L512 0L512 512L0 512Z" fill="#FFFFFF"/></svg>)x")},
        {"plain white line",
         shape(Shape::Kind::Line{{0, 0}, {1, 1}}, {100, 100}, {10, Cap::round, Join::bevel, std::nullopt}),
         asset(R"x(<svg xmlns="http://www.w3.org/2000/svg" width="110" height="110" viewBox="-5 -5 110 110">)x",
               R"x({"kind":{"line":{"from":[0,0],"to":[1,1]}},"size":[100,100],)x"
               R"x("stroke":{"cap":"round","join":"bevel","width":10}})x",
               R"x(<path d="M0 0L100 100" fill="none" stroke="#FFFFFF" stroke-width="10" stroke-linecap="round" )x"
               R"x(stroke-linejoin="bevel"/></svg>)x")},
        {"painted with an outside stroke",
         shape(Shape::Kind::Rectangle{0, false}, {100, 50}, {4, Cap::round, Join::miter, std::nullopt},
               Shape::Paints{Fill::linearGradient({parsedColor("srgb:1.00000,0.00000,0.00000,1.00000"),
                                                   parsedColor("display-p3:0.00000,0.00000,1.00000,0.50000")}),
                             Fill::solid(parsedColor("srgb:1.00000,0.00000,0.00000,1.00000")),
                             StrokePosition::outside}),
         asset(
             R"x(<svg xmlns="http://www.w3.org/2000/svg" width="111.314" height="61.314" viewBox="-5.657 -5.657 111.314 61.314">)x",
             R"x({"kind":{"rectangle":{"continuous":false,"cornerRadius":0}},"paints":{"fill":{"linear-gradient":)x"
             R"x(["srgb:1.00000,0.00000,0.00000,1.00000","display-p3:0.00000,0.00000,1.00000,0.50000"]},)x"
             R"x("stroke":{"solid":"srgb:1.00000,0.00000,0.00000,1.00000"},"strokePosition":"outside"},)x"
             R"x("size":[100,50],"stroke":{"cap":"round","join":"miter","width":4}})x",
             R"x(<defs><linearGradient id="fill" gradientUnits="userSpaceOnUse" x1="50" y1="-5.657" x2="50" y2="55.657">)x"
             R"x(<stop offset="0" stop-color="#FF0000" style="stop-color: color(display-p3 0.9175 0.2003 0.1386)"/>)x"
             R"x(<stop offset="1" stop-color="#0000FF" style="stop-color: color(display-p3 0 0 1)" stop-opacity="0.5"/>)x"
             R"x(</linearGradient><mask id="outside" maskUnits="userSpaceOnUse" x="-5.657" y="-5.657" width="111.314" )x"
             R"x(height="61.314"><rect x="-5.657" y="-5.657" width="111.314" height="61.314" fill="#FFFFFF"/>)x"
             R"x(<path d="M0 0L100 0L100 50L0 50Z" fill="#000000"/></mask></defs>)x"
             R"x(<path d="M0 0L100 0L100 50L0 50Z" fill="url(#fill)"/><path d="M0 0L100 0L100 50L0 50Z" fill="none" )x"
             R"x(stroke="#FF0000" style="stroke: color(display-p3 0.9175 0.2003 0.1386)" stroke-width="8" )x"
             R"x(stroke-linecap="round" stroke-linejoin="miter" mask="url(#outside)"/></svg>)x")},
        {"profiled stroke without paints: a white outline",
         shape(Shape::Kind::Line{{0, 0.5}, {1, 0.5}}, {10, 2}, {2, Cap::butt, Join::miter, WidthProfile({{0, 0.5}})}),
         asset(
             R"x(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="6" viewBox="-2 -2 14 6">)x",
             R"x({"kind":{"line":{"from":[0,0.5],"to":[1,0.5]}},"size":[10,2],)x"
             R"x("stroke":{"cap":"butt","join":"miter","profile":[{"position":0,"width":0.5}],"width":2}})x",
             R"x(<path d="M0 1.5L10 1.5L10 0.5L0 0.5Z" fill="#FFFFFF" style="fill: color(display-p3 1 1 1)"/></svg>)x")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(test::sameText(c.shape.svg(), c.bytes));
    }
}

// A few shapes of every kind and drawing, sane and not.
QList<Shape> sampleShapes() {
    // One opaque sRGB color and one half-transparent Display P3 color, so that the samples cover
    // both color spaces and an alpha below 1.
    const IconColor red = parsedColor("srgb:1.00000,0.00000,0.00000,1.00000");
    const IconColor blue = parsedColor("display-p3:0.00000,0.00000,1.00000,0.50000");
    const Shape::Paints painted{Fill::linearGradient({red, blue}, GradientOrientation{{0, 0}, {1, 0.5}}),
                                Fill::solid(blue), StrokePosition::inside};
    const Shape::Stroke tapered{6, Cap::square, Join::miter,
                                WidthProfile::Preset(WidthProfile::Preset::taper).profile()};
    // Other tests take entries 0, 1, 2 and 4 by position, so add new shapes at the end. Entry 2
    // must stay sane, because the legacy test compares what it reads with the original and not
    // with a sanitized copy.
    return {
        shape(Shape::Kind::Rectangle{48, true}, {300, 200}),
        shape(Shape::Kind::Ellipse{}, {120, 80}, {8, Cap::butt, Join::round, std::nullopt}, painted),
        shape(Shape::Kind::Capsule{}, {200, 60}, tapered, painted, Shape::Effects{12, 3, 4}),
        shape(Shape::Kind::Line{{0.1, 0.2}, {0.9, 0.7}}, {64, 64}, tapered),
        shape(Shape::Kind::Chart{{3, 1, 4, 1, 5, 9, 2, 6}}, {400, 100}, {5, Cap::round, Join::miter, std::nullopt}),
        shape(Shape::Kind::Arc{-30, 200}, {256, 256}, {32, Cap::round, Join::round, std::nullopt}, std::nullopt,
              Shape::Effects{300, std::nullopt, std::nullopt}),
        shape(Shape::Kind::Ring{}, {90, 90}, {12, Cap::round, Join::round, WidthProfile({{0, 0}, {0.5, 2}, {1, 0}})}),
        shape(Shape::Kind::Path{{PathPoint({0, 0}), PathPoint({1, 0}, QPointF(0.8, -0.3), QPointF(1.2, 0.3)),
                                 PathPoint({0.5, 1}, std::nullopt, std::nullopt, std::nullopt, 12)},
                                true,
                                true},
              {100, 100}, {3, Cap::butt, Join::bevel, std::nullopt},
              Shape::Paints{Fill::solid(red), Fill::solid(red), StrokePosition::outside}),
        // Not sane: written as their sanitized copies.
        shape(Shape::Kind::Rectangle{-5, false}, {0, std::numeric_limits<double>::quiet_NaN()}),
        shape(Shape::Kind::Arc{10, 5}, {50, 50},
              {std::numeric_limits<double>::infinity(), Cap::butt, Join::miter, WidthProfile({{0.5, 20}, {2, -1}})}),
    };
}

TEST(ShapeAsset, RoundTrips) {
    // Writes, reads and writes again. The second text has to equal the first, so loading and
    // saving an asset does not alter it.
    for (const Shape &original : sampleShapes()) {
        const QByteArray bytes = original.svg();
        // The trace is cut to 400 bytes to keep failure messages short.
        SCOPED_TRACE(bytes.left(400).toStdString());
        const std::optional<Shape> read = Shape::fromSvg(bytes);
        ASSERT_TRUE(read);
        // Compared with the sanitized copy because the last two samples hold values such as NaN,
        // an infinite width and a negative radius, which are not written as they are.
        EXPECT_TRUE(*read == original.sanitized());
        EXPECT_TRUE(test::sameText(read->svg(), bytes)) << "asset, shape, asset: byte for byte";
        // The first closing bracket ends the root tag. Reading refuses an asset whose root tag
        // ends beyond 512 bytes, so a written one has to stay below that.
        EXPECT_LT(bytes.indexOf('>'), 512);
    }
}

// Covers the digest's reach: bytes before and after the metadata are changed one at a time, and
// each change has to stop the asset from being read as a shape.
TEST(ShapeAsset, AnyChangeOutsideTheRecipeMakesItArtwork) {
    const QByteArray bytes = sampleShapes()[1].svg();
    const qsizetype metadataStart = bytes.indexOf(currentTag);
    // The 11 is the length of the closing metadata tag, so this is the index of the first byte of
    // the drawing.
    const qsizetype metadataEnd = bytes.indexOf("</metadata>") + 11;
    ASSERT_GT(metadataStart, 0);
    // Every byte of the root tag, and every seventh byte of the drawing, each changed alone.
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < metadataStart; ++i)
        positions.append(i);
    for (qsizetype i = metadataEnd; i < bytes.size(); i += 7)
        positions.append(i);
    // Steps of seven may pass over the closing tag, so its letter g is added by hand.
    positions.append(bytes.size() - 2); // inside the closing tag
    for (qsizetype position : positions) {
        QByteArray changed = bytes;
        // Guarantees a real change: a 1 becomes 2, and anything else becomes 1.
        changed[position] = changed[position] == '1' ? '2' : '1';
        EXPECT_EQ(Shape::fromSvg(changed), std::nullopt) << "byte " << position;
    }
}

TEST(ShapeAsset, EditingTheRecipeAloneKeepsTheDigest) {
    const QByteArray bytes = shape(Shape::Kind::Rectangle{0, false}, {512, 512}).svg();
    QByteArray edited = bytes;
    // Only the recipe changes here; the path in the drawing still shows the square corners. The
    // asset is read all the same, and the new radius of 64 comes from the recipe.
    edited.replace(R"x("cornerRadius":0)x", R"x("cornerRadius":64)x");
    // Without this check, a replacement that found nothing would leave the test comparing an
    // unedited asset.
    ASSERT_NE(edited, bytes);
    const std::optional<Shape> read = Shape::fromSvg(edited);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->kind == Shape::Kind(Shape::Kind::Rectangle{64, false}));
}

// Takes one good asset apart and changes its layout in one way per row. Equivalent XML is not
// enough: a line break for a space, or one space before the metadata, already makes it artwork.
TEST(ShapeAsset, OnlyTheExactLayoutIsRead) {
    const QByteArray bytes = sampleShapes()[0].svg();
    const qsizetype rootEnd = bytes.indexOf('>');
    const QByteArray root = bytes.left(rootEnd + 1);
    const QByteArray afterRoot = bytes.mid(rootEnd + 1);
    const QByteArray drawing = bytes.mid(bytes.indexOf("</metadata>") + 11);
    QByteArray upperDigest = bytes;
    // The 11 skips the key, the colon and the opening quote, so digestStart is the first of the 64
    // hex digits.
    const qsizetype digestStart = bytes.indexOf(R"x("drawing":")x") + 11;
    upperDigest.replace(digestStart, 64, bytes.mid(digestStart, 64).toUpper());
    QByteArray longRoot = root;
    // Index 5 is just after the element name and its space. The 600 filler characters push the end
    // of the root tag beyond 512 bytes while it stays well-formed.
    longRoot.insert(5, "id=\"" + QByteArray(600, 'x') + "\" ");
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"XML declaration first", R"x(<?xml version="1.0" encoding="UTF-8"?>)x" + bytes},
        {"white space first", " " + bytes},
        {"line break after the element name", "<svg\n" + bytes.mid(5)},
        {"space before the metadata", root + " " + afterRoot},
        {"root tag ends beyond 512 bytes", Shape::svg(longRoot, drawing, sampleShapes()[0])},
        {"digest in upper case", upperDigest},
        {"no metadata end", bytes.left(bytes.indexOf("</metadata>"))},
        {"other artwork", R"x(<svg xmlns="http://www.w3.org/2000/svg"><path d="M0 0L1 1"/></svg>)x"},
        {"empty", QByteArray()},
        {"unknown metadata id", QByteArray(bytes).replace("vorla.shape", "other.shape")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shape::fromSvg(c.bytes), std::nullopt);
    }
    // The counterpart to the rows above: the same root and drawing, unchanged, are read, so the
    // way the test splits the asset is not what makes the rows fail.
    EXPECT_TRUE(Shape::fromSvg(Shape::svg(root, drawing, sampleShapes()[0]))) << "the pieces joined again read";
}

TEST(ShapeAsset, LegacyMetadataIsReadAndRenamed) {
    const Shape original = sampleShapes()[2];
    const QByteArray current = original.svg();
    QByteArray legacy = current;
    // The digest stays valid, since the tag belongs to neither the root nor the drawing.
    legacy.replace(currentTag, legacyTag);
    ASSERT_NE(legacy, current);

    const std::optional<Shape> read = Shape::fromSvg(legacy);
    ASSERT_TRUE(read);
    EXPECT_TRUE(*read == original);
    const std::optional<QByteArray> renamed = Shape::renamingLegacyMetadata(legacy);
    ASSERT_TRUE(renamed);
    // Renaming has to give exactly the bytes a current asset would have, so nothing but the id may
    // change.
    EXPECT_TRUE(test::sameText(*renamed, current));
    // An asset that already has the current id needs no renaming, which is reported as no result
    // and not as an unchanged copy.
    EXPECT_EQ(Shape::renamingLegacyMetadata(current), std::nullopt);
    QByteArray apart = legacy;
    // Puts a space between the root tag and the metadata; the legacy tag is still there, but no
    // longer directly after the root.
    apart.insert(legacy.indexOf('>') + 1, ' ');
    EXPECT_EQ(Shape::renamingLegacyMetadata(apart), std::nullopt) << "not right after the root tag";
    EXPECT_EQ(Shape::renamingLegacyMetadata(QByteArray(600, ' ') + legacy), std::nullopt);
    // Drops the four characters of the opening bracket and element name. Renaming still succeeds,
    // so its success does not mean that fromSvg() would read the result.
    const QByteArray withoutPrefix = legacy.mid(4);
    EXPECT_TRUE(Shape::renamingLegacyMetadata(withoutPrefix)) << "the root's name is not checked when renaming";
}

// Feeds recipes with bad values, bad JSON or excessive size through an otherwise correct asset.
// Each has to end in an empty result, without a crash or a shape.
TEST(ShapeAsset, InsaneRecipesStayArtwork) {
    const QByteArray root = R"x(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)x";
    const QByteArray drawing = R"x(<path d="M0 0L10 10"/></svg>)x";
    // Computes a matching digest for every recipe, so a refusal has to come from the recipe
    // itself.
    const auto joined = [&](const QByteArray &shapeJson) { return asset(root, shapeJson, drawing); };
    const QByteArray stroke = R"x("stroke":{"cap":"round","join":"round","width":24})x";
    QByteArray manyPoints = R"x({"kind":{"path":{"closed":false,"stroked":true,"points":[)x";
    // Each point is valid on its own; only their number is excessive.
    for (int i = 0; i < 1000000; ++i)
        manyPoints += (i ? "," : "") + QByteArray(R"x({"position":[0.5,0.5]})x");
    manyPoints += R"x(]}},"size":[10,10],)x" + stroke + "}";
    // The strings inf and nan are the spelling the writer itself uses for such numbers. 1e400 is
    // valid JSON but larger than a double can hold, and the bytes FF and FE never occur in UTF-8.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"size 0 by 0", joined(R"x({"kind":{"ellipse":{}},"size":[0,0],)x" + stroke + "}")},
        {"infinite width",
         joined(R"x({"kind":{"ellipse":{}},"size":[10,10],"stroke":{"cap":"round","join":"round","width":"inf"}})x")},
        {"not a number", joined(R"x({"kind":{"arc":{"start":"nan","end":90}},"size":[10,10],)x" + stroke + "}")},
        {"beyond the double range", joined(R"x({"kind":{"ellipse":{}},"size":[1e400,10],)x" + stroke + "}")},
        {"a million points", joined(manyPoints)},
        {"truncated recipe", joined(R"x({"kind":{"ellipse":{}},"size":[10,)x")},
        {"unknown kind", joined(R"x({"kind":{"star":{}},"size":[10,10],)x" + stroke + "}")},
        {"deep nesting", joined(QByteArray(100000, '[') + QByteArray(100000, ']'))},
        {"not UTF-8", joined("{\"kind\":{\"ellipse\":{}},\"size\":[10,10],\"x\":\"\xff\xfe\"," + stroke + "}")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shape::fromSvg(c.bytes), std::nullopt);
    }
    // Shows that root, drawing and stroke are acceptable, so the rows above fail for their kind,
    // size or text alone.
    EXPECT_TRUE(Shape::fromSvg(joined(R"x({"kind":{"ellipse":{}},"size":[10,10],)x" + stroke + "}")))
        << "the same layout with a sane shape reads";
}

TEST(ShapeAsset, CutAssetsStayArtwork) {
    const QByteArray bytes = sampleShapes()[4].svg();
    // Tries prefixes of 0, 3, 6 and more bytes. The full length is never reached, so each prefix
    // lacks at least the last byte.
    for (qsizetype length = 0; length < bytes.size(); length += 3)
        EXPECT_EQ(Shape::fromSvg(bytes.left(length)), std::nullopt) << "cut at " << length;
}

TEST(ShapeAsset, RecipeTextKeepsNonFiniteNumbersAndEscapesSlashes) {
    const QByteArray root = R"x(<svg xmlns="http://www.w3.org/2000/svg" width="1" height="1" viewBox="0 0 1 1">)x";
    const QByteArray drawing = "</svg>";
    // Uses values that sanitizing would replace. They reach the text only because the static svg()
    // below takes the shape as given, unlike the member svg(), which writes a sanitized copy.
    Shape insane = shape(Shape::Kind::Chart{{std::numeric_limits<double>::quiet_NaN(), 1}}, {1, 1},
                         {-std::numeric_limits<double>::infinity(), Cap::butt, Join::miter, std::nullopt});
    insane.paints = Shape::Paints{Fill::solid(parsedColor("srgb/v2:0.10000,0.20000,0.30000,1.00000")), std::nullopt,
                                  StrokePosition::center};
    const QByteArray bytes = Shape::svg(root, drawing, insane);
    // JSON has no literal for NaN or infinity, so they are written as strings, while the finite 1
    // next to it stays a number.
    EXPECT_TRUE(bytes.contains(R"x("values":["nan",1])x")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(R"x("width":"-inf")x"));
    // A slash may be written with or without a backslash in JSON and means the same, but the asset
    // is compared byte for byte, so the escaped form is part of the format.
    EXPECT_TRUE(bytes.contains(R"x("srgb\/v2:)x")) << "slashes escaped";
    EXPECT_TRUE(bytes.endsWith("</metadata></svg>"));
    EXPECT_EQ(Shape::fromSvg(bytes), std::nullopt) << "read, but not sane";
}

} // namespace
} // namespace vorla
