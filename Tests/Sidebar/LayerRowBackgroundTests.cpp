#include "App/Sidebar/LayerRowBackground.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

TEST(LayerRowBackground, RoundsOnlyTheCornersOfTheBlocksEnds) {
    const QRectF row(10, 0, 200, 28);
    // Just inside each corner: top left, top right, bottom right, bottom left.
    const QPointF corners[] = {{10.5, 0.5}, {209.5, 0.5}, {209.5, 27.5}, {10.5, 27.5}};
    const struct {
        const char *name;
        double top, bottom;
        bool square[4];
    } cases[] = {
        {"a middle row is a plain rectangle", 0, 0, {true, true, true, true}},
        {"the top of a block rounds its top corners", 7, 0, {false, false, true, true}},
        {"the bottom of a block rounds its bottom corners", 0, 7, {true, true, false, false}},
        {"a single row rounds all four", 7, 7, {false, false, false, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QPainterPath path = LayerRowBackground::path(row, c.top, c.bottom);
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(path.contains(corners[corner]), c.square[corner]) << "corner " << corner;
        // The middle of each edge is always inside: no corner cuts across the row.
        for (const QPointF &edge : {QPointF(110, 0.5), QPointF(209.5, 14), QPointF(110, 27.5), QPointF(10.5, 14)})
            EXPECT_TRUE(path.contains(edge)) << edge.x() << "," << edge.y();
    }
}

} // namespace
} // namespace vorla
