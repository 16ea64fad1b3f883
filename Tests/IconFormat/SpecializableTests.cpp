/*
 * Checks that a property stored either as one plain value or as a list of per-appearance entries
 * is read, resolved, compared and written back without loss. Most tests pass a JSON object through
 * readProperty, which returns the decoded property together with the keys the reader left
 * undecoded. They then check the resolved values or the leftovers, and hand both parts to written,
 * whose output must match the input unless the test changed the property in between. The equality
 * test builds its values directly and does no reading of a property.
 */
#include "IconFormat/Specializable.h"
#include "JSONTesting.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

// A property read from an open object, with what the object keeps raw.
template <typename T> struct ReadProperty {
    // Empty when neither form of the key could be decoded; the keys concerned then remain in
    // `unknown`.
    std::optional<Specializable<T>> property;
    JSONValue::Object unknown;
};

// Decoding comes before unknownKeys() because what counts as unknown depends on what was decoded:
// a list that was understood is absent from the leftovers, a broken one is still there.
template <typename T> ReadProperty<T> readProperty(const char *objectJSON, const QString &key) {
    ObjectReader reader(test::json(objectJSON));
    auto property = reader.decodeSpecializable<T>(key);
    return {property, reader.unknownKeys()};
}

// The property is encoded first and the raw keys are merged by finish(). A raw key that the
// property has already written is dropped, so {"opacity":"x"} with a plain 0.5 set comes out as
// {"opacity":0.5}.
template <typename T> QByteArray written(const ReadProperty<T> &read, const QString &key) {
    ObjectWriter writer;
    writer.encodeSpecializable(read.property, key);
    writer.finish(read.unknown);
    return test::compact(writer.result());
}

struct ResolutionCase {
    const char *name;
    const char *object;
    // Expected result per appearance, where nullopt means that no entry applies and there is no
    // default; `other` is the result for the appearance "vision".
    std::optional<double> light, dark, tinted, other;
};

TEST(Specializable, ValueForAppearance) {
    const ResolutionCase cases[] = {
        {"Plain", R"({"opacity": 0.5})", 0.5, 0.5, 0.5, 0.5},
        {"DefaultThenDark", R"({"opacity-specializations": [{"value": 0.5}, {"appearance": "dark", "value": 0.2}]})",
         0.5, 0.2, 0.5, 0.5},
        {"OnlyDark", R"({"opacity-specializations": [{"appearance": "dark", "value": 0.2}]})", std::nullopt, 0.2,
         std::nullopt, std::nullopt},
        {"FirstEntryForDarkWins",
         R"({"opacity-specializations": [{"appearance": "dark", "value": 0.1}, {"appearance": "dark", "value": 0.9}]})",
         std::nullopt, 0.1, std::nullopt, std::nullopt},
        {"ExactEntryBeforeEarlierDefault",
         R"({"opacity-specializations": [{"value": 1}, {"appearance": "tinted", "value": 0.3}]})", 1, 1, 0.3, 1},
        {"LightIsNotUsedForDark", R"({"opacity-specializations": [{"appearance": "light", "value": 0.7}]})", 0.7,
         std::nullopt, std::nullopt, std::nullopt},
        {"OtherAppearanceMatchesOnlyItsText",
         R"({"opacity-specializations": [{"appearance": "vision", "value": 0.4}]})", std::nullopt, std::nullopt,
         std::nullopt, 0.4},
        {"NonStringAppearanceActsAsDefault", R"({"opacity-specializations": [{"appearance": 3, "value": 0.6}]})", 0.6,
         0.6, 0.6, 0.6},
        {"IdiomEntryActsAsDefault", R"({"opacity-specializations": [{"idiom": "square", "value": 0.8}]})", 0.8, 0.8,
         0.8, 0.8},
        {"EmptyList", R"({"opacity-specializations": []})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"BrokenListFallsBackToPlain", R"({"opacity": 0.25, "opacity-specializations": [{"appearance": "dark"}]})",
         0.25, 0.25, 0.25, 0.25},
    };
    for (const ResolutionCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readProperty<double>(c.object, QStringLiteral("opacity"));
        // An empty list still counts as a property, though it resolves to nothing, so presence is
        // checked apart from the values. It also guards the dereferences below.
        ASSERT_TRUE(read.property);
        EXPECT_EQ(read.property->value(Appearance::Kind::light), c.light);
        EXPECT_EQ(read.property->value(Appearance::Kind::dark), c.dark);
        EXPECT_EQ(read.property->value(Appearance::Kind::tinted), c.tinted);
        EXPECT_EQ(read.property->value(Appearance(QStringLiteral("vision"))), c.other);
        // Both sides are compacted, so spacing in the case's text does not matter. For
        // BrokenListFallsBackToPlain this shows that the undecodable list survives beside the
        // plain 0.25.
        EXPECT_EQ(written(read, QStringLiteral("opacity")), test::compact(test::json(c.object)))
            << "written back as read";
    }
}

