/*
 * Pins the JSON forms of small property types: objects with a fixed set of keys, an array of two
 * numbers, a number that may be null, and texts or booleans. JSON mostly goes through roundTrip,
 * which reads a value and writes it back compactly, or through decodingError, which gives the
 * description of the failure. The cases share a few rules: a missing or extra key fails the
 * object, a value of the wrong JSON type is refused instead of converted, and a text outside the
 * known set is kept as it stands. The last test leaves JSON aside and compares values directly.
 */
#include "IconFormat/BlendMode.h"
#include "IconFormat/BlurMaterial.h"
#include "IconFormat/Lighting.h"
#include "IconFormat/Position.h"
#include "IconFormat/Refractivity.h"
#include "IconFormat/Shadow.h"
#include "IconFormat/Specular.h"
#include "IconFormat/Translucency.h"
#include "JSONTesting.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

using test::decodingError;
using test::roundTrip;

// The set of keys is closed while the set of kinds is open: "glow" survives the round trip, yet an
// added color key fails. Opacity isn't limited to 1 either, so 1.62 comes back unchanged.
TEST(Shadow, ClosedObjectWithOpenKind) {
    EXPECT_EQ(roundTrip<Shadow>(R"({"kind": "glow", "opacity": 0.5})"), R"({"kind":"glow","opacity":0.5})");
    EXPECT_EQ(roundTrip<Shadow>(R"({"kind": "none", "opacity": 1.62})"), R"({"kind":"none","opacity":1.62})");
    EXPECT_EQ(decodingError<Shadow>(R"({"kind": "neutral"})"),
              QStringLiteral(R"(No value associated with key "opacity".)"));
    EXPECT_EQ(decodingError<Shadow>(R"({"kind": "neutral", "opacity": 0.5, "color": "red"})"),
              QStringLiteral("Unexpected key color"));
    EXPECT_EQ(decodingError<Shadow>(R"({"kind": null, "opacity": 0.5})"),
              QStringLiteral("Expected String value but found null instead."));
    // The enumerator is called noShadow but its JSON text is "none", in both directions.
    EXPECT_EQ(Shadow::fromJSON(test::json(R"({"kind": "none", "opacity": 0})")).kind.kind(),
              ShadowKind::Kind::noShadow);
    EXPECT_EQ(test::compact(Shadow{ShadowKind::Kind::noShadow, 0}.toJSON()), R"({"kind":"none","opacity":0})");
}

TEST(Translucency, BooleansAreOnlyBooleans) {
    EXPECT_EQ(roundTrip<Translucency>(R"({"enabled": true, "value": 0.84})"), R"({"enabled":true,"value":0.84})");
    EXPECT_EQ(decodingError<Translucency>(R"({"enabled": 1, "value": 0.5})"),
              QStringLiteral("Expected to decode Bool but found a number instead."));
}

TEST(Refractivity, KeysInAnyOrderWrittenSorted) {
    // The input order strength, enabled, depth differs from the sorted order, so a writer that
    // merely kept the input order would fail here. The negative strength must come back unclamped.
    EXPECT_EQ(roundTrip<Refractivity>(R"({"strength": -0.26, "enabled": true, "depth": 0.86})"),
              R"({"depth":0.86,"enabled":true,"strength":-0.26})");
    EXPECT_EQ(decodingError<Refractivity>(R"({"enabled": true, "depth": 1})"),
              QStringLiteral(R"(No value associated with key "strength".)"));
}

TEST(Position, TranslationIsExactlyTwoNumbers) {
    EXPECT_EQ(roundTrip<Position>(R"({"scale": 3.2, "translation-in-points": [10, -20]})"),
              R"({"scale":3.2,"translation-in-points":[10,-20]})");
    const Translation translation = Translation::fromJSON(test::json("[10, -20]"));
    EXPECT_EQ(translation, (Translation{10, -20}));
    // Too many and too few elements fail differently. A third number breaks the exact count, while
    // running out at the first or second number reports the end of the array.
    EXPECT_EQ(decodingError<Translation>("[1, 2, 3]"), QStringLiteral("Expected exactly two numbers"));
    EXPECT_EQ(decodingError<Translation>("[1]"), QStringLiteral("Unkeyed container is at end: expected two numbers."));
    EXPECT_EQ(decodingError<Translation>("[]"), QStringLiteral("Unkeyed container is at end: expected two numbers."));
    EXPECT_EQ(decodingError<Translation>("[1, \"2\"]"),
              QStringLiteral("Expected to decode Double but found a string instead."));
    EXPECT_EQ(decodingError<Translation>("{}"),
              QStringLiteral("Expected to decode Array but found an object instead."));
    EXPECT_EQ(decodingError<Position>(R"({"scale": 1, "translation-in-points": [0, 0], "rotation": 0})"),
              QStringLiteral("Unexpected key rotation"));
}

