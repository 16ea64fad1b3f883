/*
 * Checks how a Fill reads from JSON, writes back, compares and lists its colours. One table pairs
 * each JSON text with the compact text expected back or with the exact error description, and a
 * single parameterised test runs over it, so a new reading case needs only a row. The tests after
 * the table cover what such rows can't show: errors of the nested point and orientation types read
 * by themselves, the text written for a colour made from numbers, and equality together with
 * hashing.
 */
#include "IconFormat/Fill.h"
#include "JSONTesting.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

struct FillCase {
    const char *name;
    const char *json;
    const char *result; // compact text written back, or the error description
    // Selects how result is used: true compares it with the text written back, false with the
    // description of the decoding failure.
    bool reads;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FillCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const FillCase &c, std::ostream *out) {
    *out << c.name << ": " << c.json << (c.reads ? " reads as " : " fails with ") << c.result;
}

class FillCases : public testing::TestWithParam<FillCase> {};

TEST_P(FillCases, ReadsOrFailsAsWritten) {
    const FillCase &c = GetParam();
    if (c.reads) {
        EXPECT_EQ(test::roundTrip<Fill>(c.json), QByteArray(c.result));
    } else {
        EXPECT_EQ(test::decodingError<Fill>(c.json), QString::fromUtf8(c.result));
    }
}

// Two groups of rows hold rules that are easy to break. An object without a readable solid or
// automatic colour ends at the linear form, so "srgb:1,0,0", which has three numbers instead of
// four, is reported as a missing "linear-gradient" key; a bad colour inside the linear list is
// reported itself. An orientation that can't be read, by an extra key or a string coordinate,
// counts as an unexpected key of the fill. Coordinates outside 0 to 1, such as -1 and 2, are kept.
const FillCase fillCases[] = {
    {"None", R"("none")", R"("none")", true},
    {"NoneCapitalised", R"("None")", "Unknown fill None", false},
    {"EmptyText", R"("")", "Unknown fill ", false},
    {"AutomaticText", R"("automatic")", "Unknown fill automatic", false},
    {"SolidKeepsItsText", R"({"solid": "srgb:1,0,0,1"})", R"({"solid":"srgb:1,0,0,1"})", true},
    {"AutomaticWithoutOrientation", R"({"automatic-gradient": "display-p3:0,0.5,1,1"})",
     R"({"automatic-gradient":"display-p3:0,0.5,1,1"})", true},
    {"AutomaticWithOrientation",
     R"({"automatic-gradient": "srgb:0,0,0,1", "orientation": {"start": {"x": 0.5, "y": 0}, "stop": {"x": 0.5, "y": 0.7}}})",
     R"({"automatic-gradient":"srgb:0,0,0,1","orientation":{"start":{"x":0.5,"y":0},"stop":{"x":0.5,"y":0.7}}})", true},
    {"LinearGradient", R"({"linear-gradient": ["srgb:1,0,0,1", "gray:0.5,1"]})",
     R"({"linear-gradient":["srgb:1,0,0,1","gray:0.5,1"]})", true},
    {"EmptyLinearGradient", R"({"linear-gradient": []})", R"({"linear-gradient":[]})", true},
    {"LinearGradientOutOfRangeOrientation",
     R"({"linear-gradient": [], "orientation": {"start": {"x": -1, "y": 2}, "stop": {"x": 0, "y": 0}}})",
     R"({"linear-gradient":[],"orientation":{"start":{"x":-1,"y":2},"stop":{"x":0,"y":0}}})", true},
    {"OrientationBesideSolid",
     R"({"solid": "srgb:1,0,0,1", "orientation": {"start": {"x": 0, "y": 0}, "stop": {"x": 0, "y": 1}}})",
     "Unexpected key orientation", false},
    {"SolidAndLinear", R"({"solid": "srgb:1,0,0,1", "linear-gradient": []})", "Unexpected key linear-gradient", false},
    {"SolidAndAutomatic", R"({"solid": "srgb:1,0,0,1", "automatic-gradient": "srgb:1,0,0,1"})",
     "Unexpected key automatic-gradient", false},
    {"EmptyObject", "{}", R"(No value associated with key "linear-gradient".)", false},
    {"BadSolidColour", R"({"solid": "srgb:1,0,0"})", R"(No value associated with key "linear-gradient".)", false},
    {"BadColourInLinear", R"({"linear-gradient": ["srgb:1,0,0,1", "srgb:x"]})", "Malformed color srgb:x", false},
    {"LinearNotAList", R"({"linear-gradient": "srgb:1,0,0,1"})", "Expected to decode Array but found a string instead.",
     false},
    {"OrientationWithExtraKey",
     R"({"automatic-gradient": "srgb:0,0,0,1", "orientation": {"start": {"x": 0, "y": 0}, "stop": {"x": 0, "y": 1}, "angle": 4}})",
     "Unexpected key orientation", false},
    {"PointWithStringCoordinate",
     R"({"automatic-gradient": "srgb:0,0,0,1", "orientation": {"start": {"x": "0", "y": 0}, "stop": {"x": 0, "y": 1}}})",
     "Unexpected key orientation", false},
    {"Number", "1", "Expected to decode Dictionary but found a number instead.", false},
    {"Null", "null", "Expected Dictionary value but found null instead.", false},
};

