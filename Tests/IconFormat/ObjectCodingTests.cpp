/*
 * Checks how a JSON object is read key by key and put together again. ObjectReader drops a key
 * from its unknown ones when a read of it succeeds, so unknownKeys and requireNoUnknownKeys mean
 * something only after the reads are done. ObjectWriter works the other way round: typed members
 * are encoded first, finish then adds raw members, and result gives the whole object.
 */
#include "IconFormat/ObjectReader.h"
#include "IconFormat/ObjectWriter.h"
#include "JSONTesting.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

using test::compact;
using test::json;

TEST(ObjectReader, LenientReadsKeepWhatTheyCannotRead) {
    ObjectReader reader(json(R"({"flag": null, "count": "5", "name": "n", "raw": null, "extra": {"b": [1], "a": 2}})"));
    EXPECT_EQ(reader.decode<bool>(QStringLiteral("flag")), std::nullopt);
    EXPECT_EQ(reader.decode<double>(QStringLiteral("count")), std::nullopt);
    EXPECT_EQ(reader.decode<QString>(QStringLiteral("name")), QStringLiteral("n"));
    // Null is a proper JSONValue, so this read succeeds and uses up the key, unlike the null read
    // as bool above.
    EXPECT_EQ(reader.decode<JSONValue>(QStringLiteral("raw")), JSONValue());
    EXPECT_EQ(reader.decode<double>(QStringLiteral("absent")), std::nullopt);
    // Holds the two keys whose reads failed and the one never asked for; "absent" does not appear,
    // because it was not in the object.
    EXPECT_EQ(compact(JSONValue(reader.unknownKeys())), R"({"count":"5","extra":{"a":2,"b":[1]},"flag":null})");
}

TEST(ObjectReader, EmptyObjectHasNoUnknownKeys) {
    ObjectReader reader(json("{}"));
    EXPECT_TRUE(reader.unknownKeys().empty());
    EXPECT_NO_THROW(reader.requireNoUnknownKeys());
}

TEST(ObjectReader, RequiredAndStrictReadsFail) {
    ObjectReader reader(json(R"({"list": null, "number": 1})"));
    EXPECT_EQ(reader.decodeStrict<QList<double>>(QStringLiteral("absent")), std::nullopt);
    // A strict read differs from a lenient one here: an absent key still gives nothing, but a
    // value that is present and unreadable throws.
    EXPECT_THROW(reader.decodeStrict<QList<double>>(QStringLiteral("list")), DecodingError);
    EXPECT_THROW(reader.decodeRequired<double>(QStringLiteral("absent")), DecodingError);
    EXPECT_THROW(reader.decodeRequired<bool>(QStringLiteral("number")), DecodingError);
    // The failed read as bool must leave the key readable, so a second read with the right type
    // still succeeds.
    EXPECT_EQ(reader.decodeRequired<double>(QStringLiteral("number")), 1.0);
    EXPECT_EQ(compact(JSONValue(reader.unknownKeys())), R"({"list":null})");
}

TEST(ObjectReader, UnknownKeyIsNamed) {
    ObjectReader reader(json(R"({"x": 1, "color": "red"})"));
    reader.decodeRequired<double>(QStringLiteral("x"));
    try {
        reader.requireNoUnknownKeys();
        FAIL() << "no error";
    } catch (const DecodingError &error) {
        EXPECT_EQ(error.errorCase(), DecodingError::Case::dataCorrupted);
        EXPECT_EQ(error.text(), QStringLiteral("Unexpected key color"));
    }
}

TEST(ObjectReader, NonObjectIsATypeMismatch) {
    for (const char *text : {"[]", "null", "\"{}\"", "1"}) {
        SCOPED_TRACE(text);
        // The constructor itself throws, before a key is read.
        EXPECT_THROW(ObjectReader{json(text)}, DecodingError);
    }
}

TEST(ObjectWriter, ModelKeysWinOverRawOnes) {
    ObjectWriter writer;
    writer.encode(2.0, QStringLiteral("opacity"));
    // An empty optional writes no member at all, not a null.
    writer.encode(std::optional<QString>(), QStringLiteral("name"));
    // The raw opacity is dropped because the model has already written that key; vendor is new and
    // gets added.
    writer.finish(*json(R"({"opacity": "broken", "vendor": {"z": 1, "a": 0}})").objectValue());
    EXPECT_EQ(compact(writer.result()), R"({"opacity":2,"vendor":{"a":0,"z":1}})");
}

} // namespace
} // namespace vorla