// Null and 0 are two distinct values, off and an amount of zero. Each writes back as it was read,
// so merging them would change documents.
TEST(BlurMaterial, NullIsOff) {
    EXPECT_EQ(BlurMaterial::fromJSON(test::json("null")), BlurMaterial::off());
    EXPECT_EQ(BlurMaterial::fromJSON(test::json("0.5")), BlurMaterial::amount(0.5));
    EXPECT_EQ(roundTrip<BlurMaterial>("null"), "null");
    EXPECT_EQ(roundTrip<BlurMaterial>("0"), "0");
    EXPECT_NE(BlurMaterial::off(), BlurMaterial::amount(0));
    EXPECT_EQ(decodingError<BlurMaterial>("\"0.5\""),
              QStringLiteral("Expected to decode Double but found a string instead."));
}

TEST(Specular, BooleansAndTexts) {
    struct Case {
        const char *json;
        Specular::Kind kind;
    };
    // Both JSON types are accepted, and quoting matters: true is on, whereas the text "true" is
    // other. Matching is case-sensitive, so "Inside" is other too.
    const Case cases[] = {
        {"true", Specular::Kind::on},           {"false", Specular::Kind::off},
        {"\"inside\"", Specular::Kind::inside}, {"\"outside\"", Specular::Kind::outside},
        {"\"Inside\"", Specular::Kind::other},  {"\"true\"", Specular::Kind::other},
        {"\"\"", Specular::Kind::other},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(Specular::fromJSON(test::json(c.json)).kind(), c.kind);
        // For the other kinds this shows that the original text is kept; the text "true" must come
        // back with its quotes and not as a boolean.
        EXPECT_EQ(roundTrip<Specular>(c.json), QByteArray(c.json));
    }
    for (const char *bad : {"1", "null", "[]", "{}"}) {
        SCOPED_TRACE(bad);
        // Only the fact of a failure is checked here, so the wording of these errors may change
        // without breaking the test.
        EXPECT_TRUE(decodingError<Specular>(bad));
    }
    // Building through other doesn't recognise a known text, so the result differs from the named
    // kind that reading "inside" gives.
    EXPECT_NE(Specular::other(QStringLiteral("inside")), Specular(Specular::Kind::inside));
    EXPECT_EQ(Specular::other(QStringLiteral("x")), Specular::other(QStringLiteral("x")));
}

TEST(TextEnumerations, UnknownTextsAreKept) {
    // Construction from text does look up the known names, unlike Specular::other. A text it
    // doesn't know, such as "color-burn", becomes kind other and is still written back letter for
    // letter.
    EXPECT_EQ(BlendMode(QStringLiteral("soft-light")).kind(), BlendMode::Kind::softLight);
    EXPECT_EQ(BlendMode(QStringLiteral("plus-lighter")).kind(), BlendMode::Kind::plusLighter);
    EXPECT_EQ(BlendMode(BlendMode::Kind::hardLight).rawValue(), QStringLiteral("hard-light"));
    EXPECT_EQ(BlendMode(QStringLiteral("color-burn")).kind(), BlendMode::Kind::other);
    EXPECT_EQ(roundTrip<BlendMode>("\"color-burn\""), "\"color-burn\"");
    EXPECT_EQ(Lighting(QStringLiteral("mixed")).kind(), Lighting::Kind::other);
    EXPECT_EQ(roundTrip<Lighting>("\"mixed\""), "\"mixed\"");
    EXPECT_EQ(ShadowKind(QStringLiteral("layer-color")).kind(), ShadowKind::Kind::layerColor);
    EXPECT_EQ(decodingError<Lighting>("null"), QStringLiteral("Expected String value but found null instead."));
    EXPECT_EQ(Lighting(QStringLiteral("Combined")).kind(), Lighting::Kind::other) << "case-sensitive";
}

TEST(Records, EqualityTreatsZerosAlike) {
    // The two zeros compare equal as doubles but differ in their bits. A hash taken over the raw
    // bits would therefore break the rule that equal values hash equally, which the next line
    // checks.
    EXPECT_EQ((Position{1, {0, -0.0}}), (Position{1, {0, 0}}));
    EXPECT_EQ(qHash(Position{1, {0, -0.0}}, 2), qHash(Position{1, {0, 0}}, 2));
    // The same two numbers in swapped fields must differ, which catches a comparison that mixes up
    // depth and strength.
    EXPECT_NE((Refractivity{true, 1, 2}), (Refractivity{true, 2, 1}));
    EXPECT_NE((Translucency{true, 0.5}), (Translucency{false, 0.5}));
}

} // namespace
} // namespace vorla
