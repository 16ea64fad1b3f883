/*
 * Checks that a track turns a fraction of its length into a point with a normal, and a location
 * back into the nearest position and its distance. Fractions run over the lengths of the subpaths
 * joined end to end, so the jump between two subpaths takes no share. Tables of polylines pin the
 * boundary rules, then a round trip over curves checks that both directions agree.
 */
#include "Shapes/StrokeTrack.h"

#include "Platform/Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace vorla {
namespace {

// Each coordinate is compared by itself, so the tolerance spans a square, not a circle. A NaN
// coordinate fails, because its comparison is false.
testing::AssertionResult near(QPointF actual, QPointF expected, double tolerance = 1e-9) {
    if (std::abs(actual.x() - expected.x()) <= tolerance && std::abs(actual.y() - expected.y()) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.x() << ", " << actual.y() << ") is not within " << tolerance
                                       << " of (" << expected.x() << ", " << expected.y() << ")";
}

Path polyline(std::initializer_list<std::initializer_list<QPointF>> subpaths) {
    Path path;
    // Each inner list needs at least one point, since the first is read unchecked for the move.
    for (const auto &points : subpaths) {
        path.moveTo(*points.begin());
        for (auto p = points.begin() + 1; p != points.end(); ++p)
            path.lineTo(*p);
    }
    return path;
}

TEST(StrokeTrack, EmptyPathHasNoPlaces) {
    Path loneMove;
    loneMove.moveTo({5, 5});
    // A line of 1e-7 units counts as no length. Without places, point() still answers with the
    // origin and the normal (0, 1), while nearest() reports nothing.
    for (const Path &path : {Path(), loneMove, polyline({{{1, 1}, {1, 1.0000001}}})}) {
        const StrokeTrack track(path);
        EXPECT_TRUE(track.isEmpty());
        EXPECT_EQ(track.point(0.5), (StrokeTrack::Place{{0, 0}, {0, 1}}));
        EXPECT_EQ(track.nearest({1, 1}), std::nullopt);
    }
}

TEST(StrokeTrack, PointsAtFractions) {
    const StrokeTrack straight(polyline({{{0, 0}, {100, 0}}}));
    // The lengths 30 and 70 make 100, so half is 50 units: 20 into the second subpath, at (0, 70).
    const StrokeTrack twoSubpaths(polyline({{{0, 0}, {30, 0}}, {{0, 50}, {0, 120}}}));
    const StrokeTrack bend(polyline({{{0, 0}, {100, 0}, {100, 100}}}));
    const struct {
        const char *name;
        const StrokeTrack &track;
        double fraction;
        QPointF point;
        QPointF normal;
    } cases[] = {
        {"a quarter", straight, 0.25, {25, 0}, {0, 1}},
        {"before the start", straight, -1, {0, 0}, {0, 1}},
        {"beyond the end", straight, 2, {100, 0}, {0, 1}},
        {"not a number counts as the start", straight, qQNaN(), {0, 0}, {0, 1}},
        {"half of two subpaths lies on the second", twoSubpaths, 0.5, {0, 70}, {-1, 0}},
        {"the end of the first subpath", twoSubpaths, 0.3, {30, 0}, {0, 1}},
        {"the corner belongs to the first leg", bend, 0.5, {100, 0}, {0, 1}},
        {"on the second leg", bend, 0.75, {100, 50}, {-1, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const StrokeTrack::Place place = c.track.point(c.fraction);
        EXPECT_TRUE(near(place.point, c.point));
        EXPECT_TRUE(near(place.normal, c.normal));
    }
    EXPECT_DOUBLE_EQ(twoSubpaths.total, 100);
}

TEST(StrokeTrack, NearestPlaces) {
    const StrokeTrack twoSubpaths(polyline({{{0, 0}, {30, 0}}, {{0, 50}, {0, 120}}}));
    const StrokeTrack bend(polyline({{{0, 0}, {100, 0}, {100, 100}}}));
    // Position 0.3 is both the end of the first subpath and the start of the second, so point(0.3)
    // does not lead back to (0, 50). In the tie, the first leg gives 90 of 200 units; the second
    // would give 110, or 0.55.
    const struct {
        const char *name;
        const StrokeTrack &track;
        QPointF location;
        double position;
        double distance;
    } cases[] = {
        {"near the second subpath's start", twoSubpaths, {-1, 49}, 0.3, std::sqrt(2.0)},
        {"beside the first subpath", twoSubpaths, {15, 4}, 0.15, 4},
        // 10 away from both legs: the earlier leg wins the tie.
        {"tie between legs", bend, {90, 10}, 0.45, 10},
        {"beyond the end", bend, {100, 130}, 1, 30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<StrokeTrack::Nearest> nearest = c.track.nearest(c.location);
        ASSERT_TRUE(nearest);
        EXPECT_NEAR(nearest->position, c.position, 1e-12);
        EXPECT_NEAR(nearest->distance, c.distance, 1e-12);
    }
}

TEST(StrokeTrack, NearestOfAPointOnTheLineMapsBack) {
    Path path;
    path.moveTo({10, 10});
    path.cubicTo({200, 0}, {-50, 150}, {160, 170});
    path.moveTo({0, 200});
    path.quadTo({100, 300}, {200, 200});
    path.closeSubpath();
    const StrokeTrack track(path);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> fraction(0, 1);
    for (int i = 0; i < 200; ++i) {
        const double f = fraction(random);
        const QPointF onLine = track.point(f).point;
        const std::optional<StrokeTrack::Nearest> nearest = track.nearest(onLine);
        ASSERT_TRUE(nearest);
        SCOPED_TRACE(f);
        EXPECT_NEAR(nearest->distance, 0, 1e-9);
        // Points are compared, not fractions, because two positions can share a point, as the ends
        // of the closed subpath do.
        EXPECT_TRUE(near(track.point(nearest->position).point, onLine, 1e-6));
    }
}

} // namespace
} // namespace vorla
