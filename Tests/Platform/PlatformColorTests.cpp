/*
 * Checks how colours convert between sRGB, Display P3 and grey, in spaces that clip and extended
 * ones that do not. A table compares fixed colours with known results, while seeded random colours
 * test round trips, mirrored negatives and that sRGB lies inside Display P3. Colours are made
 * through one helper and component lists compared through another, which prints both lists when
 * they differ. Alpha is the last component in each space.
 */
#include "Platform/PlatformColor.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>

using namespace vorla;
using Space = PlatformColor::Space;

namespace {

// The switch has no default, so a compiler can warn when a space is added without a name here. The
// last return serves values outside the enumeration.
const char *spaceName(Space space) {
    switch (space) {
    case Space::sRGB:
        return "sRGB";
    case Space::displayP3:
        return "displayP3";
    case Space::extendedSRGB:
        return "extendedSRGB";
    case Space::extendedDisplayP3:
        return "extendedDisplayP3";
    case Space::extendedGray:
        return "extendedGray";
    }
    return "?";
}

// A refused component list is reported as a failure, and opaque black takes its place so that the
// test can go on without reading an empty optional.
PlatformColor color(Space space, const QList<double> &components) {
    const std::optional<PlatformColor> made = PlatformColor::make(space, components);
    EXPECT_TRUE(made);
    return made.value_or(*PlatformColor::make(Space::sRGB, {0, 0, 0, 1}));
}

std::string describe(const QList<double> &components) {
    std::string text = "(";
    for (double c : components)
        text += std::to_string(c) + " ";
    return text + ")";
}

::testing::AssertionResult near(const QList<double> &actual, const QList<double> &expected, double tolerance) {
    // Unequal lengths are reported first, which also keeps the index below within both lists.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << describe(actual) << " has another size than " << describe(expected);
    for (qsizetype i = 0; i < actual.size(); ++i) {
        // Written as a negated comparison so that a NaN counts as a difference; a plain test for
        // greater would let it pass. The tolerance itself is allowed, so 0 asks for exact
        // equality.
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure() << describe(actual) << " differs from " << describe(expected) << " at "
                                                 << i << " by more than " << tolerance;
    }
    return ::testing::AssertionSuccess();
}

// One row of the table below. The tolerance is 0 where the result is only copied or clipped, and
// 1e-6 where the expected numbers are rounded to six decimals. The same P3 red becomes (1.093066,
// -0.226742, -0.150135) in extended sRGB but (1, 0, 0) in plain sRGB, which tells the conversion
// from the clipping.
struct ConversionCase {
    Space from;
    QList<double> components;
    Space to;
    QList<double> expected;
    double tolerance;
};

// Expected values were worked out separately from the primaries' chromaticities and the D65 white
// (0.3127, 0.3290), or follow plainly from clipping and the grey curve.
const ConversionCase conversionCases[] = {
    {Space::sRGB, {1, 0, 0, 1}, Space::displayP3, {0.917488, 0.200287, 0.138561, 1}, 1e-6},
    {Space::displayP3, {1, 0, 0, 1}, Space::extendedSRGB, {1.093066, -0.226742, -0.150135, 1}, 1e-6},
    {Space::displayP3, {1, 0, 0, 1}, Space::sRGB, {1, 0, 0, 1}, 0},
    {Space::displayP3, {0.2, 0.4, 0.6, 0.25}, Space::sRGB, {0.104056, 0.405932, 0.617002, 0.25}, 1e-6},
    {Space::extendedSRGB, {-0.5, 0.2, 1.2, 0.5}, Space::extendedDisplayP3, {-0.449406, 0.171469, 1.151468, 0.5}, 1e-6},
    {Space::extendedSRGB, {-0.5, 0.2, 1.2, 0.5}, Space::displayP3, {0, 0.171469, 1, 0.5}, 1e-6},
    {Space::sRGB, {1, 1, 1, 1}, Space::displayP3, {1, 1, 1, 1}, 1e-12},
    {Space::sRGB, {0.2, 0.5, 0.7, 1}, Space::extendedSRGB, {0.2, 0.5, 0.7, 1}, 0},
    // A plain space is clipped before converting, and alpha is clipped too.
    {Space::sRGB, {1.5, -0.5, 0.5, 1.5}, Space::extendedSRGB, {1, 0, 0.5, 1}, 0},
    {Space::displayP3, {1.3, 0, 0, 1}, Space::extendedSRGB, {1.093066, -0.226742, -0.150135, 1}, 1e-6},
    {Space::extendedGray, {0.5, 1}, Space::extendedSRGB, {0.503867, 0.503867, 0.503867, 1}, 1e-6},
    {Space::extendedGray, {0.5, 1}, Space::extendedDisplayP3, {0.503867, 0.503867, 0.503867, 1}, 1e-6},
    {Space::extendedGray, {-0.25, 0.5}, Space::extendedSRGB, {-0.241049, -0.241049, -0.241049, 0.5}, 1e-6},
    {Space::extendedGray, {2, 1}, Space::sRGB, {1, 1, 1, 1}, 0},
    {Space::sRGB, {0.5, 0.5, 0.5, 1}, Space::extendedGray, {0.496227, 1}, 1e-6},
    {Space::displayP3, {0.2, 0.6, 0.9, 0.75}, Space::extendedGray, {0.57001, 0.75}, 1e-6},
    {Space::extendedSRGB, {-1, -1, -1, 1}, Space::extendedGray, {-1, 1}, 1e-12},
};

// The count includes alpha, which is drawn from 0 up to 1 whatever the colour range, so clipping
// it cannot disturb a round trip.
QList<double> randomComponents(QRandomGenerator &random, int count, double low, double high) {
    QList<double> components;
    for (int i = 0; i < count - 1; ++i)
        components.append(low + (high - low) * random.generateDouble());
    components.append(random.generateDouble());
    return components;
}

} // namespace

