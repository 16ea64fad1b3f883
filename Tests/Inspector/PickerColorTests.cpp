/*
 * Checks a colour of Display P3 components from 0 to 1 and its ways in and out: hex text, platform
 * colours, document colours, hue with saturation and brightness, and the sRGB colour used for
 * drawing. Hex text carries no opacity, so its reader takes that as a second argument.
 */
#include "App/Inspector/PickerColor.h"

#include "IconFormat/IconColor.h"

#include <gtest/gtest.h>

using namespace vorla;

TEST(PickerColor, HexRoundsHalvesAwayFromZeroAndLeavesOpacityOut) {
    // A component is scaled by 255 and rounded: 0.5 gives 127.5, hence 128 or 80 in hex, and 0.5 /
    // 255 gives one half, hence 01.
    struct Case {
        PickerColor color;
        const char *hex;
    } cases[] = {
        {{0, 0, 0, 0.3}, "000000"},
        {{1, 1, 1, 0.2}, "FFFFFF"},
        {{1, 0.5, 0, 1}, "FF8000"},
        {{0.5 / 255, 0, 0, 1}, "010000"},
        {{0, 128.0 / 255, 10.0 / 255, 1}, "00800A"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(c.color.hex(), QString::fromLatin1(c.hex));
    }
}

TEST(PickerColor, ReadsHexForms) {
    // Three digits are doubled, so F80 stands for FF8800 and its green is 0x88, or 136. Hash signs
    // and outer spaces are dropped at both ends.
    struct Case {
        const char *text;
        double green;
    } cases[] = {
        {"FF8000", 128.0 / 255}, {"#ff8000", 128.0 / 255},  {"  #F80 ", 136.0 / 255},
        {"f80", 136.0 / 255},    {"F80#", 136.0 / 255},      {"##F80#", 136.0 / 255},
        {"\tFF8000\u00A0", 128.0 / 255}, {"\u2003F80", 136.0 / 255},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto color = PickerColor::fromHex(QString::fromUtf8(c.text), 0.25);
        ASSERT_TRUE(color.has_value());
        EXPECT_EQ(*color, (PickerColor{1, c.green, 0, 0.25}));
    }
}

TEST(PickerColor, RefusesWhatIsNoHex) {
    for (const char *text : {"", "#", "FF80", "FF800", "FF80000", "FG8000", "FF 800", "FF8000\n", "\nFF8000",
                             "-12345", "FF８000", "+"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(PickerColor::fromHex(QString::fromUtf8(text), 1).has_value());
    }
}

// The six characters are read as one number, so +FFFFF is 0x0FFFFF: red is 0F, or 15, and green
// and blue are FF. A minus passes with zero, while -12345 is refused above.
TEST(PickerColor, ReadsASignInPlaceOfTheFirstDigitAsTheNumberReaderDoes) {
    EXPECT_EQ(PickerColor::fromHex("+FFFFF", 1), (PickerColor{15.0 / 255, 1, 1, 1}));
    EXPECT_EQ(PickerColor::fromHex("-00000", 1), (PickerColor{0, 0, 0, 1}));
}

TEST(PickerColor, IsCloseStrictlyBelowHalfAnEightBitStep) {
    // Half a step is 1 / 510, about 0.00196: a distance of 0.0019 is close, 0.002 is not, and
    // neither is exactly 1 / 510. Equality stays exact.
    const PickerColor base{0.5, 0.5, 0.5, 0.5};
    EXPECT_TRUE(base.isClose({0.5019, 0.4981, 0.5, 0.5019}));
    EXPECT_FALSE(base.isClose({0.502, 0.5, 0.5, 0.5}));
    EXPECT_FALSE((PickerColor{0, 0, 0, 0}).isClose({0, 0, 0, 1.0 / 510}));
    EXPECT_NE(base, (PickerColor{0.5019, 0.5, 0.5, 0.5}));
}

TEST(PickerColor, ConvertsPlatformColoursToDisplayP3Clamped) {
    const auto p3 = *PlatformColor::make(PlatformColor::Space::displayP3, {0.2, 0.4, 0.6, 0.5});
    EXPECT_EQ(PickerColor::fromPlatformColor(p3), (PickerColor{0.2, 0.4, 0.6, 0.5}));
    const auto wide = *PlatformColor::make(PlatformColor::Space::extendedDisplayP3, {1.4, -0.2, 0.5, 1});
    const PickerColor clamped = PickerColor::fromPlatformColor(wide);
    EXPECT_EQ(clamped.red, 1);
    EXPECT_EQ(clamped.green, 0);
    EXPECT_DOUBLE_EQ(clamped.blue, 0.5);
}

TEST(PickerColor, DocumentColoursThatDoNotConvertGiveNone) {
    EXPECT_FALSE(PickerColor::fromIconColor(IconColor::fromSpace(ColorSpace("gray-ish"), {1, 0})).has_value());
    const auto red = PickerColor::fromIconColor(IconColor::fromSpace(ColorSpace("display-p3"), {1, 0, 0, 1}));
    ASSERT_TRUE(red.has_value());
    EXPECT_EQ(*red, (PickerColor{1, 0, 0, 1}));
    EXPECT_EQ(PickerColor::fromIconColor(red->iconColor()), red);
}

TEST(PickerColor, HueSaturationBrightnessByTheHexcone) {
    // Hue is a fraction of a full turn. Orange has red as its largest part, and (0.5 - 0) / 1 / 6
    // gives 1/12; magenta's -1/6 wraps round to 5/6. Greys and black have no hue and report 0.
    struct Case {
        PickerColor color;
        HSB hsb;
    } cases[] = {
        {{1, 0, 0, 1}, {0, 1, 1}},
        {{0, 0, 1, 1}, {4.0 / 6, 1, 1}},
        {{1, 0, 1, 1}, {5.0 / 6, 1, 1}},
        {{0.5, 0.5, 0.5, 1}, {0, 0, 0.5}},
        {{0, 0, 0, 1}, {0, 0, 0}},
        {{1, 0.5, 0, 1}, {1.0 / 12, 1, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.color.hex().toStdString());
        const HSB hsb = c.color.hsb();
        EXPECT_DOUBLE_EQ(hsb.hue, c.hsb.hue);
        EXPECT_DOUBLE_EQ(hsb.saturation, c.hsb.saturation);
        EXPECT_DOUBLE_EQ(hsb.brightness, c.hsb.brightness);
        const PickerColor back = PickerColor::fromHSB(hsb, 0.4);
        EXPECT_TRUE(back.isClose({c.color.red, c.color.green, c.color.blue, 0.4}));
    }
    EXPECT_EQ(PickerColor::fromHSB({1, 1, 1}, 1), (PickerColor{1, 0, 0, 1}));
}

TEST(PickerColor, DrawsInSRGBClippedToItsGamut) {
    // Full Display P3 red lies outside sRGB, with red above 1 and green below 0, so clipping
    // leaves 1 and 0.
    const QColor red = PickerColor{1, 0, 0, 1}.displayColor();
    EXPECT_EQ(red.spec(), QColor::Rgb);
    EXPECT_FLOAT_EQ(red.redF(), 1);
    EXPECT_FLOAT_EQ(red.greenF(), 0);
    // QColor keeps its channels in 16 bits, so 0.5 does not come back exactly.
    EXPECT_NEAR(PickerColor({0.5, 0.5, 0.5, 0.5}).displayColor().alphaF(), 0.5, 1e-4);
}
