/*
 * Pins down which texts JSONParser::parse accepts and which it rejects. A table of inputs drives
 * one parameterized test that either expects a DecodingError or writes the parsed value back in
 * compact form and compares that text, so the accepted rows depend on JSONWriter as well. Separate
 * tests cover what a table row cannot show well: clamped numbers, the depth limit, a 16 MiB
 * string, the offset in an error message and U+FEFF inside strings. The tests share no mutable
 * state and do not depend on their order.
 */
#include "JSONTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorla {
namespace {

using test::compact;
using test::json;

// An empty compactText can mark a rejected input because no JSON value is written as zero bytes;
// even an empty string takes two quotes.
struct JSONParseCase {
    const char *name;
    QByteArray input;
    QByteArray compactText; // empty: the input must be rejected
};

// GoogleTest finds this overload through the namespace of its argument and uses it to describe the
// parameter of a failing case, so it has to stay beside the struct. The byte arrays go to the
// global PrintTo.
void PrintTo(const JSONParseCase &c, std::ostream *out) {
    *out << c.name << ": ";
    ::PrintTo(c.input, out);
    if (c.compactText.isEmpty()) {
        *out << " is rejected";
    } else {
        *out << " reads as ";
        ::PrintTo(c.compactText, out);
    }
}

class JSONParserCases : public testing::TestWithParam<JSONParseCase> {};

TEST_P(JSONParserCases, ReadsStandardJSONAndRejectsTheRest) {
    const JSONParseCase &c = GetParam();
    if (c.compactText.isEmpty()) {
        EXPECT_THROW(JSONParser::parse(c.input), DecodingError);
        // Without this return the comparison below would parse the rejected input again, outside
        // EXPECT_THROW.
        return;
    }
    EXPECT_EQ(compact(JSONParser::parse(c.input)), c.compactText);
}

const JSONParseCase parseCases[] = {
    {"Scalars", " [null, true, false, 0, -0, 1.5e2, \"x\"] ", "[null,true,false,0,-0,150,\"x\"]"},
    {"NestedObject", "{\"b\": {\"d\": [], \"c\": {}}, \"a\": 1}", "{\"a\":1,\"b\":{\"c\":{},\"d\":[]}}"},
    {"TopLevelScalar", "42", "42"},
    {"Escapes", R"(["\" \\ \/ \b \f \n \r \t \u00e9 \ud83d\ude00"])",
     "[\"\\\" \\\\ / \\b \\f \\n \\r \\t \xC3\xA9 \xF0\x9F\x98\x80\"]"},
    {"RawUTF8", "[\"\xE3\x83\xAC\xE2\x80\x93\"]", "[\"\xE3\x83\xAC\xE2\x80\x93\"]"},
    {"ByteOrderMarkSkipped", "\xEF\xBB\xBF{}", "{}"},
    {"DuplicateKeyLastWins", "{\"a\": 1, \"a\": 2}", "{\"a\":2}"},
    {"Empty", "", ""},
    {"OnlyWhitespace", " \n\t", ""},
    {"TrailingComma", "[1,]", ""},
    {"TrailingText", "{} x", ""},
    {"LeadingZero", "[01]", ""},
    {"BarePoint", "[1.]", ""},
    {"ExponentWithoutDigits", "[1e]", ""},
    {"PlusSign", "[+1]", ""},
    {"NaNLiteral", "[NaN]", ""},
    {"InfinityLiteral", "[Infinity]", ""},
    {"SingleQuotes", "['a']", ""},
    {"UnquotedKey", "{a: 1}", ""},
    {"Comment", "[1] // no", ""},
    {"UnterminatedString", "[\"abc", ""},
    {"UnterminatedArray", "[1, 2", ""},
    {"RawControlCharacter", "[\"a\tb\"]", ""},
    {"UnknownEscape", R"(["\x41"])", ""},
    {"ShortUnicodeEscape", R"(["\u12"])", ""},
    {"LoneHighSurrogate", R"(["\ud83d"])", ""},
    {"LoneLowSurrogate", R"(["\ude00"])", ""},
    {"HighSurrogateThenLetter", R"(["\ud83dx"])", ""},
    {"InvalidUTF8Byte", "[\"\xFF\"]", ""},
    {"TruncatedUTF8", "[\"\xE3\x83\"]", ""},
    {"OverlongUTF8", "[\"\xC0\xAF\"]", ""},
    {"EncodedSurrogateUTF8", "[\"\xED\xA0\x80\"]", ""},
    {"BeyondUnicodeUTF8", "[\"\xF4\x90\x80\x80\"]", ""},
    {"InvalidUTF8OutsideString", "[1, \xC3\xA9]", ""},
    {"NulByte", QByteArray("[\"a\0b\"]", 7), ""},
};

INSTANTIATE_TEST_SUITE_P(Texts, JSONParserCases, testing::ValuesIn(parseCases),
                         [](const testing::TestParamInfo<JSONParseCase> &info) {
                             // Row names become part of the test names, so they must be unique and
                             // free of spaces and punctuation.
                             return std::string(info.param.name);
                         });

