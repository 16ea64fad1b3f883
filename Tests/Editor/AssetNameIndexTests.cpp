/*
 * Checks how asset file names are split, looked up regardless of case and made unique by appending
 * a number. The tests build an index from a list of names, ask for a free name, and insert it
 * before asking again, so that the next request has to move on. A returned name must also fit into
 * 255 bytes of UTF-8, which is why several cases mix characters of different byte lengths.
 */
#include "Editor/AssetNameIndex.h"
#include "Editor/ElementClip.h"
#include "IconFormat/JSONTesting.h"

#include <gtest/gtest.h>

using namespace vorla;

namespace {

// The index is built from a map keyed by name, so a name given twice would be stored once. The
// content is a dummy byte, as only the names matter here.
std::map<AssetName, QByteArray> assetsNamed(const QStringList &names) {
    std::map<AssetName, QByteArray> assets;
    for (const QString &name : names)
        assets.emplace(AssetName(name), QByteArray("x"));
    return assets;
}

} // namespace

// A name without a dot and one that ends in a dot both give an empty extension, so the split alone
// can't tell "logo" from "logo.".
TEST(AssetNameIndex, SplitsAtTheLastDot) {
    const struct {
        QString name, base, extension;
    } cases[] = {
        {"logo.svg", "logo", "svg"},
        {"logo", "logo", ""},
        {"logo.", "logo", ""},
        {"a.b.png", "a.b", "png"},
        {"SVG Image 2.svg", "SVG Image 2", "svg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const AssetNameIndex::SplitName split = AssetNameIndex::split(c.name);
        EXPECT_EQ(split.base, c.base);
        EXPECT_EQ(split.extension, c.extension);
    }
}

// The first free number is used, not the one after the highest: with "Image.png", "image 2.PNG"
// and "Image 4.png" taken, the answer is "Image 3.png". The dot is written even for an empty
// extension, so "logo" doesn't clash with the result "logo.".
TEST(AssetNameIndex, FreeNamesIgnoreCaseAndKeepTheirOwn) {
    const struct {
        QStringList assets;
        QString base, extension, expected;
    } cases[] = {
        {{}, "SVG Image", "svg", "SVG Image.svg"},
        {{"SVG Image.svg", "SVG Image 2.svg"}, "SVG Image", "svg", "SVG Image 3.svg"},
        {{"svg image.SVG"}, "SVG Image", "svg", "SVG Image 2.svg"},
        {{"SVG Image.svg"}, "Image", "png", "Image.png"},
        {{"Image.png", "image 2.PNG", "Image 4.png"}, "Image", "png", "Image 3.png"},
        {{"logo"}, "logo", "", "logo."},
        {{"logo", "logo."}, "logo", "", "logo 2."},
        {{"Logo.svg"}, "logo", "svg", "logo 2.svg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        AssetNameIndex index(assetsNamed(c.assets));
        EXPECT_EQ(index.unique(c.base, c.extension).rawValue, c.expected);
    }
}

// The number and the extension take their bytes first and the base is cut to what is left. For 251
// letters and "svg", the plain name has 251 + 4 = 255 bytes; " 2.svg" needs 6, which leaves 249.
// The base keeps at least one character, so with "x" and 253 letters of extension the extension is
// cut to 251 instead.
TEST(AssetNameIndex, NamesThatWouldGrowPastTheFileNameLimitAreShortenedAtCharacterBoundaries) {
    const QString snowman = QString::fromUtf16(u"\u2603");  // 3 bytes
    const QString grin = QString::fromUtf16(u"\U0001F600"); // 4 bytes, a surrogate pair
    const struct {
        QString base, extension;
        int taken; // how many names of the series are taken: 1 is the plain name only
        QString expected;
    } cases[] = {
        {QString(251, u'a'), "svg", 1, QString(249, u'a') + QStringLiteral(" 2.svg")},
        {QString(251, u'a'), "svg", 9, QString(248, u'a') + QStringLiteral(" 10.svg")},
        {snowman.repeated(85), "", 0, snowman.repeated(84) + QStringLiteral(".")},
        {snowman.repeated(85), "", 1, snowman.repeated(84) + QStringLiteral(" 2.")},
        {grin.repeated(63) + QStringLiteral("ab"), "", 1, grin.repeated(63) + QStringLiteral(" 2.")},
        {grin.repeated(64), "", 0, grin.repeated(63) + QStringLiteral(".")},
        {grin.repeated(64), "", 1, grin.repeated(63) + QStringLiteral(" 2.")},
        {"x", QString(250, u'e'), 1, QStringLiteral("x 2.") + QString(250, u'e')},
        {"xy", QString(251, u'e'), 1, QStringLiteral("x 2.") + QString(251, u'e')},
        {"x", QString(253, u'e'), 1, QStringLiteral("x 2.") + QString(251, u'e')},
        {QString(300, u'a'), "svg", 0, QString(251, u'a') + QStringLiteral(".svg")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        AssetNameIndex index(assetsNamed({}));
        // With 9 names taken these are the plain one and the numbers 2 to 9, so the next is 10 and
        // its second digit costs the base one more letter.
        for (int i = 0; i < c.taken; ++i)
            index.insert(index.unique(c.base, c.extension));
        const AssetName unique = index.unique(c.base, c.extension);
        EXPECT_EQ(unique.rawValue, c.expected);
        EXPECT_LE(unique.rawValue.toUtf8().size(), 255);
        // A cut inside a surrogate pair would leave half a character, which the size check alone
        // would not reveal.
        EXPECT_TRUE(unique.rawValue.isValidUtf16());
        EXPECT_TRUE(ElementClip::isPlainFileName(unique.rawValue));
    }
}

TEST(AssetNameIndex, FindsTheFirstNameOfAnyCaseAndRemembersInsertedNames) {
    // Both names match "logo.SVG" when case is ignored; the one that comes first must win.
    AssetNameIndex index(assetsNamed({"LOGO.svg", "Logo.svg"}));
    // The empty fallback name turns a failed lookup into a failed comparison instead of an
    // exception.
    EXPECT_EQ(index.find("logo.SVG").value_or(AssetName()).rawValue, QStringLiteral("LOGO.svg"));
    EXPECT_FALSE(index.find("other.svg"));
    index.insert(AssetName("Other.svg"));
    EXPECT_EQ(index.find("other.svg").value_or(AssetName()).rawValue, QStringLiteral("Other.svg"));
    EXPECT_EQ(index.unique("other", "svg").rawValue, QStringLiteral("other 2.svg"));
}

// Inserting each result makes the next request clash with one more name. Trying the numbers from 2
// again each time would take about 200 million lookups over this loop.
TEST(AssetNameIndex, ManyClashingNamesAreNamedInOrder) {
    AssetNameIndex index(assetsNamed({"a.svg"}));
    for (int n = 2; n <= 20000; ++n) {
        const AssetName name = index.unique("A", "SVG");
        // Stops at the first wrong name, since the ones after it would most likely be wrong too.
        ASSERT_EQ(name.rawValue, QStringLiteral("A %1.SVG").arg(n));
        index.insert(name);
    }
}
