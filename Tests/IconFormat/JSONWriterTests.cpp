/*
 * Fixes the exact bytes that JSONWriter::write produces for layouts, string escapes, numbers and
 * non-finite values. Expected texts are compared byte for byte, so a change in spacing, key order
 * or number format fails here. The number table and the last test also parse text back, which ties
 * the writer to JSONParser: what one writes, the other must read as the same value.
 */
#include "JSONTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorla {
namespace {

using test::compact;
using test::json;

TEST(JSONWriter, PrettyLayoutMatchesIconFiles) {
    const JSONValue value = json(R"({"z": [1, {"b": null, "a": true}], "e": [], "o": {}, "a/b": "c/d",
                                     "n": [[], {}]})");
    // Members are sorted by key, indented by two spaces a level and have a space on both sides of
    // the colon. An empty container still spans three lines, with a blank one between its
    // brackets.
    const QByteArray expected = "{\n"
                                "  \"a/b\" : \"c/d\",\n"
                                "  \"e\" : [\n"
                                "\n"
                                "  ],\n"
                                "  \"n\" : [\n"
                                "    [\n"
                                "\n"
                                "    ],\n"
                                "    {\n"
                                "\n"
                                "    }\n"
                                "  ],\n"
                                "  \"o\" : {\n"
                                "\n"
                                "  },\n"
                                "  \"z\" : [\n"
                                "    1,\n"
                                "    {\n"
                                "      \"a\" : true,\n"
                                "      \"b\" : null\n"
                                "    }\n"
                                "  ]\n"
                                "}";
    EXPECT_EQ(JSONWriter::write(value), expected);
}

TEST(JSONWriter, EmptyContainersAtTheTop) {
    EXPECT_EQ(JSONWriter::write(JSONValue(JSONValue::Array())), "[\n\n]");
    EXPECT_EQ(JSONWriter::write(JSONValue(JSONValue::Object())), "{\n\n}");
}

TEST(JSONWriter, CompactLayoutWithEscapedSlashes) {
    // The fields are set by position: layout, escaping of slashes, then the handling of non-finite
    // numbers. The compact helper differs from this in the second one alone.
    const JSONWriter::Options options{JSONWriter::Layout::compact, true, JSONWriter::NonFinite::fail};
    EXPECT_EQ(JSONWriter::write(json(R"({"b": ["x/y"], "a": {}})"), options), R"({"a":{},"b":["x\/y"]})");
}

TEST(JSONWriter, StringEscapes) {
    const JSONValue value(QStringLiteral("q\" b\\ \b\f\n\r\t \x01\x1f \x7f \u00e9 \U0001F600"));
    EXPECT_EQ(compact(value), "\"q\\\" b\\\\ \\b\\f\\n\\r\\t \\u0001\\u001f \x7f \xC3\xA9 \xF0\x9F\x98\x80\"");
}

struct NumberCase {
    double number;
    const char *text;
};

TEST(JSONWriter, NumbersInShortestForm) {
    // The rows sit on both sides of the switch to exponents: 0.0001 stays plain but 0.00001
    // becomes 1e-05, and 2^53 - 1 stays plain but 2^53 becomes 9.007199254740992e+15.
    const NumberCase cases[] = {
        {0, "0"},
        {-0.0, "-0"},
        {1, "1"},
        {-20, "-20"},
        {1.5, "1.5"},
        {0.1, "0.1"},
        {0.5378222861014651, "0.5378222861014651"},
        {0.6000000000000001, "0.6000000000000001"},
        {-262.703125, "-262.703125"},
        {1000000, "1000000"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {9007199254740991, "9007199254740991"},
        {9007199254740992, "9.007199254740992e+15"},
        {1e300, "1e+300"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
    };
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(c.text);
        // The sign of -0 is checked by this text comparison, since the numeric one below treats 0
        // and -0 as equal.
        EXPECT_EQ(compact(JSONValue(c.number)), QByteArray(c.text));
        EXPECT_EQ(*json(c.text).numberValue(), c.number) << "reads back as the same double";
    }
}

TEST(JSONWriter, NonFiniteNumbersFailOrBecomeStrings) {
    for (double number : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        const JSONValue value(JSONValue::Array{JSONValue(number)});
        // Default options refuse non-finite numbers, also when they sit inside an array.
        EXPECT_THROW(JSONWriter::write(value), EncodingError);
    }
    const JSONValue value(JSONValue::Array{JSONValue(std::nan("")), JSONValue(HUGE_VAL), JSONValue(-HUGE_VAL)});
    // With asStrings the output is valid JSON, but the numbers come back as strings when it is
    // read again.
    const JSONWriter::Options options{JSONWriter::Layout::compact, false, JSONWriter::NonFinite::asStrings};
    EXPECT_EQ(JSONWriter::write(value, options), R"(["nan","inf","-inf"])");
}

TEST(JSONWriter, OutputReadsBackAsTheSameValue) {
    const JSONValue value = json(R"({"k": [1.25, -3e-7, "\u0000é/", {"x": [true, false, null]}], "": {}})");
    // json takes a char pointer and so reads up to the first zero byte; the round trip works
    // because U+0000 is written as an escape and not as a raw byte.
    EXPECT_EQ(json(JSONWriter::write(value).constData()), value);
}

} // namespace
} // namespace vorla
