/*
 * Pins the rounding of geometry values: four decimal places for translations, six for scales and
 * steps of 0.5 for the half variant, with ties going away from zero.
 */
#include "Editor/GeometryRounding.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vorla;

TEST(GeometryRounding, RoundsToTheNearestWithHalvesAwayFromZero) {
    const double huge = std::numeric_limits<double>::max();
    const double inf = std::numeric_limits<double>::infinity();
    // Multiplying the largest double before rounding would overflow to infinity, so the huge rows
    // demand the value back unchanged.
    const struct {
        double value, translation, scale, half;
    } cases[] = {
        {0.123456, 0.1235, 0.123456, 0},
        {1.23456789, 1.2346, 1.234568, 1},
        {-0.00005, -0.0001, -0.00005, -0},
        {0.25, 0.25, 0.25, 0.5},
        {-1.25, -1.25, -1.25, -1.5},
        {1.2, 1.2, 1.2, 1},
        {3.74, 3.74, 3.74, 3.5},
        {10.3, 10.3, 10.3, 10.5},
        {0.0000004, 0, 0, 0},
        {0.0000005, 0, 0.000001, 0},
        {huge, huge, huge, huge},
        {-huge, -huge, -huge, -huge},
        {inf, inf, inf, inf},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(roundedTranslation(c.value), c.translation);
        EXPECT_EQ(roundedScale(c.value), c.scale);
        EXPECT_EQ(roundedToHalf(c.value), c.half);
    }
    // NaN compares unequal to itself, so it cannot be a table row.
    EXPECT_TRUE(std::isnan(roundedTranslation(std::numeric_limits<double>::quiet_NaN())));
}
