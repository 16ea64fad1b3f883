/*
 * Checks the words that undo titles are put together from: a suffix for the appearance being
 * edited and a noun for the elements involved. Both tests are tables run in a loop, with a trace
 * that names the failing row.
 */
#include "App/Shell/UndoWords.h"

#include <gtest/gtest.h>

using namespace vorla;

namespace {

const ElementID group = GroupID::fresh();
const ElementID layer = LayerID::fresh();
const ElementID otherLayer = LayerID::fresh();
const ElementID reference = ReferenceID::fresh();

} // namespace

TEST(UndoWords, SuffixNamesEveryAppearanceButTheDefault) {
    // A missing list and an empty list differ: "tinted" without elements gets no suffix, while
    // "dark" with no list at all gets " in Dark". References alone give none, but one layer beside
    // a reference is enough. An unknown appearance appears under its own name.
    struct Case {
        const char *appearance;
        std::optional<QList<ElementID>> elements;
        const char *expected;
    } cases[] = {
        {"light", QList<ElementID>{layer}, ""},
        {"light", std::nullopt, ""},
        {"dark", std::nullopt, " in Dark"},
        {"dark", QList<ElementID>{reference}, ""},
        {"dark", QList<ElementID>{reference, layer}, " in Dark"},
        {"tinted", QList<ElementID>{layer}, " in Clear & Tinted"},
        {"tinted", QList<ElementID>{}, ""},
        {"sepia", std::nullopt, " in sepia"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.appearance);
        EXPECT_EQ(UndoWords::suffix(Appearance(QString::fromLatin1(c.appearance)), c.elements),
                  QString::fromUtf8(c.expected));
    }
}

TEST(UndoWords, KindWordForTheEditedElements) {
    // One element gives the singular, several of one kind the plural, and a mixture "Items". An
    // empty list falls back to "Item".
    struct Case {
        QList<ElementID> elements;
        const char *expected;
    } cases[] = {
        {{}, "Item"},
        {{group}, "Group"},
        {{layer}, "Layer"},
        {{reference}, "Reference"},
        {{group, GroupID::fresh()}, "Groups"},
        {{layer, otherLayer}, "Layers"},
        {{reference, ReferenceID::fresh()}, "References"},
        {{group, layer}, "Items"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(UndoWords::kind(c.elements), QString::fromLatin1(c.expected));
    }
}
