/*
 * Tests how a path becomes polylines and how those are split further. The flattening tests build a
 * Path, pass it with a tolerance to Polyline::flattening() and compare the points, corner flags,
 * closed flag or cumulative lengths of the result. Straight input is compared with exact tables,
 * while curves are checked by measuring the true curve against the chords. The subdivision test
 * fills a Polyline by hand, so it does not depend on flattening.
 */
#include "Shapes/Polyline.h"

#include "Platform/Path.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorla {
namespace {

// Evaluates the cubic directly from its Bernstein weights, independently of the code under test.
// At t = 0.5 the four weights are 1/8, 3/8, 3/8 and 1/8; at 0 and 1 only the first or last control
// point counts.
QPointF cubicAt(const QPointF (&c)[4], double t) {
    const double s = 1 - t;
    return s * s * s * c[0] + 3 * s * s * t * c[1] + 3 * s * t * t * c[2] + t * t * t * c[3];
}

// Projects p onto the line through a and b and clamps the result to the segment, so a point beyond
// an end is measured to that end.
double distanceToSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double squared = QPointF::dotProduct(ab, ab);
    // A segment of zero length has no direction to project on; t = 0 then gives the distance to a
    // and avoids dividing by zero.
    const double t = squared > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / squared, 0.0, 1.0) : 0.0;
    const QPointF offset = a + t * ab - p;
    return std::hypot(offset.x(), offset.y());
}

// Gives failure messages a readable polyline, with an asterisk after each corner. It reads
// isCorner by the index of points, so both lists must have the same length.
std::string describe(const Polyline &line) {
    std::string text = line.isClosed ? "closed" : "open";
    for (qsizetype i = 0; i < line.points.size(); ++i)
        text += " (" + std::to_string(line.points[i].x()) + ", " + std::to_string(line.points[i].y()) +
                (line.isCorner[i] ? ")*" : ")");
    return text;
}

// One expected subpath. The entries of corners belong to the points at the same index; lengths
// have their own test below.
struct Expected {
    QList<QPointF> points;
    QList<bool> corners;
    bool closed;
};