TEST(JSONParser, NumbersBeyondTheDoubleRangeAreClampedNotFatal) {
    // 1e400 lies above the largest double, about 1.8e308, and 1e-400 below the smallest one above
    // zero, about 4.9e-324.
    const JSONValue value = json("[1e400, -1e400, 1e-400, -1e-400, 123456789012345678901234567890e-10]");
    const JSONValue::Array &numbers = *value.arrayValue();
    ASSERT_EQ(numbers.size(), 5);
    EXPECT_EQ(*numbers[0].numberValue(), std::numeric_limits<double>::max());
    EXPECT_EQ(*numbers[1].numberValue(), -std::numeric_limits<double>::max());
    EXPECT_EQ(*numbers[2].numberValue(), 0.0);
    // 0.0 and -0.0 compare equal, so the sign bit is checked separately: an underflow to zero
    // keeps the sign of the text.
    EXPECT_FALSE(std::signbit(*numbers[2].numberValue()));
    EXPECT_TRUE(std::signbit(*numbers[3].numberValue()));
    // Thirty digits shifted by ten places give 12345678901234567890.123456789; doubles of this
    // size are 2048 apart, so the fraction does not change the result.
    EXPECT_EQ(*numbers[4].numberValue(), 12345678901234567890.0);
}

TEST(JSONParser, NestingIsLimited) {
    const int limit = JSONParser::maxDepth;
    const QByteArray atLimit = QByteArray(limit, '[') + QByteArray(limit, ']');
    EXPECT_NO_THROW(JSONParser::parse(atLimit));
    // The brackets are balanced here as well, so the extra level is the one reason left for
    // rejecting this text.
    const QByteArray beyond = QByteArray(limit + 1, '[') + QByteArray(limit + 1, ']');
    EXPECT_THROW(JSONParser::parse(beyond), DecodingError);
    // Far deeper than any stack would take, and unbalanced: rejected at the limit, not by running out of stack.
    EXPECT_THROW(JSONParser::parse(QByteArray(1'000'000, '[')), DecodingError);
    // Each object opens as the value of the member before it, which exercises deep nesting through
    // braces as well as brackets.
    QByteArray objects;
    for (int i = 0; i < 100'000; ++i)
        objects += "{\"a\":";
    EXPECT_THROW(JSONParser::parse(objects), DecodingError);
}

TEST(JSONParser, LargeStringIsReadWhole) {
    const qsizetype size = 16 * 1024 * 1024;
    QByteArray text = "[\"" + QByteArray(size, 'a') + "\xC3\xA9\\n\"]";
    const JSONValue value = JSONParser::parse(text);
    const QString &string = *value.arrayValue()->first().stringValue();
    // The two UTF-8 bytes of é become one UTF-16 unit and the two characters of the escape become
    // one newline, hence size + 2.
    ASSERT_EQ(string.size(), size + 2);
    EXPECT_EQ(string.right(3), QStringLiteral("a\u00e9\n"));
}

TEST(JSONParser, ErrorNamesTheOffset) {
    try {
        JSONParser::parse("{\"a\": tru}");
        // A parse that returned normally would otherwise let the test pass without checking
        // anything.
        FAIL() << "no error";
    } catch (const DecodingError &error) {
        EXPECT_EQ(error.errorCase(), DecodingError::Case::dataCorrupted);
        // Offsets count from zero: the brace is 0, the key with its quotes 1 to 3, the colon 4 and
        // the space 5. The error therefore points at the start of the bad literal, not at the
        // place where it breaks off.
        EXPECT_TRUE(error.text().contains(QStringLiteral("offset 6"))) << error.what();
    }
}

} // namespace
} // namespace vorla

namespace vorla {
namespace {

// U+FEFF is an ordinary character inside a text: a string, a key or a run after an escape that starts with it
// keeps it, and writing and reading again gives the same text.
TEST(JSONParser, KeepsUFEFFWhereverItStandsInAString) {
    const QString feff(QChar(0xFEFF));
    // The bytes EF BB BF count as a byte order mark at the very start of the text, where
    // ByteOrderMarkSkipped expects them to vanish; in these rows they stand after an opening quote
    // or an escape.
    const struct {
        const char *name;
        QByteArray input;
        QString key;
        QString value;
    } cases[] = {
        {"raw at the start of a value", "{\"k\":\"\xEF\xBB\xBFx\"}", "k", feff + "x"},
        {"raw as the whole value", "{\"k\":\"\xEF\xBB\xBF\"}", "k", feff},
        {"raw right after an escape", "{\"k\":\"\\n\xEF\xBB\xBF\"}", "k", "\n" + feff},
        {"escaped", "{\"k\":\"\\ufeff\"}", "k", feff},
        {"escaped and then raw", "{\"k\":\"\\ufeff\xEF\xBB\xBF\"}", "k", feff + feff},
        {"raw key", "{\"\xEF\xBB\xBF\":\"v\"}", feff, "v"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const JSONValue read = JSONParser::parse(c.input);
        // Stops the test before at() could throw for a key that lost its U+FEFF.
        ASSERT_TRUE(read.objectValue() && read.objectValue()->count(c.key));
        const QString *value = read.objectValue()->at(c.key).stringValue();
        ASSERT_TRUE(value);
        EXPECT_EQ(*value, c.value);
        EXPECT_EQ(JSONParser::parse(JSONWriter::write(read)), read);
    }
}

// If the leading U+FEFF were dropped, both keys would be empty, the later member would replace the
// earlier one and the size would be 1.
TEST(JSONParser, KeysThatDifferOnlyByALeadingUFEFFStayApart) {
    const JSONValue read = JSONParser::parse("{\"\xEF\xBB\xBF\":1,\"\":2}");
    ASSERT_TRUE(read.objectValue());
    EXPECT_EQ(read.objectValue()->size(), 2u);
    EXPECT_EQ(JSONParser::parse(JSONWriter::write(read)), read);
}

} // namespace
} // namespace vorla
