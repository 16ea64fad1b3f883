#include "IconFormat/ColorSpace.h"
#include "IconFormat/IconColor.h"
#include "IconFormat/IconFormatError.h"
#include "JSONTesting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorla {
namespace {

struct ParseCase {
    const char *text;
    ColorSpace::Kind space;
    QList<double> components;
};

TEST(IconColor, ParsedTextsKeepTheirText) {
    const ParseCase cases[] = {
        {"srgb:1,0,0,1", ColorSpace::Kind::sRGB, {1, 0, 0, 1}},
        {"display-p3:1.00000,0.50000,0.00000,1.00000", ColorSpace::Kind::displayP3, {1, 0.5, 0, 1}},
        {"extended-srgb:1.2,-0.1,0,0.5", ColorSpace::Kind::extendedSRGB, {1.2, -0.1, 0, 0.5}},
        {"extended-gray:0.5,1", ColorSpace::Kind::extendedGray, {0.5, 1}},
        {"SRGB:1,0,0,1", ColorSpace::Kind::other, {1, 0, 0, 1}},
        {"weird:0.5", ColorSpace::Kind::other, {0.5}},
        {"gray:0.2,1", ColorSpace::Kind::other, {0.2, 1}},
        {":srgb:1,0,0,1", ColorSpace::Kind::sRGB, {1, 0, 0, 1}},
        {"srgb:+1,1e0,.5,5.", ColorSpace::Kind::sRGB, {1, 1, 0.5, 5}},
        {"srgb:1,0,0,1e-400", ColorSpace::Kind::sRGB, {1, 0, 0, 0}},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.text);
        const IconColor color = IconColor::fromParsing(QString::fromUtf8(c.text));
        EXPECT_EQ(color.space().kind(), c.space);
        EXPECT_EQ(color.components(), c.components);
        EXPECT_EQ(color.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(test::roundTrip<IconColor>(("\"" + std::string(c.text) + "\"").c_str()),
                  "\"" + QByteArray(c.text) + "\"");
    }
}

TEST(IconColor, MalformedTextsAreRejectedWithTheirText) {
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
            ADD_FAILURE() << "accepted";
        } catch (const IconFormatError &error) {
            EXPECT_EQ(error, IconFormatError::malformedColor(QString::fromUtf8(text)));
        }
        const QString json = QStringLiteral("\"%1\"").arg(QString::fromUtf8(text));
        EXPECT_EQ(test::decodingError<IconColor>(json.toUtf8().constData()),
                  QStringLiteral("Malformed color ") + QString::fromUtf8(text));
    }
}

TEST(IconColor, ColorsMadeFromNumbersWriteFiveDecimals) {
    EXPECT_EQ(IconColor::white().text(), QStringLiteral("srgb:1.00000,1.00000,1.00000,1.00000"));
    EXPECT_EQ(IconColor::black().text(), QStringLiteral("srgb:0.00000,0.00000,0.00000,1.00000"));
    const IconColor color = IconColor::fromSpace(ColorSpace::Kind::displayP3, {0.123456, -0.0, 0.999996, 1});
    EXPECT_EQ(color.text(), QStringLiteral("display-p3:0.12346,-0.00000,1.00000,1.00000"));
    EXPECT_NE(IconColor::fromParsing(color.text()), color) << "the text is rounded, the model is not";
    EXPECT_EQ(IconColor::fromSpace(ColorSpace(QStringLiteral("x")), {2}).text(), QStringLiteral("x:2.00000"));
}

TEST(IconColor, InvalidComponentsAreRejectedWithTheirList) {
    struct Case {
        ColorSpace space;
        QList<double> components;
        const char *text;
    };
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
    EXPECT_EQ(qHash(parsed, 3), qHash(made, 3));
    EXPECT_EQ(made.text(), QStringLiteral("srgb:1.00000,0.00000,0.00000,1.00000"));
    EXPECT_EQ(IconColor::fromParsing(QStringLiteral("srgb:0,0,0,1")),
              IconColor::fromParsing(QStringLiteral("srgb:-0,0,0,1")));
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
        EXPECT_EQ(space.rawValue(), QString::fromUtf8(c.text));
        EXPECT_EQ(space.componentCount(), c.count);
    }
    EXPECT_EQ(ColorSpace(ColorSpace::Kind::displayP3), ColorSpace(QStringLiteral("display-p3")));
}

} // namespace
} // namespace vorla
