/*
 * Checks where a tool places a pointer position, by grid, by whole points or untouched, and how a
 * vector is turned to a multiple of 45 degrees.
 */
#include "App/Canvas/Tools/ToolSnapping.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

TEST(ToolSnapping, GridThenWholePointsThenAsIs) {
    // On a grid of 32, 100.6 is nearest to 3 × 32 = 96 and 30.2 to 32.
    const struct {
        const char *name;
        ToolSnapping snapping;
        Qt::KeyboardModifiers modifiers;
        QPointF expected;
    } cases[] = {
        {"to the grid", {true, true, 32}, {}, {96, 32}},
        {"a spacing below 1 counts as 1", {true, false, 0.25}, {}, {101, 30}},
        {"Ctrl leaves whole points", {true, true, 32}, Qt::ControlModifier, {101, 30}},
        {"no snapping, whole points", {false, true, 32}, {}, {101, 30}},
        {"nothing at all", {false, false, 32}, {}, {100.6, 30.2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.snapping.snapped({100.6, 30.2}, c.modifiers), c.expected);
    }
}

TEST(ToolSnapping, AlongEighthProjectsOntoTheNearest45DegreeDirection) {
    EXPECT_EQ(ToolSnapping::alongEighth({10, 2}), QPointF(10, 0));
    // Projection keeps the part along the diagonal, so both coordinates become the mean (10 + 8) /
    // 2 = 9.
    const QPointF diagonal = ToolSnapping::alongEighth({10, 8});
    EXPECT_NEAR(diagonal.x(), 9, 1e-12);
    EXPECT_NEAR(diagonal.y(), 9, 1e-12);
    EXPECT_EQ(ToolSnapping::alongEighth({0, -5}), QPointF(0, -5));
}

} // namespace
} // namespace vorla
