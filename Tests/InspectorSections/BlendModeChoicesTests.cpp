/*
 * Checks the list behind the blend mode pop-up: ten named modes in a fixed order, plus the current
 * mode in front when it has no name there. Titles, modes and indices must shift together, since an
 * index chosen in the menu is turned back into a mode.
 */
#include "App/InspectorSections/BlendModeChoices.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

const QStringList named = {"Normal",  "Multiply",   "Screen",     "Overlay",     "Darken",
                           "Lighten", "Soft Light", "Hard Light", "Plus Darker", "Plus Lighter"};

TEST(BlendModeChoices, NamedModesListTheTenInMenuOrder) {
    const BlendModeChoices choices(BlendMode(BlendMode::Kind::softLight));
    EXPECT_EQ(choices.titles(), named);
    EXPECT_EQ(choices.index(BlendMode(BlendMode::Kind::softLight)), 6);
    EXPECT_EQ(choices.index(BlendMode(QStringLiteral("color-burn"))), std::nullopt);
}

TEST(BlendModeChoices, AnUnknownModeIsListedFirstByItsOwnText) {
    const BlendMode unknown(QStringLiteral("color-burn"));
    const BlendModeChoices choices(unknown);
    EXPECT_EQ(choices.titles(), QStringList{"color-burn"} + named);
    EXPECT_EQ(choices.index(unknown), 0);
    // The unknown mode takes index 0 and moves the named ones down by one, so Multiply sits at 2
    // instead of 1.
    EXPECT_EQ(choices.modes().at(2), BlendMode(BlendMode::Kind::multiply));
}

} // namespace
} // namespace vorla
