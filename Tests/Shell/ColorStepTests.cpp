/*
 * Runs ColorStep::isClose over a table of component lists, comparing each pair both ways round, so
 * that the answer cannot depend on the order.
 */
#include "App/Shell/ColorStep.h"

#include <gtest/gtest.h>

#include <limits>

namespace vorla {
namespace {

TEST(ColorStep, CloseMeansWithinHalfAnEightBitStepInEveryComponent) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Short of the limit by a hundredth, so that rounding in 0.2 + justInside cannot reach half,
    // which already counts as apart.
    const double justInside = ColorStep::half * 0.99;
    const struct {
        const char *name;
        QList<double> a;
        QList<double> b;
        bool close;
    } cases[] = {
        {"equal", {0.2, 0.4, 0.6, 1}, {0.2, 0.4, 0.6, 1}, true},
        {"every component just inside", {0.2, 0.4, 0.6, 1}, {0.2 + justInside, 0.4 - justInside, 0.6, 1 - justInside}, true},
        {"one component at half a step", {0, 0, 0, 0}, {0, 0, 0, ColorStep::half}, false},
        {"a whole step apart", {0.5, 0.5, 0.5}, {0.5, 0.5 + 1.0 / 255, 0.5}, false},
        {"different lengths", {0.5, 0.5, 0.5}, {0.5, 0.5, 0.5, 1}, false},
        {"not a number", {nan, 0, 0}, {nan, 0, 0}, false},
        {"nothing to compare", {}, {}, true},
    };
    // NaN equals nothing, itself included, so identical lists holding it are apart.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ColorStep::isClose(c.a, c.b), c.close);
        EXPECT_EQ(ColorStep::isClose(c.b, c.a), c.close);
    }
}

} // namespace
} // namespace vorla
