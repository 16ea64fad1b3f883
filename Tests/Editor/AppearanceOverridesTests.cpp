/*
 * Checks the functions that set, reset, collapse and query per-appearance numbers, and the summary
 * an AppearanceOverrides gives for one edited appearance. Most tests run a table whose inputs are
 * written in the short notation: the text is parsed, the function under test runs on the result,
 * and any resulting property is turned back into text for a string comparison. Rows share no
 * state, and SCOPED_TRACE names the row that failed. The text shows an unknown key only as a star,
 * so these comparisons prove that such a key survived but not what it held.
 */
#include "AppearanceNotation.h"
#include "Editor/AppearanceOverrides.h"
#include "Editor/SpecializableEditing.h"
#include "IconFormat/JSONTesting.h"
#include "Support/Appearances.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

using vorla::test::dark;
using vorla::test::light;
using vorla::test::tinted;

// Dereferences the parsed optional unchecked, so the notation must not be "absent"; a row that
// needs an absent property has to call test::numbers itself.
Specializable<double> property(const char *notation) {
    return *test::numbers(QString::fromUtf8(notation));
}

struct SettingCase {
    const char *before;
    const char *appearance;
    double value;
    const char *after;
};

// Light writes to the default entry unless the list has a light entry of its own, and the result
// is collapsed afterwards. Setting light to 0.5 in "[(1), (dark 0.5)]" first makes the default
// 0.5; the dark entry then repeats it and is dropped, leaving "plain(0.5)". Any other appearance
// changes its own entry or appends one at the end.
TEST(SpecializableEditing, SettingOneAppearance) {
    const SettingCase cases[] = {
        {"plain(1)", "dark", 0.5, "[(1), (dark 0.5)]"},
        {"plain(1)", "dark", 1, "plain(1)"},
        {"plain(1)", "light", 0.5, "plain(0.5)"},
        {"plain(1)", "light", 1, "plain(1)"},
        {"plain(1)", "vision", 0.2, "[(1), (vision 0.2)]"},
        {"[(1), (dark 0.5)]", "light", 0.5, "plain(0.5)"},
        {"[(1), (dark 0.5)]", "dark", 0.7, "[(1), (dark 0.7)]"},
        {"[(1), (dark 0.5)]", "dark", 1, "plain(1)"},
        {"[(dark 0.5)]", "light", 0.7, "[(0.7), (dark 0.5)]"},
        {"[(dark 0.5)]", "dark", 0.2, "[(dark 0.2)]"},
        {"[(1), (light 0.3)]", "light", 0.6, "[(1), (light 0.6)]"},
        {"[(1), (light 0.3)]", "light", 1, "plain(1)"},
        {"[(1), (dark 0.5)]", "tinted", 0.2, "[(1), (dark 0.5), (tinted 0.2)]"},
        // An entry another tool wrote (with unknown keys) is never the target and keeps deciding for dark.
        {"[(1), (dark* 0.5)]", "dark", 0.3, "[(1), (dark* 0.5), (dark 0.3)]"},
        {"[(dark* 0.5)]", "dark", 0.3, "[(dark* 0.5), (dark 0.3)]"},
        // A default entry with unknown keys is not the default entry: light gets a new one at the front.
        {"[(* 1), (dark 0.5)]", "light", 0.4, "[(0.4), (* 1), (dark 0.5)]"},
        // The first own entry takes the value; a later duplicate equal to the default then collapses away.
        {"[(1), (dark 0.5), (dark 0.6)]", "dark", 1, "[(1), (dark 0.6)]"},
        {"[]", "dark", 0.5, "[(dark 0.5)]"},
        {"[]", "light", 0.5, "plain(0.5)"},
    };
    for (const SettingCase &c : cases) {
        SCOPED_TRACE(std::string(c.before) + " set to " + std::to_string(c.value) + " in " + c.appearance);
        const Appearance appearance{QString::fromUtf8(c.appearance)};
        EXPECT_EQ(test::describe(setting(property(c.before), c.value, appearance)), QString::fromUtf8(c.after));
    }
}

