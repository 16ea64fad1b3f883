/*
 * Checks how whole icon documents, with their groups and layers, read from JSON and write back.
 * Reading has two levels of strictness: broken JSON or a wrong shape of groups and layers fails
 * the whole document, while an unreadable value under another key leaves its field empty and is
 * carried along raw. Writing merges the fields with those raw values and sorts the keys, so an
 * edit loses nothing the model doesn't understand. The tests follow that path from bytes to model
 * and back, covering extreme input, exact output and what happens when a field and a raw value
 * compete for one key.
 */
#include "IconFormat/IconDocument.h"
#include "IconFormat/IconFormatError.h"
#include "JSONTesting.h"
#include "Support/ModelPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorla {
namespace {

IconDocument document(const char *json) {
    return IconDocument::fromJsonData(QByteArray(json));
}

// The document written anew, compactly.
QByteArray rewritten(const IconDocument &document) {
    // Parsing the indented output again removes its layout, so comparisons made through here pin
    // keys and values but not whitespace.
    return test::compact(test::json(document.jsonData()));
}

TEST(IconDocument, EmptyObjectGainsOnlyGroups) {
    const IconDocument empty = document("{}");
    EXPECT_EQ(empty, IconDocument());
    // An empty list is written with a blank line between its brackets; the exact bytes are pinned
    // here and in UntitledText.
    EXPECT_EQ(empty.jsonData(), "{\n  \"groups\" : [\n\n  ]\n}");
}

TEST(IconDocument, UnreadableStructureFailsTheWholeDocument) {
    // Groups and layers must be lists of objects, so null, a text, a number or an object in their
    // place is fatal. The last two texts aren't valid JSON at all: one holds the byte FF, which
    // never occurs in UTF-8, the other a trailing comma.
    const char *texts[] = {
        "[]",
        "null",
        "",
        "{\"groups\": null}",
        "{\"groups\": \"x\"}",
        "{\"groups\": {}}",
        "{\"groups\": [5]}",
        "{\"groups\": [{\"layers\": null}]}",
        "{\"groups\": [{\"layers\": [1]}]}",
        "{\"groups\": [{\"layers\": {}}]}",
        "{\"fill\": \"\xFF\"}",
        "{\"a\": 1,}",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        try {
            document(text);
            ADD_FAILURE() << "read";
        } catch (const IconFormatError &error) {
            EXPECT_EQ(error.errorCase(), IconFormatError::Case::malformedDocument);
            EXPECT_FALSE(error.text().isEmpty());
        }
    }
}

TEST(IconDocument, HostileTextsGiveADocumentOrMalformedDocument) {
    // With 100,000 nested arrays, a parser that recursed without a depth limit could run out of
    // stack. The expected outcome is an ordinary exception.
    const QByteArray deep = "{\"x\": " + QByteArray(100'000, '[') + QByteArray(100'000, ']') + "}";
    EXPECT_THROW(IconDocument::fromJsonData(deep), IconFormatError);

    // Both numbers exceed what a double can hold, about 1.8e308. They are limited to the largest
    // finite value of their sign, which keeps the document writable, as infinity has no JSON form.
    const IconDocument huge = document(R"({"groups": [{"opacity": 1e400, "layers": []}], "k": -1e999})");
    EXPECT_EQ(huge.groups.first().opacity, Specializable<double>::plain(std::numeric_limits<double>::max()));
    EXPECT_EQ(huge.unknown.at(QStringLiteral("k")), JSONValue(-std::numeric_limits<double>::max()));

    // With a repeated key the last value wins, so the empty list gives way to the one with a
    // group.
    const IconDocument duplicate = document(R"({"groups": [], "groups": [{"name": "second"}]})");
    ASSERT_EQ(duplicate.groups.size(), 1);
    EXPECT_EQ(duplicate.groups.first().name, QStringLiteral("second"));

    // One name of 8 × 1024 × 1024 = 8,388,608 letters must arrive whole.
    const QByteArray longName = "{\"groups\": [{\"name\": \"" + QByteArray(8 * 1024 * 1024, 'n') + "\"}]}";
    EXPECT_EQ(IconDocument::fromJsonData(longName).groups.first().name->size(), 8 * 1024 * 1024);
}

TEST(IconDocument, RootKeysStayRawWhenUnreadable) {
    // Each value has the wrong type or form for its key: a fill, for example, accepts "none" as a
    // text but not "automatic".
    const IconDocument read = document(R"({"features": 5, "color-space-for-untagged-svg-colors": 3,
        "fill": "automatic", "supported-platforms": null, "name": {"b": 1, "a": [2]}})");
    EXPECT_FALSE(read.features);
    EXPECT_FALSE(read.untaggedSVGColorSpace);
    EXPECT_FALSE(read.fill);
    EXPECT_EQ(read.supportedPlatforms, JSONValue());
    // The raw values return unchanged in content, with keys sorted at each level, so a comes
    // before b inside name. The groups key is added although the source had none.
    EXPECT_EQ(rewritten(read), R"({"color-space-for-untagged-svg-colors":3,"features":5,"fill":"automatic",)"
                               R"("groups":[],"name":{"a":[2],"b":1},"supported-platforms":null})");
}

TEST(IconDocument, RootKeysThatRead) {
    const IconDocument read = document(R"({"features": ["refractivity"], "color-space-for-untagged-svg-colors":
        "display-p3", "fill": {"solid": "srgb:1,0,0,1"}, "supported-platforms": {"squares": ["macOS"]}})");
    EXPECT_EQ(read.features, QList<QString>{QStringLiteral("refractivity")});
    EXPECT_EQ(read.untaggedSVGColorSpace, ColorSpace(ColorSpace::Kind::displayP3));
    EXPECT_EQ(read.fill,
              Specializable<Fill>::plain(Fill::solid(IconColor::fromParsing(QStringLiteral("srgb:1,0,0,1")))));
    // Keys that the model has read must not also be listed as unknown, or one key would have two
    // competing sources when writing.
    EXPECT_TRUE(read.unknown.empty());
}

