/*
 * Checks when a press becomes a drag and which value a drag gives, on plain numbers without
 * events.
 */
#include "App/Inspector/Scrub.h"

#include <gtest/gtest.h>

using namespace vorla;

TEST(Scrub, StartsTwoPointsFromThePress) {
    EXPECT_FALSE(Scrub::starts({10, 10}, {11.9, 10}));
    EXPECT_TRUE(Scrub::starts({10, 10}, {12, 10}));
    EXPECT_TRUE(Scrub::starts({10, 10}, {10, 7}));
    // The distance is measured in a straight line: 1.4 both ways is about 1.98, still under 2.
    EXPECT_FALSE(Scrub::starts({10, 10}, {11.4, 11.4}));
}

TEST(Scrub, ValueFollowsTheWholeDisplacementClamped) {
    Scrub scrub;
    scrub.step = 0.01;
    scrub.minimum = 0;
    scrub.maximum = 1;
    // The value is the start plus displacement times step, a tenth of that when fine, clamped at
    // the end: 0.5 + 20 * 0.01 * 0.1 is 0.52.
    struct Case {
        double start, displacement;
        bool fine;
        double expected;
    } cases[] = {
        {0.5, 2, false, 0.52},  {0.5, -20, false, 0.3}, {0.5, 20, true, 0.52}, {0.5, 0, false, 0.5},
        {0.5, 500, false, 1},   {0.5, -500, false, 0},  {0.5, -500, true, 0},  {0.9, 15, true, 0.915},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.displacement << (c.fine ? " fine" : ""));
        EXPECT_DOUBLE_EQ(scrub.valueAt(c.start, c.displacement, c.fine), c.expected);
    }
}
