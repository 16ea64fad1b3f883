/*
 * Checks two steps on a document's name with tables of inputs: tidying what was typed, and
 * deciding whether a name is refused and with which sentence. The steps are tested apart, so the
 * refusal table also holds names that tidying would have altered.
 */
#include "App/Shell/DocumentName.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

// Only one extension comes off, whatever its case: "Logo.icon.icon" keeps its first ".icon". A
// longer ending such as ".iconx" doesn't count as the extension.
TEST(DocumentName, TypedNamesAreTrimmedAndLoseTheirExtension) {
    const struct {
        const char *typed, *name;
    } cases[] = {
        {"  Logo \n", "Logo"}, {"Logo.icon", "Logo"},  {"Logo.ICON", "Logo"},        {"Logo.icon.icon", "Logo.icon"},
        {" \t\n ", ""},        {"one/two", "one/two"}, {"Logo.iconx", "Logo.iconx"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.typed);
        EXPECT_EQ(DocumentName::typedName(QString::fromUtf8(row.typed), QStringLiteral("icon")),
                  QString::fromUtf8(row.name));
    }
}

TEST(DocumentName, RefusesBlankNamesControlCharactersSlashesColonsAndALeadingDotInWords) {
    const QString blank = "A name can't be blank.";
    const QString control = "A name can't hold a line break, a tab or another control character.";
    const QString reserved = "A name can't hold “/” or “:”, or start with a dot.";
    // Nothing is trimmed first, so "Logo\n" is refused for its line break while "Logo " passes.
    // U+2028 is a line separator outside the control category, yet gets the same refusal.
    const struct {
        const char *name;
        QString refusal;
    } cases[] = {
        {"Logo", {}},          {"Logo ", {}},       {"Ünïcødé ロゴ", {}},     {"a.b", {}},
        {"Why?", {}}, // refused only by some disks, which say so themselves
        {"", blank},           {"   ", blank},      {"Logo\nDraft", control}, {"Logo\n", control},
        {"Lo\tgo", control},   {"Lo\rgo", control}, {"Lo\x7fgo", control},    {"Lo\u2028go", control},
        {"one/two", reserved}, {"a:b", reserved},   {".hidden", reserved},    {".", reserved},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // An accepted name gives no value, which turns into the empty string that `{}` stands for
        // in the table.
        EXPECT_EQ(DocumentName::refusal(QString::fromUtf8(row.name)).value_or(QString()), row.refusal);
    }
}

} // namespace
} // namespace vorla