TEST(IconDocument, UntitledText) {
    // Compared byte for byte, so indentation, the space before each colon, key order and the five
    // decimals of the colour are all part of the expectation.
    const QByteArray expected = "{\n"
                                "  \"color-space-for-untagged-svg-colors\" : \"display-p3\",\n"
                                "  \"fill\" : {\n"
                                "    \"automatic-gradient\" : \"extended-srgb:0.00000,0.53333,1.00000,1.00000\"\n"
                                "  },\n"
                                "  \"groups\" : [\n"
                                "\n"
                                "  ],\n"
                                "  \"supported-platforms\" : {\n"
                                "    \"circles\" : [\n"
                                "      \"watchOS\"\n"
                                "    ],\n"
                                "    \"squares\" : \"shared\"\n"
                                "  }\n"
                                "}";
    EXPECT_EQ(IconDocument::untitled().jsonData(), expected);
    // A blank document differs from an untitled one: it sets no colour space for untagged SVG
    // colours.
    EXPECT_FALSE(IconDocument::blank().untaggedSVGColorSpace);
    EXPECT_EQ(IconDocument::fromJsonData(expected), IconDocument::untitled());
}

TEST(IconDocument, NotANumberCannotBeWritten) {
    IconDocument withNaN = IconDocument::blank();
    IconGroup group;
    // The model accepts NaN without complaint; the error appears only when jsonData has to write
    // it.
    group.opacity = Specializable<double>::plain(std::nan(""));
    withNaN.groups.append(group);
    try {
        withNaN.jsonData();
        FAIL() << "written";
    } catch (const IconFormatError &error) {
        EXPECT_EQ(error.errorCase(), IconFormatError::Case::unencodableDocument);
    }
}