TEST(PlatformColor, MakeChecksTheComponentCount) {
    const struct {
        Space space;
        QList<double> components;
        bool accepted;
    } cases[] = {
        {Space::sRGB, {1, 0, 0, 1}, true},     {Space::sRGB, {1, 0, 0}, false},
        {Space::displayP3, {}, false},         {Space::extendedSRGB, {1, 0, 0, 1, 1}, false},
        {Space::extendedGray, {0.5, 1}, true}, {Space::extendedGray, {0.5, 0.5, 0.5, 1}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(spaceName(c.space));
        const std::optional<PlatformColor> made = PlatformColor::make(c.space, c.components);
        // Four components are accepted for the RGB spaces and two for grey. A mismatch ends the
        // whole test, not just this case.
        ASSERT_EQ(made.has_value(), c.accepted);
        if (made) {
            EXPECT_EQ(made->space(), c.space);
            EXPECT_EQ(made->components(), c.components);
        }
    }
}

TEST(PlatformColor, KeepsComponentsAsGiven) {
    // Two components lie just outside 0 to 1 in a space that clips. They must survive both making
    // the colour and converting it to its own space; clipping happens only on the way to another
    // space.
    const PlatformColor c = color(Space::displayP3, {1.00005, 0.5, -0.00005, 1});
    EXPECT_EQ(c.components(), QList<double>({1.00005, 0.5, -0.00005, 1}));
    EXPECT_EQ(c.converted(Space::displayP3), c);
    EXPECT_EQ(c.alpha(), 1);
}

TEST(PlatformColor, ConvertsBetweenSpaces) {
    for (const ConversionCase &c : conversionCases) {
        SCOPED_TRACE(std::string(spaceName(c.from)) + " " + describe(c.components) + " to " + spaceName(c.to));
        const PlatformColor converted = color(c.from, c.components).converted(c.to);
        EXPECT_EQ(converted.space(), c.to);
        EXPECT_TRUE(near(converted.components(), c.expected, c.tolerance));
    }
}

TEST(PlatformColor, MatchesTheReferenceVectorsToFourDecimals) {
    // The tolerance is half a unit of the fourth decimal: 0.917488 against 0.9175 differs by
    // 0.000012 and passes.
    EXPECT_TRUE(near(color(Space::sRGB, {1, 0, 0, 1}).converted(Space::displayP3).components(),
                     {0.9175, 0.2003, 0.1386, 1}, 0.5e-4));
    EXPECT_TRUE(near(color(Space::displayP3, {1, 0, 0, 1}).converted(Space::extendedSRGB).components(),
                     {1.0931, -0.2267, -0.1501, 1}, 1e-4));
}

TEST(PlatformColor, ExtendedConversionsRoundTripAndMirrorNegatives) {
    // A fixed seed gives the same colours on each run, so a failure can be repeated.
    QRandomGenerator random(42);
    // Only extended spaces are paired, since clipping could not be undone. Grey is only a starting
    // point, because a colour turned to grey cannot be recovered.
    const Space pairs[][2] = {{Space::extendedSRGB, Space::extendedDisplayP3},
                              {Space::extendedDisplayP3, Space::extendedSRGB},
                              {Space::extendedGray, Space::extendedSRGB},
                              {Space::extendedGray, Space::extendedDisplayP3}};
    for (const auto &pair : pairs) {
        SCOPED_TRACE(std::string(spaceName(pair[0])) + " via " + spaceName(pair[1]));
        for (int i = 0; i < 500; ++i) {
            const QList<double> components = randomComponents(random, PlatformColor::componentCount(pair[0]), -2, 2);
            const PlatformColor original = color(pair[0], components);
            const PlatformColor there = original.converted(pair[1]);
            ASSERT_TRUE(near(there.converted(pair[0]).components(), components, 1e-12));

            QList<double> negated = components;
            // Stopping one short of the end leaves alpha as it is. Negating the colour going in
            // must negate the colour coming out, as the curves mirror around zero and the step
            // between them is linear.
            for (qsizetype k = 0; k + 1 < negated.size(); ++k)
                negated[k] = -negated[k];
            QList<double> expected = there.components();
            for (qsizetype k = 0; k + 1 < expected.size(); ++k)
                expected[k] = -expected[k];
            ASSERT_TRUE(near(color(pair[0], negated).converted(pair[1]).components(), expected, 1e-12));
        }
    }
}

TEST(PlatformColor, SRGBGamutFitsInsideDisplayP3) {
    QRandomGenerator random(3);
    for (int i = 0; i < 1000; ++i) {
        const QList<double> components = randomComponents(random, 4, 0, 1);
        // Converted to the extended space because plain Display P3 would clip, and so hide, any
        // component out of range.
        const PlatformColor p3 = color(Space::sRGB, components).converted(Space::extendedDisplayP3);
        for (qsizetype k = 0; k < 3; ++k) {
            // The small slack is for rounding, as with white, whose components should come out at
            // 1.
            ASSERT_GE(p3.components()[k], -1e-12);
            ASSERT_LE(p3.components()[k], 1 + 1e-12);
        }
        // Plain sRGB clips, but these colours began within 0 to 1, so the way back loses nothing.
        ASSERT_TRUE(near(p3.converted(Space::sRGB).components(), components, 1e-12));
    }
}
