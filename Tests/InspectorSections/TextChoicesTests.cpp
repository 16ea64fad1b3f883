/*
 * Checks how a list of titles is matched to the values of a type, in both directions: index finds
 * a value's row and at gives the value of a row. Rows follow the order of the type's cases, and an
 * unknown shown value takes row 0 and moves the others down by one.
 */
#include "App/InspectorSections/TextChoices.h"
#include "IconFormat/BlendMode.h"
#include "IconFormat/Lighting.h"
#include "IconFormat/Shadow.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

// Matched to BlendMode's cases by position alone, so the order matters.
const QStringList blendTitles = {"Normal",  "Multiply",   "Screen",     "Overlay",     "Darken",
                                 "Lighten", "Soft Light", "Hard Light", "Plus Darker", "Plus Lighter"};

TEST(TextChoices, NamedValuesAreListedInCaseOrder) {
    const TextChoices<BlendMode> choices(BlendMode(BlendMode::Kind::softLight), blendTitles);
    EXPECT_EQ(choices.titles(), blendTitles);
    EXPECT_EQ(choices.index(BlendMode(BlendMode::Kind::softLight)), 6);
    // Unknown and not the shown value, so it has no row.
    EXPECT_EQ(choices.index(BlendMode(QStringLiteral("color-burn"))), std::nullopt);
    EXPECT_EQ(choices.at(1), BlendMode(BlendMode::Kind::multiply));
    // One past the ten titles, whose last row is 9.
    EXPECT_EQ(choices.at(10), std::nullopt);
    EXPECT_EQ(choices.at(-1), std::nullopt);
}

// A value this app does not know stays listed, first and by its own text, until it is replaced.
TEST(TextChoices, AnUnknownShownValueIsListedFirstByItsOwnText) {
    const BlendMode burn(QStringLiteral("color-burn"));
    const TextChoices<BlendMode> blend(burn, blendTitles);
    EXPECT_EQ(blend.titles(), QStringList{"color-burn"} + blendTitles);
    EXPECT_EQ(blend.index(burn), 0);
    EXPECT_EQ(blend.at(2), BlendMode(BlendMode::Kind::multiply));

    const TextChoices<ShadowKind> shadow(ShadowKind(QStringLiteral("rim")), {"Neutral", "Chromatic", "Off"});
    EXPECT_EQ(shadow.titles(), (QStringList{"rim", "Neutral", "Chromatic", "Off"}));
    // "rim" holds row 0, so row 2 is case 2 - 1 = 1, titled "Chromatic".
    EXPECT_EQ(shadow.at(2), ShadowKind(ShadowKind::Kind::layerColor));

    // With no shown value, nothing is put in front.
    const TextChoices<Lighting> unshown(std::nullopt, {"Individual", "Combined"});
    EXPECT_EQ(unshown.titles(), (QStringList{"Individual", "Combined"}));
}

} // namespace
} // namespace vorla