TEST(PolylineFlattening, StraightSubpaths) {
    // Lets each table row build its path in place, since a Path is filled by calls and not by one
    // expression.
    const auto path = [](auto build) {
        Path p;
        build(p);
        return p;
    };
    // The merging rows bracket the distance below which points count as one: an offset of
    // 0.0000005 in both x and y is dropped, but a point 0.000002 from the kept one stays. Closing
    // a subpath that already ends 0.0000005 from its start adds no second start point. Out and
    // back along one segment gives three points and is reported as open.
    const struct {
        const char *name;
        Path path;
        QList<Expected> expected;
    } cases[] = {
        {"open polyline",
         path([](Path &p) {
             p.moveTo({0, 0});
             p.lineTo({10, 0});
             p.lineTo({10, 5});
         }),
         {{{{0, 0}, {10, 0}, {10, 5}}, {true, true, true}, false}}},
        {"closed triangle repeats its start",
         path([](Path &p) {
             p.moveTo({0, 0});
             p.lineTo({10, 0});
             p.lineTo({10, 5});
             p.closeSubpath();
         }),
         {{{{0, 0}, {10, 0}, {10, 5}, {0, 0}}, {true, true, true, true}, true}}},
        {"closing on the start marks the last point",
         path([](Path &p) {
             p.moveTo({0, 0});
             p.lineTo({10, 0});
             p.lineTo({10, 5});
             p.lineTo({0, 0.0000005});
             p.closeSubpath();
         }),
         {{{{0, 0}, {10, 0}, {10, 5}, {0, 0.0000005}}, {true, true, true, true}, true}}},
        {"a closed segment of three points stays open",
         path([](Path &p) {
             p.moveTo({0, 0});
             p.lineTo({10, 0});
             p.closeSubpath();
         }),
         {{{{0, 0}, {10, 0}, {0, 0}}, {true, true, true}, false}}},
        {"near points merge",
         path([](Path &p) {
             p.moveTo({0, 0});
             p.lineTo({5, 0});
             p.lineTo({5.0000005, -0.0000005});
             p.lineTo({5.000002, 0});
             p.lineTo({9, 0});
         }),
         {{{{0, 0}, {5, 0}, {5.000002, 0}, {9, 0}}, {true, true, true, true}, false}}},
        {"two subpaths; lone moves and dots vanish",
         path([](Path &p) {
             p.moveTo({7, 7});
             p.moveTo({0, 0});
             p.lineTo({1, 0});
             p.moveTo({3, 3});
             p.lineTo({3.0000001, 3});
             p.moveTo({0, 2});
             p.lineTo({1, 2});
             p.moveTo({9, 9});
         }),
         {{{{0, 0}, {1, 0}}, {true, true}, false}, {{{0, 2}, {1, 2}}, {true, true}, false}}},
        {"empty", Path(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Polyline> lines = Polyline::flattening(c.path, 0.05);
        // Must be fatal: the loop below uses the index of lines for c.expected too, and would run
        // past its end if there were more lines than expected.
        ASSERT_EQ(lines.size(), c.expected.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(describe(lines[i]));
            EXPECT_EQ(lines[i].points, c.expected[i].points);
            EXPECT_EQ(lines[i].isCorner, c.expected[i].corners);
            EXPECT_EQ(lines[i].isClosed, c.expected[i].closed);
        }
    }
}

TEST(PolylineFlattening, MeasuresCumulativeLengths) {
    Path path;
    path.moveTo({0, 0});
    path.lineTo({3, 4});
    path.lineTo({3, 10});
    path.closeSubpath();
    const QList<Polyline> lines = Polyline::flattening(path, 0.05);
    ASSERT_EQ(lines.size(), 1);
    // The first piece is a 3-4-5 triangle, giving 5, and the second adds 6 for 11. Closing adds
    // the way from (3, 10) back to the start, so there are four lengths for four points.
    EXPECT_EQ(lines[0].lengths, (QList<double>{0, 5, 11, 11 + std::hypot(3.0, 10.0)}));
    EXPECT_EQ(Polyline().lengths, QList<double>{0}) << "a polyline without points has one length";
}

// Checks flattened cubics against the real curve. This relies on the samples being at equal
// parameter steps, because only then does piece i cover the parameters from i / pieces to (i + 1)
// / pieces.
TEST(PolylineFlattening, CurvesStayWithinTolerance) {
    const struct {
        const char *name;
        QPointF controls[4];
        double tolerance;
    } cases[] = {
        {"quarter circle", {{100, 0}, {100, 55.228}, {55.228, 100}, {0, 100}}, 0.05},
        {"s-bend", {{0, 0}, {300, 0}, {-200, 200}, {100, 200}}, 0.05},
        {"tight loop", {{0, 0}, {40, 40}, {-40, 40}, {1, 0}}, 0.05},
        {"coarse tolerance", {{0, 0}, {100, 300}, {200, -300}, {300, 0}}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Path path;
        path.moveTo(c.controls[0]);
        path.cubicTo(c.controls[1], c.controls[2], c.controls[3]);
        const QList<Polyline> lines = Polyline::flattening(path, c.tolerance);
        ASSERT_EQ(lines.size(), 1);
        const Polyline &line = lines[0];
        const qsizetype pieces = line.points.size() - 1;
        ASSERT_GE(pieces, 2);
        EXPECT_EQ(line.points.back(), c.controls[3]) << "ends exactly on the end point";
        for (qsizetype i = 0; i < line.points.size(); ++i)
            EXPECT_EQ(line.isCorner[i], i == 0 || i == pieces) << "only the ends are corners, at " << i;
        // Samples are at equal parameter steps; the curve between two samples stays near their chord.
        for (qsizetype i = 0; i < pieces; ++i) {
            // Seven inner parameters per piece; the piece's ends are skipped. With 4 pieces, i = 1
            // and j = 4 give (1 + 0.5) / 4 = 0.375. The factor 1.01 leaves one percent of slack
            // over the tolerance.
            for (int j = 1; j < 8; ++j) {
                const QPointF onCurve = cubicAt(c.controls, (i + j / 8.0) / pieces);
                EXPECT_LE(distanceToSegment(onCurve, line.points[i], line.points[i + 1]), c.tolerance * 1.01)
                    << "piece " << i;
            }
        }
    }
}

TEST(PolylineFlattening, QuadraticMatchesItsRaisedCubic) {
    Path quadratic;
    quadratic.moveTo({10, 10});
    quadratic.quadTo({60, 90}, {110, 10});
    Path cubic;
    cubic.moveTo({10, 10});
    // Raising the degree puts each cubic control two thirds of the way from an end point to the
    // quadratic control, here about (43.33, 63.33) and (76.67, 63.33). Both paths then describe
    // the same curve and must get equally many points.
    cubic.cubicTo(QPointF(10, 10) + (QPointF(60, 90) - QPointF(10, 10)) * 2.0 / 3,
                  QPointF(110, 10) + (QPointF(60, 90) - QPointF(110, 10)) * 2.0 / 3, {110, 10});
    const QList<Polyline> fromQuadratic = Polyline::flattening(quadratic, 0.05);
    const QList<Polyline> fromCubic = Polyline::flattening(cubic, 0.05);
    ASSERT_EQ(fromQuadratic.size(), 1);
    ASSERT_EQ(fromCubic.size(), 1);
    ASSERT_EQ(fromQuadratic[0].points.size(), fromCubic[0].points.size());
    for (qsizetype i = 0; i < fromCubic[0].points.size(); ++i) {
        EXPECT_NEAR(fromQuadratic[0].points[i].x(), fromCubic[0].points[i].x(), 1e-9);
        EXPECT_NEAR(fromQuadratic[0].points[i].y(), fromCubic[0].points[i].y(), 1e-9);
    }
}

TEST(PolylineFlattening, StraightCubicIsOnePieceAndHugeCurvesAreBounded) {
    Path straight;
    straight.moveTo({0, 0});
    // The controls lie on the line at equal thirds, so the curve moves evenly along it and a
    // single piece is exact.
    straight.cubicTo({10, 0}, {20, 0}, {30, 0});
    const QList<Polyline> one = Polyline::flattening(straight, 0.05);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].points, (QList<QPointF>{{0, 0}, {30, 0}}));

    Path huge;
    huge.moveTo({0, 0});
    huge.cubicTo({1e9, 1e9}, {-1e9, 1e9}, {1, 0});
    const QList<Polyline> bounded = Polyline::flattening(huge, 0.05);
    ASSERT_EQ(bounded.size(), 1);
    EXPECT_EQ(bounded[0].points.size(), 1001) << "at most 1000 pieces per curve";

    Path broken;
    broken.moveTo({0, 0});
    // Only the absence of an exception is required here; the resulting points are not compared.
    broken.cubicTo({qQNaN(), 0}, {20, qInf()}, {30, 0});
    broken.lineTo({40, 0});
    EXPECT_NO_THROW(Polyline::flattening(broken, 0.05)) << "numbers that are no numbers must not fail";
    EXPECT_NO_THROW(Polyline::flattening(straight, 0)) << "a zero tolerance asks for the most pieces";
}

TEST(PolylineSubdivision, SplitsLongPiecesEvenly) {
    Polyline line;
    line.points = {{0, 0}, {10, 0}, {10, 2}};
    line.isCorner = {true, true, true};
    line.isClosed = true;
    // The points were set by hand and not by flattening(), so the lengths are measured before any
    // copy is subdivided or compared.
    line.measure();

    Polyline unchanged = line;
    // Zero and negative limits leave the whole polyline as it was, lengths included.
    unchanged.subdivide(0);
    EXPECT_EQ(unchanged, line);
    unchanged.subdivide(-1);
    EXPECT_EQ(unchanged, line);

    Polyline finer = line;
    finer.subdivide(4);
    // The piece of length 10 needs three parts to stay within 4, each 10/3 long; the piece of
    // length 2 stays whole. Inserted points are not corners, the old ones keep their flags, and
    // the total length stays 12.
    EXPECT_EQ(finer.points, (QList<QPointF>{{0, 0}, {10.0 / 3, 0}, {20.0 / 3, 0}, {10, 0}, {10, 2}}));
    EXPECT_EQ(finer.isCorner, (QList<bool>{true, false, false, true, true}));
    EXPECT_TRUE(finer.isClosed);
    ASSERT_EQ(finer.lengths.size(), 5);
    EXPECT_DOUBLE_EQ(finer.lengths[1], 10.0 / 3);
    EXPECT_DOUBLE_EQ(finer.lengths.back(), 12);

    Polyline capped = line;
    capped.subdivide(1e-6);
    // Uncapped, the pieces of length 10 and 2 would need about ten million and two million parts.
    // Each stops at 1000, and the extra 1 is the first point.
    EXPECT_EQ(capped.points.size(), 1 + 1000 + 1000) << "at most 1000 parts per piece";
}

} // namespace
} // namespace vorla
