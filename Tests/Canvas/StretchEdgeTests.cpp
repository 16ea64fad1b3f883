/*
 * Checks how dragging one edge of a frame resizes it, alone or mirrored about the centre, and
 * which point of the frame stays fixed meanwhile.
 */
#include "App/Canvas/StretchEdge.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

TEST(StretchEdge, MovesOneEdgeOrBothAndKeepsAPointInAll) {
    const QRectF frame(100, 200, 50, 80);
    // The frame spans 100 to 150 across and 200 to 280 down, and no side gets shorter than 1.
    // Symmetric stretching moves both edges by the same amount about the centre (125, 240): left
    // to 90 also takes right to 160, and a collapsed width of 1 starts at 124.5.
    const struct {
        const char *name;
        StretchEdge edge;
        double to;
        bool symmetric;
        QRectF expected;
    } cases[] = {
        {"left outward", StretchEdge::left, 90, false, QRectF(90, 200, 60, 80)},
        {"left past the right edge stops 1 short", StretchEdge::left, 400, false, QRectF(149, 200, 1, 80)},
        {"right inward", StretchEdge::right, 120, false, QRectF(100, 200, 20, 80)},
        {"right past the left edge stops 1 beyond it", StretchEdge::right, -50, false, QRectF(100, 200, 1, 80)},
        {"top outward", StretchEdge::top, 150, false, QRectF(100, 150, 50, 130)},
        {"bottom outward", StretchEdge::bottom, 300, false, QRectF(100, 200, 50, 100)},
        {"symmetric left", StretchEdge::left, 90, true, QRectF(90, 200, 70, 80)},
        {"symmetric right past the middle keeps 1", StretchEdge::right, 0, true, QRectF(124.5, 200, 1, 80)},
        {"symmetric top past the middle keeps 1", StretchEdge::top, 500, true, QRectF(100, 239.5, 50, 1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The fields are compared one by one because QRectF's own equality is approximate.
        const QRectF stretched = c.edge.stretch(frame, c.to, c.symmetric);
        EXPECT_EQ(stretched.x(), c.expected.x());
        EXPECT_EQ(stretched.y(), c.expected.y());
        EXPECT_EQ(stretched.width(), c.expected.width());
        EXPECT_EQ(stretched.height(), c.expected.height());
    }
}

// Anchors are fractions of the frame with y growing downwards, so the top edge holds the bottom
// one at y = 1.
TEST(StretchEdge, AnchorsOnTheOppositeEdgeOrTheCentre) {
    EXPECT_EQ(StretchEdge(StretchEdge::left).anchor(false), QPointF(1, 0.5));
    EXPECT_EQ(StretchEdge(StretchEdge::right).anchor(false), QPointF(0, 0.5));
    EXPECT_EQ(StretchEdge(StretchEdge::top).anchor(false), QPointF(0.5, 1));
    EXPECT_EQ(StretchEdge(StretchEdge::bottom).anchor(false), QPointF(0.5, 0));
    EXPECT_EQ(StretchEdge(StretchEdge::bottom).anchor(true), QPointF(0.5, 0.5));
}

} // namespace
} // namespace vorla