// The name column becomes the suffix of each test name, so it must be unique and hold only
// letters, digits and underscores, or GoogleTest rejects the suite.
INSTANTIATE_TEST_SUITE_P(Texts, FillCases, testing::ValuesIn(fillCases),
                         [](const testing::TestParamInfo<FillCase> &info) { return std::string(info.param.name); });

// Read directly, a point names the precise fault. The same string coordinate inside a fill comes
// out as "Unexpected key orientation", as the table above shows.
TEST(GradientPoint, ClosedObject) {
    EXPECT_EQ(test::decodingError<GradientPoint>(R"({"x": 0, "y": 1, "z": 2})"), QStringLiteral("Unexpected key z"));
    EXPECT_EQ(test::decodingError<GradientPoint>(R"({"x": "0", "y": 1})"),
              QStringLiteral("Expected to decode Double but found a string instead."));
    EXPECT_EQ(test::decodingError<GradientOrientation>(R"({"start": {"x": 0, "y": 1}})"),
              QStringLiteral(R"(No value associated with key "stop".)"));
}

TEST(Fill, MadeFromNumbersWritesFiveDecimals) {
    // This colour has no source text to repeat, so 1 is written as 1.00000; a colour parsed from
    // "srgb:1,0,0,1" writes back that very text.
    const Fill fill = Fill::solid(IconColor::fromSpace(ColorSpace::Kind::sRGB, {1, 0, 0, 1}));
    EXPECT_EQ(test::compact(fill.toJSON()), R"({"solid":"srgb:1.00000,0.00000,0.00000,1.00000"})");
}

TEST(Fill, EqualityAndHash) {
    const IconColor red = IconColor::fromParsing(QStringLiteral("srgb:1,0,0,1"));
    // Same components as red but without its text, which lets the first case show that the text
    // takes no part in equality.
    const IconColor redFromNumbers = IconColor::fromSpace(ColorSpace::Kind::sRGB, {1, 0, 0, 1});
    const IconColor blue = IconColor::fromParsing(QStringLiteral("srgb:0,0,1,1"));
    struct Case {
        const char *name;
        Fill left;
        Fill right;
        bool equal;
    };
    // An absent orientation differs from an explicit standard one, although the standard one
    // equals a line from (0.5, 0) to (0.5, 1). The -0.0 in that pair also checks that both zeros
    // compare equal and, further down, hash equal.
    const Case cases[] = {
        {"ColourTextIgnored", Fill::solid(red), Fill::solid(redFromNumbers), true},
        {"SolidVersusAutomatic", Fill::solid(red), Fill::automaticGradient(red), false},
        {"AbsentVersusStandardOrientation", Fill::automaticGradient(red),
         Fill::automaticGradient(red, GradientOrientation::standard()), false},
        {"SameOrientation", Fill::linearGradient({red, blue}, GradientOrientation::standard()),
         Fill::linearGradient({red, blue}, GradientOrientation{{0.5, -0.0}, {0.5, 1}}), true},
        {"ColourOrder", Fill::linearGradient({red, blue}), Fill::linearGradient({blue, red}), false},
        {"EmptyLinearVersusNone", Fill::linearGradient({}), Fill::noFill(), false},
        {"None", Fill::noFill(), Fill::noFill(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.left == c.right, c.equal);
        // Hashes are compared only for equal pairs, since unequal values may share a hash.
        if (c.equal) {
            EXPECT_EQ(qHash(c.left, 1), qHash(c.right, 1));
        }
    }
}

TEST(Fill, Colors) {
    const IconColor a = IconColor::fromParsing(QStringLiteral("srgb:1,0,0,1"));
    const IconColor b = IconColor::fromParsing(QStringLiteral("srgb:0,1,0,1"));
    const IconColor c = IconColor::fromParsing(QStringLiteral("srgb:0,0,1,1"));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. Order matters here: the list must come back as a, b, c.
    EXPECT_EQ(Fill::linearGradient({a, b, c}).colors(), (QList<IconColor>{a, b, c}));
    EXPECT_EQ(Fill::automaticGradient(b).colors(), QList<IconColor>{b});
    EXPECT_EQ(Fill::solid(c).colors(), QList<IconColor>{c});
    EXPECT_TRUE(Fill::noFill().colors().isEmpty());
}

} // namespace
} // namespace vorla
