/*
 * Checks how an icon's color travels between its text, its numbers and the color used for drawing.
 * A color comes either from parsing, which keeps the text as written, or from a space and numbers,
 * which writes a text with five decimals. Both ways refuse bad input with the same kind of error,
 * and the JSON tests go through the parsing rules. The last two tests cover the exchange with
 * platform colors: which colors can be drawn, and which space a picked color is stored in.
 */
#include "IconFormat/ColorSpace.h"
#include "IconFormat/IconColor.h"
#include "IconFormat/IconFormatError.h"
#include "JSONTesting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorla {
namespace {

// A text that has to parse, with the space and the numbers expected from it.
struct ColorParseCase {
    const char *text;
    ColorSpace::Kind space;
    QList<double> components;
};

TEST(IconColor, ParsedTextsKeepTheirText) {
    // Space names are case-sensitive, so "SRGB" is of kind other, and such spaces accept other
    // component counts. A single leading colon is skipped, values may lie outside 0 to 1, and a
    // number too small for a double, such as 1e-400, becomes 0.
    const ColorParseCase cases[] = {
        {"srgb:1,0,0,1", ColorSpace::Kind::sRGB, {1, 0, 0, 1}},
        {"display-p3:1.00000,0.50000,0.00000,1.00000", ColorSpace::Kind::displayP3, {1, 0.5, 0, 1}},
        {"extended-srgb:1.2,-0.1,0,0.5", ColorSpace::Kind::extendedSRGB, {1.2, -0.1, 0, 0.5}},
        {"extended-gray:0.5,1", ColorSpace::Kind::extendedGray, {0.5, 1}},
        {"SRGB:1,0,0,1", ColorSpace::Kind::other, {1, 0, 0, 1}},
        {"weird:0.5", ColorSpace::Kind::other, {0.5}},
        {"gray:0.24750,1.00000", ColorSpace::Kind::other, {0.2475, 1}},
        {"gray:1.5,-0.5", ColorSpace::Kind::other, {1.5, -0.5}},
        {":srgb:1,0,0,1", ColorSpace::Kind::sRGB, {1, 0, 0, 1}},
        {"srgb:+1,1e0,.5,5.", ColorSpace::Kind::sRGB, {1, 1, 0.5, 5}},
        {"srgb:1,0,0,1e-400", ColorSpace::Kind::sRGB, {1, 0, 0, 0}},
    };
    for (const ColorParseCase &c : cases) {
        SCOPED_TRACE(c.text);
        const IconColor color = IconColor::fromParsing(QString::fromUtf8(c.text));
        EXPECT_EQ(color.space().kind(), c.space);
        EXPECT_EQ(color.components(), c.components);
        EXPECT_EQ(color.text(), QString::fromUtf8(c.text));
        // Decoding from JSON and encoding again has to give the same characters, so a file that is
        // read and saved keeps its colors as they were written.
        EXPECT_EQ(test::roundTrip<IconColor>(("\"" + std::string(c.text) + "\"").c_str()),
                  "\"" + QByteArray(c.text) + "\"");
    }
}

TEST(IconColor, MalformedTextsAreRejectedWithTheirText) {
    // A known space needs its exact number of components. Spaces, empty entries, hexadecimal
    // numbers, nan and inf are refused, and so is 1e400, which overflows, although the
    // underflowing 1e-400 is accepted. A colon doubled after the name is refused too, unlike one
    // in front of it.
    const char *texts[] = {
        "srgb:1,0,0",
        "extended-gray:0.5",
        "srgb:1,0,0,nan",
        "srgb:1,0,0,inf",
        "srgb:1,0,0,1e400",
        "srgb:",
        "srgb",
        "",
        ":",
        "::",
        "srgb:1, 0, 0, 1",
        "srgb: 1,0,0,1",
        "srgb:1,0,0,1 ",
        "srgb:1,,0,1",
        "srgb:,1,0,0,1",
        "srgb:1,0,0,1,",
        "srgb::1,0,0,1",
        "srgb:0x1,0,0,1",
        "srgb:1,0,0,1,0",
        "srgb:a,b,c,d",
        "display-p3:1;0;0;1",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        try {
            IconColor::fromParsing(QString::fromUtf8(text));
            // Reached only when nothing was thrown. It records the failure and lets the remaining
            // texts run.
            ADD_FAILURE() << "accepted";
        } catch (const IconFormatError &error) {
            EXPECT_EQ(error, IconFormatError::malformedColor(QString::fromUtf8(text)));
        }
        // None of the texts holds a quote or a backslash, so they can go between JSON quotes
        // without escaping.
        const QString json = QStringLiteral("\"%1\"").arg(QString::fromUtf8(text));
        EXPECT_EQ(test::decodingError<IconColor>(json.toUtf8().constData()),
                  QStringLiteral("Malformed color ") + QString::fromUtf8(text));
    }
}

TEST(IconColor, ColorsMadeFromNumbersWriteFiveDecimals) {
    EXPECT_EQ(IconColor::white().text(), QStringLiteral("srgb:1.00000,1.00000,1.00000,1.00000"));
    EXPECT_EQ(IconColor::black().text(), QStringLiteral("srgb:0.00000,0.00000,0.00000,1.00000"));
    const IconColor color = IconColor::fromSpace(ColorSpace::Kind::displayP3, {0.123456, -0.0, 0.999996, 1});
    // Rounding turns 0.123456 into 0.12346 and 0.999996 into 1.00000, and negative zero keeps its
    // sign.
    EXPECT_EQ(color.text(), QStringLiteral("display-p3:0.12346,-0.00000,1.00000,1.00000"));
    // Parsing the written text gives 0.12346, which differs from the 0.123456 the color still
    // holds.
    EXPECT_NE(IconColor::fromParsing(color.text()), color) << "the text is rounded, the model is not";
    // A space of kind other takes a single component, and its value may exceed 1.
    EXPECT_EQ(IconColor::fromSpace(ColorSpace(QStringLiteral("x")), {2}).text(), QStringLiteral("x:2.00000"));
}

TEST(IconColor, InvalidComponentsAreRejectedWithTheirList) {
    struct Case {
        ColorSpace space;
        QList<double> components;
        const char *text;
    };
    // With no text to quote, the error lists the numbers in brackets, whole ones with ".0" and not
    // with five decimals. The last case shows that a space without a fixed count still needs at
    // least one component.
    const Case cases[] = {
        {ColorSpace::Kind::sRGB, {1, 0, 0}, "srgb:[1.0, 0.0, 0.0]"},
        {ColorSpace::Kind::sRGB, {1, NAN, 0.25, 1}, "srgb:[1.0, nan, 0.25, 1.0]"},
        {ColorSpace::Kind::extendedGray, {-INFINITY, 1}, "extended-gray:[-inf, 1.0]"},
        {ColorSpace::Kind::extendedGray, {0.5, 1, 1}, "extended-gray:[0.5, 1.0, 1.0]"},
        {ColorSpace(QStringLiteral("gray")), {}, "gray:[]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            IconColor::fromSpace(c.space, c.components);
            ADD_FAILURE() << "accepted";
        } catch (const IconFormatError &error) {
            EXPECT_EQ(error, IconFormatError::malformedColor(QString::fromUtf8(c.text)));
        }
    }
}

TEST(IconColor, EqualityIgnoresTheKeptText) {
    const IconColor parsed = IconColor::fromParsing(QStringLiteral("srgb:1,0,0,1"));
    const IconColor made = IconColor::fromSpace(ColorSpace::Kind::sRGB, {1, 0, 0, 1});
    EXPECT_EQ(parsed, made);
    // Equal colors need equal hashes for the same seed, or a QSet or QHash would treat them as
    // different keys.
    EXPECT_EQ(qHash(parsed, 3), qHash(made, 3));
    EXPECT_EQ(made.text(), QStringLiteral("srgb:1.00000,0.00000,0.00000,1.00000"));
    // Negative zero equals zero, as it does for doubles, even though the two texts differ.
    EXPECT_EQ(IconColor::fromParsing(QStringLiteral("srgb:0,0,0,1")),
              IconColor::fromParsing(QStringLiteral("srgb:-0,0,0,1")));
    // The space counts by its exact name, so the same numbers under "SRGB" make a different color.
    EXPECT_NE(IconColor::fromParsing(QStringLiteral("srgb:1,0,0,1")),
              IconColor::fromParsing(QStringLiteral("SRGB:1,0,0,1")));
}

TEST(IconColor, JSONNeedsAString) {
    EXPECT_EQ(test::decodingError<IconColor>("1"),
              QStringLiteral("Expected to decode String but found a number instead."));
}

TEST(ColorSpace, TextsAndComponentCounts) {
    struct Case {
        const char *text;
        ColorSpace::Kind kind;
        // Absent for spaces of kind other, which have no fixed number of components.
        std::optional<int> count;
    };
    const Case cases[] = {
        {"srgb", ColorSpace::Kind::sRGB, 4},
        {"display-p3", ColorSpace::Kind::displayP3, 4},
        {"extended-srgb", ColorSpace::Kind::extendedSRGB, 4},
        {"extended-gray", ColorSpace::Kind::extendedGray, 2},
        {"Display-P3", ColorSpace::Kind::other, std::nullopt},
        {"", ColorSpace::Kind::other, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ColorSpace space(QString::fromUtf8(c.text));
        EXPECT_EQ(space.kind(), c.kind);
        // The name is kept as given, also when it isn't recognized, so an unknown space can be
        // written back unchanged.
        EXPECT_EQ(space.rawValue(), QString::fromUtf8(c.text));
        EXPECT_EQ(space.componentCount(), c.count);
    }
    EXPECT_EQ(ColorSpace(ColorSpace::Kind::displayP3), ColorSpace(QStringLiteral("display-p3")));
}

} // namespace
} // namespace vorla

