/*
 * Checks the values that describe one render, from the rendition and its tint to the request and
 * the arguments written for the renderer. Each value settles its own rules when it is built: Tint
 * clamps its numbers, and RenderRequest drops a tint its rendition does not use. Equality and
 * argument texts then work on settled values, so requests that differ only in a dropped tint are
 * equal.
 */
#include "Rendering/RenderRequest.h"

#include "Support/QtPrinters.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorla {
namespace {

TEST(RenditionTest, CasesKeepTheirOrderTextsAndAppearances) {
    struct Row {
        Rendition rendition;
        const char *raw;
        const char *title;
        Appearance appearance;
        bool tinted;
    };
    const Row rows[] = {
        {Rendition::default_, "Default", "Default", Appearance::Kind::light, false},
        {Rendition::dark, "Dark", "Dark", Appearance::Kind::dark, false},
        {Rendition::clearLight, "ClearLight", "Clear Light", Appearance::Kind::tinted, false},
        {Rendition::clearDark, "ClearDark", "Clear Dark", Appearance::Kind::tinted, false},
        {Rendition::tintedLight, "TintedLight", "Tinted Light", Appearance::Kind::tinted, true},
        {Rendition::tintedDark, "TintedDark", "Tinted Dark", Appearance::Kind::tinted, true},
    };
    // Stops the test on a different count, because the loop uses one index for both lists. The
    // rows must stand in the order of allCases.
    ASSERT_EQ(Rendition::allCases().size(), std::size(rows));
    for (std::size_t index = 0; index < std::size(rows); ++index) {
        const Row &row = rows[index];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(Rendition::allCases()[index], row.rendition);
        EXPECT_EQ(row.rendition.rawValue(), QLatin1String(row.raw));
        EXPECT_EQ(row.rendition.title(), QLatin1String(row.title));
        EXPECT_EQ(row.rendition.appearance(), row.appearance);
        EXPECT_EQ(row.rendition.isTinted(), row.tinted);
        EXPECT_EQ(Rendition::fromRawValue(QString::fromLatin1(row.raw)), row.rendition);
    }
}

TEST(RenditionTest, OnlyExactRawTextsNameARendition) {
    // Neither case nor surrounding spaces are forgiven, and a title such as "Clear Light" is not a
    // raw text.
    for (const char *text : {"clearlight", "CLEARLIGHT", "Clear Light", "", " Dark", "Dark ", "default"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Rendition::fromRawValue(QString::fromUtf8(text)), std::nullopt);
    }
}

TEST(RenditionTest, RenditionsServeAsSetMembers) {
    // The repeated member is on purpose: three entries collapse to two only if hash and equality
    // agree.
    const QSet<Rendition> set = {Rendition::tintedDark, Rendition::default_, Rendition::tintedDark};
    EXPECT_EQ(set.size(), 2);
    EXPECT_TRUE(set.contains(Rendition::default_));
    EXPECT_FALSE(set.contains(Rendition::dark));
}

TEST(TintTest, ConstructorClampsEachValueOnItsOwn) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double hue, strength, expectedHue, expectedStrength;
    };
    // NaN needs a rule of its own, since it compares false with both bounds and a plain clamp
    // would let it through; it becomes 0. The infinities go to the nearer bound, and values inside
    // the range are not rounded, not even 1e-300.
    const Case cases[] = {
        {1.5, -0.2, 1, 0},
        {0.25, 0.5, 0.25, 0.5},
        {-0.0, -0.0, 0, 0},
        {nan, nan, 0, 0},
        {infinity, -infinity, 1, 0},
        {1, 0, 1, 0},
        {1e-300, 0.9999, 1e-300, 0.9999},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.hue << ", " << c.strength);
        const Tint tint(c.hue, c.strength);
        EXPECT_EQ(tint.hue, c.expectedHue);
        EXPECT_EQ(tint.strength, c.expectedStrength);
        // -0.0 equals 0, so the comparisons above cannot see a negative zero; only the sign bit
        // tells.
        EXPECT_FALSE(std::signbit(tint.hue));
        EXPECT_FALSE(std::signbit(tint.strength));
    }
    EXPECT_EQ(Tint::standard(), Tint(0.75, 0.5));
}