TEST(IconDocument, ChangedDocumentReadsBackEqual) {
    // Starts with two things the model can't use, the unknown layer key x and a text as opacity,
    // so the round trip must carry raw values alongside the edits.
    IconDocument read = document(R"({"groups": [{"layers": [{"image-name": "a.svg", "x": 1}], "opacity": "x"}]})");
    // A specialised value is written under "opacity-specializations", so it doesn't displace the
    // raw text stored under "opacity".
    read.groups.first().opacity = Specializable<double>::specialized({{Appearance::Kind::dark, 0.25, {}}});
    read.groups.first().layers.first().fill = Specializable<Fill>::plain(Fill::noFill());
    read.fill =
        Specializable<Fill>::plain(Fill::solid(IconColor::fromSpace(ColorSpace::Kind::sRGB, {0.1, 0.2, 0.3, 1})));
    const QByteArray bytes = read.jsonData();
    EXPECT_EQ(bytes, read.jsonData()) << "the same value gives the same bytes";
    const IconDocument again = IconDocument::fromJsonData(bytes);
    EXPECT_EQ(again, read);
    // Equal documents must hash equally for the same seed, even though one was edited in memory
    // and the other read from bytes.
    EXPECT_EQ(qHash(again, 9), qHash(read, 9));
}

// A text that starts with U+FEFF, raw or escaped, keeps it: reading, writing and reading again changes nothing.
TEST(IconDocument, TextsStartingWithUFEFFSurviveTheRoundTrip) {
    // U+FEFF doubles as the byte order mark, which text decoders often strip from the start of a
    // string. Here it is content and has to stay.
    const QString feff(QChar(0xFEFF));
    const struct {
        const char *name;
        QByteArray json;
    } cases[] = {
        {"raw layer name", "{\"groups\":[{\"layers\":[{\"name\":\"\xEF\xBB\xBF\"}]}]}"},
        {"escaped layer name", "{\"groups\":[{\"layers\":[{\"name\":\"\\ufeffLayer\"}]}]}"},
        {"raw unknown value", "{\"groups\":[{\"layers\":[{\"idiom\":\"\xEF\xBB\xBF\"}]}]}"},
        {"raw key beside the empty key", "{\"groups\":[{\"layers\":[{\"\xEF\xBB\xBF\":1,\"\":2}]}]}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const IconDocument read = IconDocument::fromJsonData(c.json);
        const QByteArray written = read.jsonData();
        // EF BB BF is the UTF-8 form of U+FEFF, so the escaped input is expected to come out raw.
        // In the last case a stripped mark would turn the key into the empty key beside it, and
        // one of the two values would be lost.
        EXPECT_TRUE(written.contains("\xEF\xBB\xBF")) << written.toStdString();
        const IconDocument again = IconDocument::fromJsonData(written);
        EXPECT_EQ(again, read);
        EXPECT_EQ(again.jsonData(), written);
    }
    // Index 1 is the row with the escaped layer name, so moving rows in the table breaks this
    // line.
    EXPECT_EQ(IconDocument::fromJsonData(cases[1].json).groups.first().layers.first().name, feff + "Layer");
}

TEST(IconGroup, EmptyGroupAndRawKeys) {
    struct Case {
        const char *name;
        const char *group;
        const char *written;
    };
    // A group always writes its layers key, while an empty layer stays empty. The other rows show
    // that a value the model can't read, a key it doesn't know and a plain key beside a
    // specialised list are all written back with their content intact.
    const Case cases[] = {
        {"Empty", "{}", R"({"layers":[]})"},
        {"NameNotText", R"({"name": 5})", R"({"layers":[],"name":5})"},
        {"LayerGlassText", R"({"layers": [{"glass": "yes"}]})", R"({"layers":[{"glass":"yes"}]})"},
        {"VendorKey", R"({"layers": [{"vendor-extra": {"b": [1, {"z": null}], "a": "x"}}], "mask": true})",
         R"({"layers":[{"vendor-extra":{"a":"x","b":[1,{"z":null}]}}],"mask":true})"},
        {"EmptyLayer", R"({"layers": [{}]})", R"({"layers":[{}]})"},
        {"PlainImageNameBesideList",
         R"({"layers": [{"image-name": "a.svg", "image-name-specializations": [{"appearance": "dark", "value": "b.svg"}]}]})",
         R"({"layers":[{"image-name":"a.svg","image-name-specializations":[{"appearance":"dark","value":"b.svg"}]}]})"},
        {"SpecularInsideText", R"({"specular": "Inside"})", R"({"layers":[],"specular":"Inside"})"},
        {"SpecularNumber", R"({"specular": 1})", R"({"layers":[],"specular":1})"},
        {"BlurMaterialNull", R"({"blur-material": null})", R"({"blur-material":null,"layers":[]})"},
        {"BlurMaterialText", R"({"blur-material": "0.5"})", R"({"blur-material":"0.5","layers":[]})"},
        {"ShadowWithColour", R"({"shadow": {"kind": "neutral", "opacity": 0.5, "color": "x"}})",
         R"({"layers":[],"shadow":{"color":"x","kind":"neutral","opacity":0.5}})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const IconGroup group = IconGroup::fromJSON(test::json(c.group));
        EXPECT_EQ(test::compact(group.toJSON()), QByteArray(c.written));
    }
}

TEST(IconGroup, WhatTheModelReads) {
    const IconGroup group = IconGroup::fromJSON(test::json(R"({"name": 5, "blur-material": null, "specular": "Inside",
        "layers": [{"glass": "yes", "image-name": "a.svg", "image-name-specializations": [{"appearance": "dark",
        "value": "b.svg"}]}], "opacity": "x"})"));
    EXPECT_FALSE(group.name);
    // Null is a real value for this key, meaning off, and must not be confused with an absent or
    // unreadable one.
    EXPECT_EQ(group.blurMaterial, Specializable<BlurMaterial>::plain(BlurMaterial::off()));
    // An unknown text still reads, as kind other, whereas the text given for opacity leaves that
    // field empty.
    EXPECT_EQ(group.specular, Specializable<Specular>::plain(Specular::other(QStringLiteral("Inside"))));
    EXPECT_FALSE(group.opacity);
    const IconLayer &layer = group.layers.first();
    EXPECT_FALSE(layer.glass);
    ASSERT_TRUE(layer.imageName);
    // When both forms are present the list is the one read. Dark finds "b.svg", and light finds
    // nothing instead of falling back to "a.svg".
    EXPECT_EQ(layer.imageName->value(Appearance::Kind::dark), AssetName("b.svg"));
    EXPECT_EQ(layer.imageName->value(Appearance::Kind::light), std::nullopt) << "the plain key is not read";
}

TEST(IconGroup, ModelValueReplacesRawValueOfTheSameKey) {
    // The text can't be read as a number, so the field is empty and "broken" is held as a raw
    // value.
    IconGroup group = IconGroup::fromJSON(test::json(R"({"opacity": "broken"})"));
    group.opacity = Specializable<double>::plain(0.5);
    EXPECT_EQ(test::compact(group.toJSON()), R"({"layers":[],"opacity":0.5})");
    // The field now writes to "opacity-specializations", which leaves "opacity" free, and the raw
    // text shows up there again. The plain value had only hidden it during writing, not erased it.
    // An entry without an appearance writes just its value.
    group.opacity = Specializable<double>::specialized({{std::nullopt, 0.5, {}}});
    EXPECT_EQ(test::compact(group.toJSON()),
              R"({"layers":[],"opacity":"broken","opacity-specializations":[{"value":0.5}]})");
}

} // namespace
} // namespace vorla
