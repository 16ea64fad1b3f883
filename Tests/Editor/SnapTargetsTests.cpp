#include "Editor/SnapTargets.h"

#include "Editor/Viewport.h"
#include "Shapes/GeometryMatchers.h"

#include <gtest/gtest.h>

#include <limits>

namespace vorla {
namespace {

using test::within;
using Axis = SnapGuide::Axis;

constexpr SnapGuide::Extent wholeCanvas{0, 1024};

// Targets spanning the whole canvas at the given positions, the same on both axes.
SnapTargets lines(const QList<double> &positions) {
    SnapTargets targets;
    for (double position : positions) {
        targets.xs.append(SnapTargets::Target{position, wholeCanvas});
        targets.ys.append(SnapTargets::Target{position, wholeCanvas});
    }
    return targets;
}

// The canvas lines plus the six lines of an item with this frame, as a layout gives them.
SnapTargets canvasWithItem(const QRectF &frame) {
    SnapTargets targets = lines({0, 512, 1024});
    const SnapGuide::Extent down{frame.top(), frame.bottom()};
    const SnapGuide::Extent across{frame.left(), frame.right()};
    targets.xs << SnapTargets::Target{frame.left(), down} << SnapTargets::Target{frame.center().x(), down}
               << SnapTargets::Target{frame.right(), down};
    targets.ys << SnapTargets::Target{frame.top(), across} << SnapTargets::Target{frame.center().y(), across}
               << SnapTargets::Target{frame.bottom(), across};
    return targets;
}

QString describe(const QList<SnapGuide> &guides) {
    QStringList texts;
    for (const SnapGuide &guide : guides)
        texts.append(QStringLiteral("%1 %2 [%3, %4]")
                         .arg(guide.axis == Axis::vertical ? QStringLiteral("x") : QStringLiteral("y"))
                         .arg(guide.position)
                         .arg(guide.extent.lower)
                         .arg(guide.extent.upper));
    return texts.join(QStringLiteral("; "));
}

TEST(SnapTargets, EdgeSnapsWithinTheToleranceInclusive) {
    const SnapTargets targets = lines({0, 512, 1024});
    struct Case {
        const char *name;
        double value;
        double tolerance;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"onTheLine", 512, 4, 512},
        {"exactlyAtTheTolerance", 508, 4, 512},
        {"exactlyAtTheToleranceAbove", 516, 4, 512},
        {"justBeyond", 507.999, 4, std::nullopt},
        {"zeroToleranceOnlyExact", 512, 0, 512},
        {"zeroToleranceOffTheLine", 512.001, 0, std::nullopt},
        {"negativeToleranceNothing", 512, -1, std::nullopt},
        {"nanToleranceNothing", 512, std::nan(""), std::nullopt},
        {"nanValueNothing", std::nan(""), 4, std::nullopt},
        {"canvasEdge", 1.5, 2, 0},
        {"nearestOfTwoWithAHugeTolerance", 300, 1e9, 512},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(targets.snapEdge(c.value, true, c.tolerance), c.expected);
        EXPECT_EQ(targets.snapEdge(c.value, false, c.tolerance), c.expected);
    }
}

TEST(SnapTargets, EdgeSnapsToItsOwnAxisOnly) {
    SnapTargets targets;
    targets.xs.append(SnapTargets::Target{100, wholeCanvas});
    targets.ys.append(SnapTargets::Target{200, wholeCanvas});
    EXPECT_EQ(targets.snapEdge(101, true, 4), std::optional(100.0));
    EXPECT_EQ(targets.snapEdge(101, false, 4), std::nullopt);
    EXPECT_EQ(targets.snapEdge(199, false, 4), std::optional(200.0));
    EXPECT_EQ(targets.snapEdge(199, true, 4), std::nullopt);
}

// The canvas passes a tolerance of a fixed number of view points, so the reach in canvas points grows as the
// view zooms out.
TEST(SnapTargets, ToleranceInViewPointsReachesFurtherWhenZoomedOut) {
    const SnapTargets targets = lines({0, 512, 1024});
    constexpr double viewTolerance = 6;
    struct Case {
        double zoom;
        double value;
        bool snaps;
    };
    const Case cases[] = {{1, 506, true},   {1, 505.9, false}, {0.5, 500, true},   {0.5, 499.9, false},
                          {4, 510.5, true}, {4, 510.4, false}, {64, 511.91, true}, {64, 511.9, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " value " << c.value);
        const double tolerance = viewTolerance / Viewport(c.zoom, {}).scale;
        EXPECT_EQ(targets.snapEdge(c.value, true, tolerance).has_value(), c.snaps);
    }
}

TEST(SnapTargets, PointSnapsEachAxisOnItsOwn) {
    const SnapTargets targets = lines({0, 512, 1024});
    const SnapTargets::SnappedPoint snapped = targets.snapPoint({510, 300}, 4);
    EXPECT_EQ(snapped.point, QPointF(512, 300));
    EXPECT_EQ(describe(snapped.guides), QStringLiteral("x 512 [0, 1024]"));

    const SnapTargets::SnappedPoint both = targets.snapPoint({1021, 3}, 4);
    EXPECT_EQ(both.point, QPointF(1024, 0));
    EXPECT_EQ(describe(both.guides), QStringLiteral("x 1024 [0, 1024]; y 0 [0, 1024]"));

    const SnapTargets::SnappedPoint none = targets.snapPoint({300, 300}, 4);
    EXPECT_EQ(none.point, QPointF(300, 300));
    EXPECT_TRUE(none.guides.isEmpty());
}

TEST(SnapTargets, AddedPointIsATargetSpanningItself) {
    const SnapTargets targets = SnapTargets().adding({40, 70});
    ASSERT_EQ(targets.xs.size(), 1);
    EXPECT_EQ(targets.xs[0], (SnapTargets::Target{40, {70, 70}}));
    EXPECT_EQ(targets.ys[0], (SnapTargets::Target{70, {40, 40}}));
    const SnapTargets::SnappedPoint snapped = targets.snapPoint({42, 200}, 3);
    EXPECT_EQ(snapped.point, QPointF(40, 200));
    EXPECT_EQ(describe(snapped.guides), QStringLiteral("x 40 [70, 200]"));
}

TEST(SnapTargets, MoveSnapsTheNearestOfTheThreeLinesPerAxis) {
    // An item at x 300...400, y 300...350: its lines are targets besides the canvas lines.
    const SnapTargets targets = canvasWithItem({300, 300, 100, 50});
    struct Case {
        const char *name;
        QRectF frame;
        QPointF by;
        QPointF expectedOffset;
    };
    const Case cases[] = {
        // Left edge 2 right of the item's right edge (400), nothing else near.
        {"leftEdgeToItemRight", {402, 600, 50, 50}, {0, 0}, {-2, 0}},
        // Moved by (10, 0) the centre lies 1 left of 512.
        {"centreToCanvasCentre", {481, 700, 40, 40}, {10, 0}, {11, 0}},
        {"rightEdgeToCanvasEdge", {920, 700, 100, 40}, {1, 0}, {4, 0}},
        {"bothAxes", {297, 348, 20, 20}, {0, 0}, {3, 2}},
        {"nothingNear", {600, 600, 30, 30}, {5, 5}, {5, 5}},
        {"flippedFrameSnapsLikeItsNormalForm", {452, 600, -50, 50}, {0, 0}, {-2, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(within(targets.snapMove(c.frame, c.by, 4).offset, c.expectedOffset, 1e-12));
    }
}

TEST(SnapTargets, MoveTiesGoToTheMinimumEdge) {
    SnapTargets targets;
    targets.xs << SnapTargets::Target{300, wholeCanvas} << SnapTargets::Target{500, wholeCanvas};
    // Min edge 2 left of 300, max edge 2 right of 500, no target near the centre line (400).
    EXPECT_EQ(targets.snapMove({298, 0, 204, 10}, {0, 0}, 4).offset, QPointF(2, 0));
    // Unequal: the max edge is nearer.
    EXPECT_EQ(targets.snapMove({297.5, 0, 204, 10}, {0, 0}, 4).offset, QPointF(-1.5, 0));
}

TEST(SnapTargets, MoveGuidesCoverTheMovedFrameAndTheItemsLinedUpWith) {
    const SnapTargets targets = canvasWithItem({300, 300, 100, 50});
    // Dragged down to sit under the item, left edges nearly lined up.
    const SnapTargets::SnappedMove moved = targets.snapMove({297, 500, 60, 40}, {0, 100}, 4);
    EXPECT_EQ(moved.offset, QPointF(3, 100));
    EXPECT_EQ(describe(moved.guides), QStringLiteral("x 300 [300, 640]"));
}

TEST(SnapTargets, ScaleSnapsTheEdgeNearestItsLine) {
    const SnapTargets targets = lines({0, 512, 1024});
    struct Case {
        const char *name;
        QRectF frame;
        QPointF anchor;
        double scale;
        double tolerance;
        double expected;
        bool snaps;
    };
    const Case cases[] = {
        // Anchored at the top-left corner (100, 100): at 2.05 the right edge sits at 510, 2 from 512.
        {"rightEdgeToCentre", {100, 100, 200, 100}, {100, 100}, 2.05, 4, 2.06, true},
        // The edges through the anchor are ignored though they lie near no line.
        {"edgesThroughAnchorIgnored", {0.3, 600, 100, 100}, {0.3, 600}, 1, 4, 1, false},
        {"nothingNearKeepsTheFactor", {100, 100, 200, 100}, {100, 100}, 1.3, 4, 1.3, false},
        // About the centre both edges move: left edge 412 - 50s, right 412 + 50s; at 8.2 the right edge lies at
        // 822 and the left at 2, 2 from 0, giving 8.24.
        {"aboutTheCentre", {362, 362, 100, 100}, {412, 412}, 8.2, 4, 8.24, true},
        // A line on the anchor's far side would need a negative factor.
        {"neverNegative", {600, 600, 100, 100}, {600, 600}, -0.85, 4, -0.85, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SnapTargets::SnappedScale result = targets.snapScale(c.frame, c.anchor, c.scale, c.tolerance);
        EXPECT_TRUE(within(result.scale, c.expected, 1e-12));
        EXPECT_EQ(!result.guides.isEmpty(), c.snaps) << describe(result.guides).toStdString();
    }
}

TEST(SnapTargets, ScaleNeverGivesZeroOrLess) {
    // The only target sits on the anchor's line: reaching it would take a factor of 0.
    SnapTargets targets;
    targets.xs.append(SnapTargets::Target{100, wholeCanvas});
    const SnapTargets::SnappedScale result = targets.snapScale({100, 100, 1, 1}, {100, 100}, 0.2, 1000);
    EXPECT_EQ(result.scale, 0.2);
    EXPECT_TRUE(result.guides.isEmpty());
}

TEST(SnapTargets, ScaleEqualErrorKeepsTheEarlierEdge) {
    // Anchor at 500: the left edge (400) and the right edge (620) are both 2 from a line at factor 1, asking
    // for factors 1.02 and 1.0167.
    SnapTargets targets;
    targets.xs << SnapTargets::Target{398, wholeCanvas} << SnapTargets::Target{622, wholeCanvas};
    const SnapTargets::SnappedScale result = targets.snapScale({400, 0, 220, 10}, {500, 5}, 1, 4);
    EXPECT_TRUE(within(result.scale, 1.02, 1e-12));
    EXPECT_EQ(describe(result.guides), QStringLiteral("x 398 [-0.1, 1024]"));
}

TEST(SnapTargets, GuidesMergeTargetsAtOnePosition) {
    // 512 listed twice, as the grid lists it beside the canvas centre, and an item whose centre line is 512.
    SnapTargets targets = lines({0, 512, 512, 1024});
    targets.xs.append(SnapTargets::Target{512, {-40, 1100}});
    const QList<SnapGuide> guides = targets.guides({462, 300, 100, 100});
    EXPECT_EQ(describe(guides), QStringLiteral("x 512 [-40, 1100]"));
    ASSERT_EQ(guides.size(), 1);
    EXPECT_EQ(guides[0].ends(), std::make_pair(QPointF(512, -40), QPointF(512, 1100)));
}

TEST(SnapTargets, GuidesOnlyForLinesWithinAHundredthOfAPoint) {
    const SnapTargets targets = lines({0, 512, 1024});
    EXPECT_TRUE(targets.guides({100, 100, 50, 50}).isEmpty());
    EXPECT_EQ(describe(targets.guides({0.009, 100, 50, 50})), QStringLiteral("x 0 [0, 1024]"));
    EXPECT_TRUE(targets.guides({0.01, 100, 50, 50}).isEmpty());
    // Sorted by position within an axis, vertical ones first.
    EXPECT_EQ(describe(targets.guides({512, 0, 512, 1024})),
              QStringLiteral("x 512 [0, 1024]; x 1024 [0, 1024]; y 0 [0, 1024]; y 512 [0, 1024]; y 1024 [0, 1024]"));
}

TEST(SnapGuide, EndsFollowTheAxis) {
    EXPECT_EQ((SnapGuide{Axis::vertical, 5, {1, 9}}.ends()), std::make_pair(QPointF(5, 1), QPointF(5, 9)));
    EXPECT_EQ((SnapGuide{Axis::horizontal, 5, {1, 9}}.ends()), std::make_pair(QPointF(1, 5), QPointF(9, 5)));
}

} // namespace
} // namespace vorla
