/*
 * Pins a guide grid of 1024 by 1024: the spacing of its lines, the positions to snap to and the
 * path that draws it. The path is checked by counting its element types and by its move points,
 * which reveal the drawing order, and then once more under a transform.
 */
#include "Editor/IconGrid.h"

#include "Platform/Path.h"

#include <QTransform>

#include <gtest/gtest.h>

namespace vorla {
namespace {

TEST(IconGrid, LinesRunFromEdgeToEdgeEvery128Points) {
    EXPECT_EQ(IconGrid::lines(), (QList<double>{0, 128, 256, 384, 512, 640, 768, 896, 1024}));
}

TEST(IconGrid, SnapPositionsAreSortedCircleCrossingsAndLinesWithDuplicatesKept) {
    // Circles of radius 102, 256 and 410 cross the middle line at 512 plus and minus the radius:
    // 410 and 614, 256 and 768, 102 and 922. As 256 and 768 are grid lines too, they appear twice.
    EXPECT_EQ(IconGrid::snapPositions(),
              (QList<double>{0, 102, 128, 256, 256, 384, 410, 512, 614, 640, 768, 768, 896, 922, 1024}));
}

// Counts of each element type, and the moves that start the lines, diagonals and circles in drawing order.
TEST(IconGrid, PathHoldsEighteenLinesTwoDiagonalsAndThreeCircles) {
    const Path grid = IconGrid::path(QTransform());
    QList<QPointF> starts;
    int lines = 0;
    int curves = 0;
    int closes = 0;
    for (const Path::Element &element : grid.elements()) {
        switch (element.type()) {
        case Path::ElementType::move:
            starts.append(element.points()[0]);
            break;
        case Path::ElementType::line:
            ++lines;
            break;
        case Path::ElementType::cubicCurve:
            ++curves;
            break;
        case Path::ElementType::close:
            ++closes;
            break;
        case Path::ElementType::quadCurve:
            ADD_FAILURE() << "no quadratic curves expected";
        }
    }
    // Nine lines each way and two diagonals; a circle adds four cubic curves and one close, but no
    // line.
    EXPECT_EQ(lines, 18 + 2);
    EXPECT_EQ(curves, 3 * 4);
    EXPECT_EQ(closes, 3);
    ASSERT_EQ(starts.size(), 18 + 2 + 3);
    // Vertical and horizontal lines alternate, and the first of each starts in the corner, hence
    // two equal points.
    EXPECT_EQ(starts[0], QPointF(0, 0));
    EXPECT_EQ(starts[1], QPointF(0, 0));
    EXPECT_EQ(starts[2], QPointF(128, 0));
    EXPECT_EQ(starts[3], QPointF(0, 128));
    EXPECT_EQ(starts[18], QPointF(0, 0));
    EXPECT_EQ(starts[19], QPointF(1024, 0));
    // Each circle starts at its right-most point.
    EXPECT_EQ(starts[20], QPointF(512 + 102, 512));
    EXPECT_EQ(starts[21], QPointF(512 + 256, 512));
    EXPECT_EQ(starts[22], QPointF(512 + 410, 512));
}

TEST(IconGrid, PathPointsGoThroughTheTransform) {
    const QTransform toView = QTransform::fromTranslate(10, 20).scale(0.5, 0.5);
    const Path plain = IconGrid::path(QTransform());
    const Path mapped = IconGrid::path(toView);
    EXPECT_EQ(mapped, plain.transformed(toView));
    ASSERT_TRUE(mapped.boundingRect());
    // The scale applies before the translation, so 1024 shrinks to 512 but the offset (10, 20) is
    // not halved.
    EXPECT_EQ(*mapped.boundingRect(), QRectF(10, 20, 512, 512));
}

} // namespace
} // namespace vorla