TEST(TintTest, ToolArgumentsWriteTheShortestTextWithAPoint) {
    struct Case {
        double value;
        const char *text;
    };
    // The text is the shortest that reads back as the same number, which takes 16 digits for a
    // third. Whole numbers get ".0", and between 0.0001 and 0.00005 the form changes to an
    // exponent.
    const Case cases[] = {{0.75, "0.75"},
                          {1, "1.0"},
                          {0, "0.0"},
                          {0.5, "0.5"},
                          {5e-05, "5e-05"},
                          {0.0001, "0.0001"},
                          {1.0 / 3, "0.3333333333333333"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(Tint(c.value, c.value).toolArguments(),
                  (QStringList{QStringLiteral("--tint-color"), text, QStringLiteral("--tint-strength"), text}));
    }
}

TEST(RenderRequestTest, OnlyTintedRenditionsKeepTheirTint) {
    const Tint tint(0.2, 0.5);
    for (const Rendition rendition : Rendition::allCases()) {
        SCOPED_TRACE(rendition.rawValue().toStdString());
        const RenderRequest withTint(rendition, 256, 1, tint);
        EXPECT_EQ(withTint.tint().has_value(), rendition.isTinted());
        EXPECT_EQ(RenderRequest(rendition, 256, 1).tint(), std::nullopt);
        // A dropped tint leaves no trace: hue 0.2, hue 0.9 and no tint at all make the same
        // request.
        if (!rendition.isTinted()) {
            EXPECT_EQ(withTint, RenderRequest(rendition, 256, 1));
            EXPECT_EQ(RenderRequest(rendition, 256, 1, Tint(0.9, 0.5)), withTint);
        }
    }
    EXPECT_NE(RenderRequest(Rendition::tintedDark, 256, 1, Tint(0.2, 0.5)),
              RenderRequest(Rendition::tintedDark, 256, 1, Tint(0.9, 0.5)));
    EXPECT_NE(RenderRequest(Rendition::dark, 256, 1), RenderRequest(Rendition::dark, 512, 1));
    EXPECT_NE(RenderRequest(Rendition::dark, 256, 1), RenderRequest(Rendition::dark, 256, 2));
}

TEST(RenderRequestTest, ToolArgumentsFollowTheRendererCommandLine) {
    // Ends with "--rendition", so each tail below has to begin with that option's value.
    const QStringList head = {"/s/Icon.icon", "--export-image", "--output-file", "/s/Icon.png", "--platform",
                              "iOS",          "--rendition"};
    struct Case {
        RenderRequest request;
        QStringList tail;
    };
    // The one size is written as both width and height. Tint arguments appear only when the
    // rendition is tinted and a tint was given, so neither ClearDark with a tint nor TintedDark
    // without one has them. The size is passed on unchecked, as -5 shows.
    const Case cases[] = {
        {RenderRequest(Rendition::default_, 1024, 1),
         {"Default", "--width", "1024", "--height", "1024", "--scale", "1"}},
        {RenderRequest(Rendition::clearDark, 64, 2, Tint(0.3, 0.5)),
         {"ClearDark", "--width", "64", "--height", "64", "--scale", "2"}},
        {RenderRequest(Rendition::tintedLight, 256, 1, Tint(0.75, 1)),
         {"TintedLight", "--width", "256", "--height", "256", "--scale", "1", "--tint-color", "0.75", "--tint-strength",
          "1.0"}},
        {RenderRequest(Rendition::tintedDark, 40, 1),
         {"TintedDark", "--width", "40", "--height", "40", "--scale", "1"}},
        {RenderRequest(Rendition::dark, -5, 1), {"Dark", "--width", "-5", "--height", "-5", "--scale", "1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tail.join(' ').toStdString());
        EXPECT_EQ(c.request.toolArguments("/s/Icon.icon", "/s/Icon.png"), head + c.tail);
    }
}

} // namespace
} // namespace vorla