struct KeepCase {
    const char *name;
    const char *object;
    bool hasProperty;
    const char *unknown; // compact
};

// When both keys are present only one is decoded and the other must stay raw. A good list leaves
// {"hidden":true} behind; a list with an entry lacking its value is left raw as a whole, and the
// plain value is used.
TEST(Specializable, WhatStaysRaw) {
    const KeepCase cases[] = {
        {"ListWinsOverPlain", R"({"hidden": true, "hidden-specializations": [{"appearance": "dark", "value": false}]})",
         true, R"({"hidden":true})"},
        {"EntryWithoutValueMakesListRaw", R"({"hidden": true, "hidden-specializations": [{"appearance": "dark"}]})",
         true, R"({"hidden-specializations":[{"appearance":"dark"}]})"},
        {"ListAsObject", R"({"hidden-specializations": {"value": true}})", false,
         R"({"hidden-specializations":{"value":true}})"},
        {"NullPlain", R"({"hidden": null})", false, R"({"hidden":null})"},
        {"Absent", R"({})", false, "{}"},
    };
    for (const KeepCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readProperty<bool>(c.object, QStringLiteral("hidden"));
        EXPECT_EQ(read.property.has_value(), c.hasProperty);
        EXPECT_EQ(test::compact(JSONValue(read.unknown)), QByteArray(c.unknown));
        EXPECT_EQ(written(read, QStringLiteral("hidden")), test::compact(test::json(c.object)));
    }
}

TEST(Specializable, EntryKeepsItsOwnUnknownKeys) {
    const auto read = readProperty<double>(R"({"opacity-specializations": [{"appearance": 3, "idiom": "square",
                                               "value": 1}]})",
                                           QStringLiteral("opacity"));
    const Specialization<double> &entry = read.property->specializations()->first();
    // The appearance 3 is not text, so the entry acts as a default, yet the number must survive in
    // the entry's own leftovers to be written again.
    EXPECT_FALSE(entry.appearance);
    EXPECT_EQ(test::compact(JSONValue(entry.unknown)), R"({"appearance":3,"idiom":"square"})");
}

TEST(Specializable, ChangingTheFormDropsTheOtherKeyOnlyWhenModelWritesIt) {
    auto read = readProperty<bool>(R"({"hidden": true, "hidden-specializations": [{"value": false}]})",
                                   QStringLiteral("hidden"));
    // The list was decoded, so it is not among the leftovers, which hold only {"hidden":true}.
    // Writing the plain form replaces that key, and nothing brings the list back.
    read.property = Specializable<bool>::plain(false);
    EXPECT_EQ(written(read, QStringLiteral("hidden")), R"({"hidden":false})") << "old list is not kept";

    auto broken = readProperty<double>(R"({"opacity": "x"})", QStringLiteral("opacity"));
    // Here "x" could not be decoded and stays raw. The list form writes only the
    // "-specializations" key, so there is no clash and "x" is kept.
    broken.property = Specializable<double>::specialized({{Appearance::Kind::dark, 0.5, {}}});
    EXPECT_EQ(written(broken, QStringLiteral("opacity")),
              R"({"opacity":"x","opacity-specializations":[{"appearance":"dark","value":0.5}]})");
    broken.property = Specializable<double>::plain(0.5);
    EXPECT_EQ(written(broken, QStringLiteral("opacity")), R"({"opacity":0.5})") << "the model's value wins";
}

TEST(Specializable, Equality) {
    using S = Specializable<double>;
    const S plain = S::plain(1);
    // Resolves to 1 for every appearance just as the plain value does, but must compare unequal
    // because the two are written under different keys.
    const S listOfOne = S::specialized({{std::nullopt, 1, {}}});
    EXPECT_NE(plain, listOfOne);
    EXPECT_EQ(listOfOne, S::specialized({{std::nullopt, 1, {}}}));
    // Equal values must hash alike under the same seed, or lookups in hashed containers would miss
    // them.
    EXPECT_EQ(qHash(listOfOne, 4), qHash(S::specialized({{std::nullopt, 1, {}}}), 4));
    EXPECT_NE(listOfOne, S::specialized({{Appearance::Kind::light, 1, {}}}));
    // An entry's unknown keys take part in equality, so a difference in data that is merely
    // carried along still counts as a change.
    EXPECT_NE(listOfOne, S::specialized({{std::nullopt, 1, *test::json(R"({"idiom": "x"})").objectValue()}}));
    EXPECT_EQ(S::specialized({{Appearance(QStringLiteral("dark")), 1, {}}}),
              S::specialized({{Appearance::Kind::dark, 1, {}}}));
    EXPECT_NE(S::specialized({}), S::specialized({{std::nullopt, 1, {}}}));
}

} // namespace
} // namespace vorla