// The last argument stands in for the missing property: absent with 1.0 behaves like "plain(1)",
// so dark 0.5 adds an entry while dark 1.0 merely repeats the default and collapses.
TEST(SpecializableEditing, SettingAnAbsentPropertyStartsFromTheDefault) {
    const std::optional<Specializable<double>> absent;
    EXPECT_EQ(test::describe(setting(absent, 0.5, dark, 1.0)), "[(1), (dark 0.5)]");
    EXPECT_EQ(test::describe(setting(absent, 1.0, dark, 1.0)), "plain(1)");
    EXPECT_EQ(test::describe(setting(absent, 0.5, light, 1.0)), "plain(0.5)");
    // A present property wins over the fallback: the default entry stays 0.3 and the 1.0 has no
    // effect.
    EXPECT_EQ(test::describe(setting(std::optional(property("plain(0.3)")), 0.5, dark, 1.0)), "[(0.3), (dark 0.5)]");
}

struct ResettingCase {
    const char *before;
    const char *appearance;
    const char *after;
};

// Resetting removes each unstarred entry that names the appearance, duplicates included, and
// leaves starred ones alone. Resetting light takes away only entries that say light, never the
// default entry. When no entry is left the result is no property at all, which is why "[(dark
// 0.5)]" becomes "absent" and not "[]".
TEST(SpecializableEditing, ResettingOneAppearance) {
    const ResettingCase cases[] = {
        {"[(1), (dark 0.5)]", "dark", "plain(1)"},
        {"[(dark 0.5)]", "dark", "absent"},
        {"[(1), (dark 0.5)]", "light", "[(1), (dark 0.5)]"},
        {"[(1), (light 0.3), (dark 0.5)]", "light", "[(1), (dark 0.5)]"},
        {"[(light 0.3)]", "light", "absent"},
        {"plain(1)", "dark", "plain(1)"},
        {"[(1), (dark 0.5), (dark 0.6), (tinted 0.2)]", "dark", "[(1), (tinted 0.2)]"},
        {"[(1), (dark* 0.5)]", "dark", "[(1), (dark* 0.5)]"},
        {"[(1), (dark* 0.5), (dark 0.3)]", "dark", "[(1), (dark* 0.5)]"},
        // What remains is collapsed: the tinted entry repeating the default goes too.
        {"[(dark 0.5), (1), (tinted 1)]", "dark", "plain(1)"},
    };
    for (const ResettingCase &c : cases) {
        SCOPED_TRACE(std::string(c.before) + " reset in " + c.appearance);
        EXPECT_EQ(test::describe(resetting(property(c.before), Appearance(QString::fromUtf8(c.appearance)))),
                  QString::fromUtf8(c.after));
    }
}

// The default entry is the first one with neither appearance nor unknown key. Unstarred entries
// for an appearance go when they equal it, even if they stand before it: in "[(dark 1), (1),
// (tinted 1), (tinted 0.5)]" dark 1 and tinted 1 both go. A default entry left alone becomes
// plain, while a list without one has nothing to compare with and stays as it is.
TEST(SpecializableEditing, Collapsed) {
    const std::pair<const char *, const char *> cases[] = {
        {"plain(1)", "plain(1)"},
        {"[(1)]", "plain(1)"},
        {"[(1), (dark 1)]", "plain(1)"},
        {"[(1), (dark 0.5)]", "[(1), (dark 0.5)]"},
        {"[(dark 1), (1), (tinted 1), (tinted 0.5)]", "[(1), (tinted 0.5)]"},
        {"[(dark 0.5)]", "[(dark 0.5)]"},
        {"[]", "[]"},
        {"[(* 1), (dark 1)]", "[(* 1), (dark 1)]"},
        {"[(1), (dark* 1)]", "[(1), (dark* 1)]"},
        // The second entry without appearance is not the default entry and stays.
        {"[(1), (2)]", "[(1), (2)]"},
        {"[(1), (light 1)]", "plain(1)"},
    };
    for (const auto &[before, after] : cases) {
        SCOPED_TRACE(before);
        EXPECT_EQ(test::describe(collapsed(property(before))), QString::fromUtf8(after));
    }
}

TEST(SpecializableEditing, OwnValuesAndOverriddenAppearances) {
    const struct {
        const char *property;
        // A starred entry does not count as an own value, and neither does the default entry for
        // light.
        bool ownLight, ownDark;
        // Compared as a list, so order matters: each appearance once, at its first mention.
        // Starred entries do count here, unlike for the own values.
        QList<Appearance> overridden;
    } cases[] = {
        {"plain(1)", false, false, {}},
        {"[(1), (dark 0.5)]", false, true, {dark}},
        {"[(1), (light 0.3), (dark 0.5), (light 0.2)]", true, true, {light, dark}},
        {"[(dark* 0.5), (tinted 0.1)]", false, false, {dark, tinted}},
        {"[(1), (* 2)]", false, false, {}},
        {"[(vision 0.5), (dark 0.1), (vision 0.3)]", false, true, {Appearance(QStringLiteral("vision")), dark}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.property);
        const Specializable<double> p = property(c.property);
        EXPECT_EQ(hasOwnValue(p, light), c.ownLight);
        EXPECT_EQ(hasOwnValue(p, dark), c.ownDark);
        EXPECT_EQ(overriddenAppearances(p), c.overridden);
    }
}

