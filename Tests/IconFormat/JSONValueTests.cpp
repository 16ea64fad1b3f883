/*
 * Checks that JSONValue behaves as a plain value and that JSONCoding does not convert between
 * kinds. Parsed texts are compared for equality and hash, copied, and asked for their contents
 * through accessors of the right and the wrong kind. The coding test uses the decodingError
 * helper, which turns a thrown DecodingError into its text, so the exact wording of the messages
 * is fixed here too.
 */
#include "JSONTesting.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

using test::json;

struct EqualityCase {
    const char *left;
    const char *right;
    bool equal;
};

TEST(JSONValue, EqualityAndHashAgree) {
    const EqualityCase cases[] = {
        {"2", "2.0", true},
        {"0", "-0", true},
        {"1.50", "1.5", true},
        {"1", "true", false},
        {"0", "false", false},
        {"\"1\"", "1", false},
        {"null", "false", false},
        {"[1, 2]", "[2, 1]", false},
        {"[1, 2]", "[1, 2, 3]", false},
        {"{\"a\": 1, \"b\": [null]}", "{\"b\": [null], \"a\": 1}", true},
        {"{\"a\": 1}", "{\"a\": 1, \"b\": 1}", false},
        {"{\"a\": {\"x\": 0}}", "{\"a\": {\"x\": -0.0}}", true},
        {"\"\\u00e9\"", "\"\xC3\xA9\"", true},
        {"[]", "{}", false},
    };
    for (const EqualityCase &c : cases) {
        SCOPED_TRACE(std::string(c.left) + " vs " + c.right);
        const JSONValue left = json(c.left);
        const JSONValue right = json(c.right);
        EXPECT_EQ(left == right, c.equal);
        if (c.equal) {
            // Equal values must hash alike under the same seed or hashed containers would miss
            // them; 0 and -0 are the awkward pair, equal although their bits differ. Unequal
            // values may collide, so their hashes are not compared.
            EXPECT_EQ(qHash(left, 7), qHash(right, 7));
        }
    }
}

TEST(JSONValue, CopiesShareContainersAndStayIndependentValues) {
    JSONValue original = json(R"({"a": [1, 2, 3]})");
    const JSONValue copy = original;
    // This compares two pointers, not contents: both values must point at the same container.
    EXPECT_EQ(copy.objectValue(), original.objectValue()) << "a copy shares its members";
    // Assigning a new value must replace what original holds without touching the container that
    // copy still uses.
    original = JSONValue(5);
    EXPECT_EQ(copy, json(R"({"a": [1, 2, 3]})"));
}

TEST(JSONValue, AccessorsGiveOnlyTheirOwnKind) {
    const JSONValue number(3);
    EXPECT_EQ(number.numberValue(), 3.0);
    EXPECT_FALSE(number.boolValue());
    EXPECT_EQ(number.stringValue(), nullptr);
    const JSONValue flag(false);
    // The accessor returns an optional, so a stored false has to be told apart from no boolean at
    // all; testing it for truth would only show that something is there.
    EXPECT_EQ(flag.boolValue(), false);
    EXPECT_FALSE(flag.numberValue());
    EXPECT_TRUE(JSONValue().isNull());
    EXPECT_TRUE(JSONValue(nullptr).isNull());
    EXPECT_EQ(*JSONValue("é").stringValue(), QStringLiteral("é"));
}

TEST(JSONCoding, KindsNeverConvertIntoEachOther) {
    EXPECT_EQ(test::decodingError<bool>("1"), QStringLiteral("Expected to decode Bool but found a number instead."));
    EXPECT_EQ(test::decodingError<double>("true"),
              QStringLiteral("Expected to decode Double but found a boolean instead."));
    EXPECT_EQ(test::decodingError<double>("\"1\""),
              QStringLiteral("Expected to decode Double but found a string instead."));
    EXPECT_EQ(test::decodingError<QString>("null"), QStringLiteral("Expected String value but found null instead."));
    // The message names the element type, not the list, because the second element is what fails.
    EXPECT_EQ(test::decodingError<QList<double>>("[1, \"2\"]"),
              QStringLiteral("Expected to decode Double but found a string instead."));
    // With JSONValue as the target, null is a value like the others, whereas QString above refuses
    // it.
    EXPECT_EQ(test::decodingError<JSONValue>("null"), std::nullopt);
    EXPECT_EQ(test::roundTrip<QList<double>>("[1, 2.5]"), "[1,2.5]");
}

} // namespace
} // namespace vorla
