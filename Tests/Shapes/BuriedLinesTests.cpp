#include "Shapes/BuriedLines.h"

#include <QRectF>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace vorla {
namespace {

double distanceToLine(QPointF p, const QList<QPointF> &line) {
    double nearest = std::numeric_limits<double>::infinity();
    for (qsizetype k = 0; k < line.size(); ++k) {
        const QPointF a = line[k];
        const QPointF b = line[std::min(k + 1, line.size() - 1)];
        const QPointF ab = b - a;
        const double squared = ab.x() * ab.x() + ab.y() * ab.y();
        const double t =
            squared > 0 ? std::clamp(((p - a).x() * ab.x() + (p - a).y() * ab.y()) / squared, 0.0, 1.0) : 0.0;
        nearest = std::min(nearest, std::hypot((a + t * ab - p).x(), (a + t * ab - p).y()));
    }
    return nearest;
}

struct Lines {
    QList<QList<QPointF>> points;
    QList<double> cover;
    QList<double> reach;
};

// The points where a buried line may reach and no line kept covers: sampled on a grid over everything the lines
// reach, and around each buried line's points just inside its reach, in many directions.
QStringList uncovered(const Lines &lines, const QList<bool> &buried) {
    QRectF box;
    double widest = 0;
    for (qsizetype k = 0; k < lines.points.size(); ++k) {
        for (const QPointF p : lines.points[k])
            box |= QRectF(p, QSizeF(1e-9, 1e-9));
        widest = std::max(widest, lines.reach[k]);
    }
    box.adjust(-widest, -widest, widest, widest);
    QList<QPointF> samples;
    constexpr int steps = 120;
    for (int i = 0; i <= steps; ++i) {
        for (int j = 0; j <= steps; ++j)
            samples.append(box.topLeft() + QPointF(box.width() * i / steps, box.height() * j / steps));
    }
    for (qsizetype k = 0; k < lines.points.size(); ++k) {
        if (!buried[k])
            continue;
        for (const QPointF p : lines.points[k]) {
            for (int a = 0; a < 256; ++a) {
                const double angle = 2 * std::numbers::pi * a / 256;
                samples.append(p + lines.reach[k] * (1 - 1e-9) * QPointF(std::cos(angle), std::sin(angle)));
            }
        }
    }
    QStringList faults;
    for (const QPointF x : samples) {
        bool reached = false;
        bool covered = false;
        for (qsizetype k = 0; k < lines.points.size(); ++k) {
            const double d = distanceToLine(x, lines.points[k]);
            reached = reached || (buried[k] && d <= lines.reach[k]);
            covered = covered || (!buried[k] && d <= lines.cover[k]);
        }
        if (reached && !covered)
            faults.append(QStringLiteral("(%1, %2)").arg(x.x()).arg(x.y()));
    }
    return faults;
}

// Clusters of short wandering lines, as a hand-drawn path cut into stretches, under radii from narrower than the
// cluster to far wider, equal or each its own.
TEST(BuriedLines, LeavesOutOnlyLinesThatLinesKeptCover) {
    std::mt19937 random(20261216);
    std::uniform_real_distribution<double> unit(0, 1);
    qsizetype buriedInAll = 0;
    for (int round = 0; round < 24; ++round) {
        Lines lines;
        QPointF at(100 * unit(random), 100 * unit(random));
        const double radius = std::array{5.0, 30.0, 120.0, 600.0, 3000.0}[round % 5];
        const bool varies = round % 2 == 1;
        for (int k = 0, count = 10 + round * 2; k < count; ++k) {
            QList<QPointF> line{at};
            for (int i = 0, points = 2 + int(7 * unit(random)); i < points; ++i) {
                at += QPointF(16 * unit(random) - 8, 16 * unit(random) - 8);
                at = QPointF(std::clamp(at.x(), 0.0, 100.0), std::clamp(at.y(), 0.0, 100.0));
                line.append(at);
            }
            const double cover = varies ? radius * (0.2 + unit(random)) : radius;
            lines.points.append(line);
            lines.cover.append(cover);
            lines.reach.append(cover * (1 + 0.01 * unit(random)) + 0.05);
        }
        const QList<bool> buried = buriedLines(lines.points, lines.cover, lines.reach);
        SCOPED_TRACE(testing::Message() << "round " << round << ", radius " << radius << (varies ? ", varying" : ""));
        ASSERT_EQ(buried.size(), lines.points.size());
        EXPECT_EQ(uncovered(lines, buried), QStringList());
        buriedInAll += buried.count(true);
    }
    EXPECT_GT(buriedInAll, 0);
}

// A short line inside a ring of them, all far wider than the ring: the union's edge is the ring's, each of whose
// lines reaches farthest in its own direction, and the line inside reaches nowhere they do not.
TEST(BuriedLines, KeepsEveryLineThatReachesTheEdgeAndBuriesTheRest) {
    Lines lines;
    lines.points.append({QPointF(-2, 0), QPointF(2, 1)});
    for (int k = 0; k < 16; ++k) {
        const double angle = 2 * std::numbers::pi * k / 16;
        const QPointF at = 50 * QPointF(std::cos(angle), std::sin(angle));
        lines.points.append({at, at + QPointF(-std::sin(angle), std::cos(angle))});
    }
    lines.cover = QList<double>(lines.points.size(), 300);
    lines.reach = QList<double>(lines.points.size(), 300.1);
    const QList<bool> buried = buriedLines(lines.points, lines.cover, lines.reach);
    QList<bool> expected(lines.points.size(), false);
    expected[0] = true;
    EXPECT_EQ(buried, expected);
}

// Lines of one point, or of points all alike, stand for discs: one beyond the others is kept, one inside them buried.
TEST(BuriedLines, JudgesLinesOfOnePointAsDiscs) {
    const QList<QList<QPointF>> lines{
        {QPointF(0, 0), QPointF(100, 0)}, {QPointF(400, 0)}, {QPointF(50, 0), QPointF(50, 0)}};
    EXPECT_EQ(buriedLines(lines, {60, 60, 10}, {60, 60, 10}), QList<bool>({false, false, true}));
}

TEST(BuriedLines, BuriesNoneWhereTheyAreNarrowOrTheInputIsUnsound) {
    const QList<QList<QPointF>> apart{{QPointF(0, 0), QPointF(10, 0)}, {QPointF(0, 40), QPointF(10, 40)}};
    EXPECT_EQ(buriedLines(apart, {5, 5}, {5.1, 5.1}), QList<bool>({false, false}));

    const QList<QList<QPointF>> nested{{QPointF(0, 0), QPointF(1, 0)}, {QPointF(-100, 0), QPointF(100, 0)}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char *name;
        QList<QList<QPointF>> lines;
        QList<double> cover;
        QList<double> reach;
    } unsound[] = {
        {"a point that is no number", {nested[0], {QPointF(-100, 0), QPointF(nan, 0)}}, {50, 80}, {50, 80}},
        {"a line without points", {nested[0], nested[1], {}}, {50, 80, 80}, {50, 80, 80}},
        {"too few radii", nested, {50}, {50, 80}},
        {"a reach short of the cover", nested, {50, 80}, {50, 70}},
        {"an endless reach", nested, {50, 80}, {50, inf}},
        {"a cover that is no number", nested, {50, nan}, {50, 80}},
    };
    for (const auto &c : unsound)
        EXPECT_EQ(buriedLines(c.lines, c.cover, c.reach), QList<bool>(c.lines.size(), false)) << c.name;
    // Lines that cover nothing of what they reach bury none.
    QList<QList<QPointF>> bare;
    for (int k = 0; k < 64; ++k)
        bare.append({QPointF(k % 8, k / 8), QPointF(k % 8 + 1, k / 8)});
    EXPECT_EQ(buriedLines(bare, QList<double>(64, 0), QList<double>(64, 5000)), QList<bool>(64, false));
    // The same lines, sound, do bury the short one, which reaches nowhere near the long one's edge.
    EXPECT_EQ(buriedLines(nested, {50, 80}, {50, 80}), QList<bool>({true, false}));
}

} // namespace
} // namespace vorla