namespace vorla {
namespace {

TEST(IconColor, PlatformColorForDrawing) {
    struct Case {
        const char *text;
        // Absent when the color can't be drawn.
        std::optional<PlatformColor::Space> space;
        // The colour's own components when absent.
        std::optional<QList<double>> components;
    };
    // Drawing follows other rules than parsing. "SRGB" is of kind other but still draws as sRGB,
    // and "gray" draws as extended gray if it has exactly two components, while "Gray" doesn't
    // draw. Values of "gray" are clamped to 0 to 1, so 1.5,-0.5 becomes 1,0; "extended-gray" keeps
    // the same numbers as they are.
    const Case cases[] = {
        {"srgb:1,0,0,1", PlatformColor::Space::sRGB, {}},
        {"display-p3:1,0.5,0,1", PlatformColor::Space::displayP3, {}},
        {"extended-srgb:1.2,-0.1,0,1", PlatformColor::Space::extendedSRGB, {}},
        {"extended-gray:0.5,1", PlatformColor::Space::extendedGray, {}},
        {"extended-gray:1.5,-0.5", PlatformColor::Space::extendedGray, {}},
        {"SRGB:1,0,0,1", PlatformColor::Space::sRGB, {}},
        {"weird:0.5", std::nullopt, {}},
        {"gray:0.24750,1.00000", PlatformColor::Space::extendedGray, {}},
        {"gray:1.5,-0.5", PlatformColor::Space::extendedGray, QList<double>{1, 0}},
        {"gray:-0.25,2", PlatformColor::Space::extendedGray, QList<double>{0, 1}},
        {"gray:0.5", std::nullopt, {}},
        {"gray:0.5,1,1", std::nullopt, {}},
        {"Gray:0.5,1", std::nullopt, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const IconColor color = IconColor::fromParsing(QString::fromUtf8(c.text));
        const std::optional<PlatformColor> platform = color.platformColor();
        // An ASSERT, because the body below reads c.space whenever there is a platform color.
        ASSERT_EQ(platform.has_value(), c.space.has_value());
        if (platform) {
            EXPECT_EQ(platform->space(), *c.space);
            EXPECT_EQ(platform->components(), c.components.value_or(color.components()));
        }
    }
}

TEST(IconColor, PickedColorsPreferDisplayP3) {
    const auto picked = [](PlatformColor::Space space, const QList<double> &components) {
        return IconColor::fromPlatformColor(*PlatformColor::make(space, components));
    };
    // Overshoots as small as 0.00005 count as rounding noise: 1.00005 becomes 1 and -0.00005
    // becomes 0, and the color stays in Display P3.
    EXPECT_EQ(picked(PlatformColor::Space::displayP3, {1.00005, 0.5, -0.00005, 1}),
              IconColor::fromSpace(ColorSpace::Kind::displayP3, {1, 0.5, 0, 1}));

    const std::optional<IconColor> fromSRGB = picked(PlatformColor::Space::sRGB, {1, 0, 0, 1});
    ASSERT_TRUE(fromSRGB);
    EXPECT_EQ(fromSRGB->space(), ColorSpace(ColorSpace::Kind::displayP3));
    // Pure sRGB red lies inside the wider Display P3 range, so its red falls below 1 and its green
    // and blue rise above 0. The conversion isn't exact, hence the tolerance.
    const QList<double> expected{0.9175, 0.2003, 0.1386, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(fromSRGB->components()[i], expected[i], 1e-4) << "component " << i;

    // A red of 1.2 is too far outside Display P3 to be noise, so the color is stored as extended
    // sRGB, where components may leave 0 to 1.
    const PlatformColor wide = *PlatformColor::make(PlatformColor::Space::extendedDisplayP3, {1.2, 0.5, 0.25, 1});
    const std::optional<IconColor> beyondP3 = IconColor::fromPlatformColor(wide);
    ASSERT_TRUE(beyondP3);
    EXPECT_EQ(beyondP3->space(), ColorSpace(ColorSpace::Kind::extendedSRGB));
    EXPECT_EQ(beyondP3->components(), wide.converted(PlatformColor::Space::extendedSRGB).components());
    EXPECT_GT(beyondP3->components()[0], 1) << "values beyond the range are kept";

    // Gray is stored as Display P3 too, not as extended gray.
    EXPECT_EQ(picked(PlatformColor::Space::extendedGray, {0.5, 1})->space(), ColorSpace(ColorSpace::Kind::displayP3));
    // A component that isn't a number gives no color at all, so the caller gets an empty result
    // instead of an exception.
    EXPECT_EQ(picked(PlatformColor::Space::extendedSRGB, {NAN, 0, 0, 1}), std::nullopt);
}

} // namespace
} // namespace vorla
