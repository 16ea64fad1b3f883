/*
 * Exercises withoutSharedValue, which takes the default and light values out of a fill while the
 * other appearances go on showing what they did. The entries helper builds both the input and the
 * expected fill from short texts, so a table row reads as before and after. A row expecting
 * nullopt means that nothing of the fill remains.
 */
#include "ContentEditingFixtures.h"
#include "Editor/Operations/PaintEditing.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace vorla {
namespace {

// Fill entries in a short notation: "red", "light:blue", "dark*:green" (the star marks unknown keys).
Specializable<Fill> entries(const QStringList &texts) {
    const std::map<QString, IconColor> colours = {{QStringLiteral("red"), test::srgbColor(1, 0, 0)},
                                                  {QStringLiteral("green"), test::srgbColor(0, 1, 0)},
                                                  {QStringLiteral("blue"), test::srgbColor(0, 0, 1)}};
    QList<Specialization<Fill>> list;
    for (const QString &text : texts) {
        const QStringList parts = text.split(u':');
        // The last part is the colour, so "red" and "light:blue" both work. A colour missing from
        // the map makes at() throw, so a mistyped row cannot pass unnoticed.
        Specialization<Fill> entry{std::nullopt, Fill::solid(colours.at(parts.back())), {}};
        if (parts.size() == 2) {
            QString appearance = parts.front();
            // The star is cut off before the test for an empty name, so "*:red" ends as a default
            // entry with an unknown key and no appearance.
            if (appearance.endsWith(u'*')) {
                appearance.chop(1);
                entry.unknown.emplace(QStringLiteral("vendor"), JSONValue(true));
            }
            if (!appearance.isEmpty())
                entry.appearance = Appearance(appearance);
        }
        list.append(entry);
    }
    return Specializable<Fill>::specialized(list);
}

TEST(WithoutSharedValue, RemovesDefaultAndLightKeepingWhatOthersShowed) {
    struct Case {
        const char *name;
        QStringList fill;
        std::optional<QStringList> expected;
    };
    // In the first row dark and tinted showed red through the default, so each gets its own red
    // entry once default and light are gone. Where light is absent or equal to the default no
    // copies are written: "red" with "dark:green" leaves only dark:green.
    const Case cases[] = {
        {"lightDiffersFromDefault", {"red", "light:blue"}, QStringList{"dark:red", "tinted:red"}},
        {"lightEqualsDefault", {"red", "light:red"}, std::nullopt},
        {"darkKept", {"red", "light:blue", "dark:green"}, QStringList{"dark:green", "tinted:red"}},
        {"onlyDefault", {"red"}, std::nullopt},
        {"onlyLight", {"light:blue"}, std::nullopt},
        {"onlyDarkStays", {"dark:green"}, QStringList{"dark:green"}},
        {"defaultAndDarkNoLight", {"red", "dark:green"}, QStringList{"dark:green"}},
        {"unknownKeysNeverDropped",
         {"*:red", "light*:blue", "dark:green"},
         QStringList{"*:red", "light*:blue", "dark:green"}},
        // The default and light values that count are the first ones without unknown keys.
        {"defaultAfterAnUnknownOne", {"*:blue", "red", "light:blue"}, QStringList{"*:blue", "dark:red", "tinted:red"}},
        // A kept dark entry with unknown keys still counts as dark's own value.
        {"darkWithUnknownKeys", {"red", "light:blue", "dark*:green"}, QStringList{"dark*:green", "tinted:red"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Specializable<Fill>> expected =
            c.expected ? std::optional(entries(*c.expected)) : std::nullopt;
        EXPECT_EQ(withoutSharedValue(entries(c.fill)), expected);
    }
}

TEST(WithoutSharedValue, PlainOrAbsentFillGoesWhole) {
    EXPECT_EQ(withoutSharedValue(std::nullopt), std::nullopt);
    EXPECT_EQ(withoutSharedValue(Specializable<Fill>::plain(Fill::solid(IconColor::white()))), std::nullopt);
    // An empty list of specializations also comes back as nullopt, not as an empty list.
    EXPECT_EQ(withoutSharedValue(Specializable<Fill>::specialized({})), std::nullopt);
}

} // namespace
} // namespace vorla