// The repeated 1 and the starred entry both stay in the result, so a caller sees one value per
// entry; an empty list gives no values.
TEST(SpecializableEditing, AllValuesKeepEntryOrderAndDuplicates) {
    EXPECT_EQ(allValues(property("plain(0.4)")), QList<double>({0.4}));
    EXPECT_EQ(allValues(property("[(1), (dark 0.5), (tinted* 1)]")), QList<double>({1, 0.5, 1}));
    EXPECT_EQ(allValues(property("[]")), QList<double>());
}

struct OverridesCase {
    const char *property;
    const char *editing;
    AppearanceOverrides expected;
};

// The edited appearance is left out of elsewhere, and a starred entry for it does not make it own:
// "[(1), (dark* 0.5)]" gives no override at all in dark, but lists dark when editing tinted. Rows
// without an own value expect resetShowsDefault to be true, even where the free function tested
// below returns false for the same input, as for "[(1), (dark 0.5)]" in light.
TEST(AppearanceOverrides, SeenFromTheEditedAppearance) {
    const OverridesCase cases[] = {
        {"absent", "dark", AppearanceOverrides::none()},
        {"plain(1)", "dark", {false, {}, true}},
        {"[(1), (dark 0.5)]", "dark", {true, {}, true}},
        {"[(1), (dark 0.5)]", "light", {false, {dark}, true}},
        {"[(1), (light 0.3), (dark 0.5)]", "dark", {true, {light}, false}},
        {"[(1), (light 0.3), (dark 0.5)]", "light", {true, {dark}, false}},
        {"[(dark 0.5)]", "dark", {true, {}, false}},
        {"[(dark 0.5)]", "light", {false, {dark}, true}},
        {"[(1), (dark* 0.5)]", "dark", {false, {}, true}},
        {"[(1), (dark* 0.5)]", "tinted", {false, {dark}, true}},
        {"[(* 1), (dark 0.5)]", "dark", {true, {}, true}},
    };
    for (const OverridesCase &c : cases) {
        SCOPED_TRACE(std::string(c.property) + " editing " + c.editing);
        const AppearanceOverrides overrides(test::numbers(QString::fromUtf8(c.property)),
                                            Appearance(QString::fromUtf8(c.editing)));
        EXPECT_EQ(overrides.isOwn, c.expected.isOwn);
        EXPECT_EQ(overrides.elsewhere, c.expected.elsewhere);
        EXPECT_EQ(overrides.resetShowsDefault, c.expected.resetShowsDefault);
    }
}

// For dark the answer needs an entry without appearance, starred or not, and no light entry: "[(*
// 1), (dark 0.5)]" gives true, while adding (light 0.3) or leaving out the default gives false.
TEST(AppearanceOverrides, ResetShowsDefault) {
    const struct {
        const char *property;
        const char *appearance;
        bool expected;
    } cases[] = {
        {"plain(1)", "light", true},           {"[(1), (light 0.3)]", "light", false},
        {"[(1), (dark 0.5)]", "light", false}, {"[(1), (light 0.3), (dark 0.5)]", "dark", false},
        {"[(1), (dark 0.5)]", "dark", true},   {"[(* 1), (dark 0.5)]", "dark", true},
        {"[(dark 0.5)]", "dark", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.property) + " in " + c.appearance);
        EXPECT_EQ(resetShowsDefault(property(c.property), Appearance(QString::fromUtf8(c.appearance))), c.expected);
    }
}

// Light is titled as the default, and an appearance without a title of its own shows its raw name,
// down to the empty one.
TEST(AppearanceOverrides, Titles) {
    const std::pair<const char *, const char *> cases[] = {
        {"light", "Default"}, {"dark", "Dark"}, {"tinted", "Clear & Tinted"}, {"vision", "vision"}, {"", ""},
    };
    for (const auto &[text, title] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(appearanceTitle(Appearance(QString::fromUtf8(text))), QString::fromUtf8(title));
    }
}

} // namespace
} // namespace vorla
