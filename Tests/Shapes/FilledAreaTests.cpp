#include "Shapes/FilledArea.h"

#include "Platform/Path.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace vorla {
namespace {

Path polygon(std::initializer_list<QPointF> points) {
    Path path;
    path.moveTo(*points.begin());
    for (auto p = points.begin() + 1; p != points.end(); ++p)
        path.lineTo(*p);
    path.closeSubpath();
    return path;
}

Path square(double left, double top, double side) {
    return polygon({{left, top}, {left + side, top}, {left + side, top + side}, {left, top + side}});
}

Path joined(Path a, const Path &b) {
    a.addPath(b);
    return a;
}

// A star polygon through `count` points on a circle, each edge reaching almost across: every edge crosses nearly
// every other one.
Path star(int count) {
    Path path;
    const int step = count / 2 - 1;
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * std::numbers::pi * double((qint64(i) * step) % count) / count;
        const QPointF point(100 + 90 * std::cos(angle), 100 + 90 * std::sin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

QImage filled(const Path &path, Qt::FillRule rule, int pixelsPerPoint = 1) {
    QImage image(120 * pixelsPerPoint, 120 * pixelsPerPoint, QImage::Format_Grayscale8);
    image.fill(0);
    QPainter painter(&image);
    painter.scale(pixelsPerPoint, pixelsPerPoint);
    painter.translate(10, 10);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    QPainterPath drawn = path.toQPainterPath();
    drawn.setFillRule(rule);
    painter.drawPath(drawn);
    return image;
}

// Pixels that the area fills, and whether its contours neither overlap nor cross (both rules fill alike).
struct Coverage {
    QList<bool> probes;
    bool isSimple;
};

Coverage coverage(const Path &area, std::initializer_list<QPointF> probes) {
    const QImage winding = filled(area, Qt::WindingFill);
    Coverage result{{}, winding == filled(area, Qt::OddEvenFill)};
    for (const QPointF probe : probes)
        result.probes.append(winding.pixelColor(int(probe.x()) + 10, int(probe.y()) + 10) != Qt::black);
    return result;
}

TEST(FilledArea, BooleanOperations) {
    const Path a = square(0, 0, 60);
    const Path b = square(30, 30, 60);
    // Inside a alone, inside both, inside b alone, outside both.
    const std::initializer_list<QPointF> probes = {{10, 10}, {45, 45}, {80, 80}, {80, 10}};
    const struct {
        const char *name;
        std::optional<Path> area;
        QList<bool> covers;
    } cases[] = {
        {"union", FilledArea::united(a, b), {true, true, true, false}},
        {"intersection", FilledArea::intersected(a, b), {false, true, false, false}},
        {"difference", FilledArea::subtracted(a, b), {true, false, false, false}},
        {"a path over itself, normalized", FilledArea::normalized(joined(a, b)), {true, true, true, false}},
        {"a ring, normalized", FilledArea::normalized(joined(square(0, 0, 90), polygon({{30, 30}, {30, 60}, {60, 60},
                                                                                      {60, 30}}))),
         {true, false, true, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.area);
        const Coverage found = coverage(*c.area, probes);
        EXPECT_EQ(found.probes, c.covers);
        EXPECT_TRUE(found.isSimple);
    }
}

TEST(FilledArea, GrownAreaKeepsItsDistanceWithRoundCorners) {
    const std::optional<Path> grown = FilledArea::grown(square(0, 0, 40), 5);
    ASSERT_TRUE(grown);
    qsizetype points = 0;
    for (const Path::Element &element : grown->elements()) {
        for (const QPointF p : element.points()) {
            const double dx = std::max({-p.x(), 0.0, p.x() - 40});
            const double dy = std::max({-p.y(), 0.0, p.y() - 40});
            EXPECT_NEAR(std::hypot(dx, dy), 5, 0.06) << p.x() << ", " << p.y();
            ++points;
        }
    }
    EXPECT_GT(points, 8) << "round corners take more than the eight corners of a cut square";
    EXPECT_EQ(FilledArea::grown(square(0, 0, 40), std::numeric_limits<double>::quiet_NaN()),
              FilledArea::normalized(square(0, 0, 40)));
}

TEST(FilledArea, PointsThatAreNoNumbersAreLeftOut) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const Path broken = polygon({{0, 0}, {nan, 5}, {60, 0}, {infinity, 30}, {60, 60}, {0, 60}});
    const std::optional<Path> area = FilledArea::normalized(broken);
    ASSERT_TRUE(area);
    EXPECT_EQ(coverage(*area, {{30, 30}, {80, 30}}).probes, (QList<bool>{true, false}));
    EXPECT_EQ(FilledArea::united(Path(), Path()), Path());
}

// Edges that cross each other millions of times would keep the clipper busy for seconds: past its budget an
// operation gives no result instead, whichever operation it is.
// Hundreds of overlapping circles, some of them turning the other way and so cancelling the others where they
// overlap: tens of thousands of edges, which the union takes in pieces.
TEST(FilledArea, AreasOfManyEdgesFillWhatTheirContoursFill) {
    Path circles;
    for (int i = 0; i < 320; ++i) {
        const QPointF centre(50 + 45 * std::sin(i * 0.37), 50 + 45 * std::cos(i * 0.23));
        const double radius = 4 + 6 * std::abs(std::sin(i * 1.7));
        const double turn = i % 5 == 0 ? -1 : 1;
        for (int k = 0; k < 64; ++k) {
            const double angle = turn * 2 * std::numbers::pi * k / 64;
            const QPointF point = centre + radius * QPointF(std::cos(angle), std::sin(angle));
            if (k == 0)
                circles.moveTo(point);
            else
                circles.lineTo(point);
        }
        circles.closeSubpath();
    }
    const std::optional<Path> area = FilledArea::normalized(circles);
    ASSERT_TRUE(area);
    // A pixel whose centre lies on an edge may go either way once the edge is rounded to the clipper's grid: a few
    // of the 230,400 pixels, where a piece lost or doubled along a cut shows in hundreds.
    const QImage expected = filled(circles, Qt::WindingFill, 4);
    for (const Qt::FillRule rule : {Qt::WindingFill, Qt::OddEvenFill}) {
        const QImage image = filled(*area, rule, 4);
        int differing = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                differing += image.pixelColor(x, y) != expected.pixelColor(x, y) ? 1 : 0;
        }
        EXPECT_LE(differing, 32) << (rule == Qt::WindingFill ? "non-zero" : "even-odd");
    }
}

TEST(FilledArea, AreasPastTheCrossingBudgetGiveNoResult) {
    const Path tangled = star(2001);
    EXPECT_EQ(FilledArea::normalized(tangled), std::nullopt);
    EXPECT_EQ(FilledArea::united(tangled, square(0, 0, 10)), std::nullopt);
    EXPECT_EQ(FilledArea::intersected(square(0, 0, 10), tangled), std::nullopt);
    EXPECT_EQ(FilledArea::subtracted(tangled, square(0, 0, 10)), std::nullopt);
    EXPECT_EQ(FilledArea::grown(tangled, 2), std::nullopt);
    EXPECT_TRUE(FilledArea::normalized(star(101))) << "a few thousand crossings are within the budget";
    // Many edges close together, as a grown outline of a dense area makes them, cost the same.
    Path comb;
    for (int tooth = 0; tooth < 1000; ++tooth)
        comb.addPath(square(tooth * 0.1, 0, 0.04));
    EXPECT_TRUE(FilledArea::normalized(comb));
    EXPECT_EQ(FilledArea::grown(comb, 50), std::nullopt);
}

} // namespace
} // namespace vorla
