#include "Shapes/StrokeOutline.h"

#include "Platform/Path.h"
#include "Shapes/PathData.h"
#include "Shapes/StrokeOutlineCache.h"
#include "Shapes/WidthProfile.h"
#include "TextMatching.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <sstream>

namespace vorla {
namespace {

using Cap = ParametricShape::Stroke::Cap;
using Join = ParametricShape::Stroke::Join;
using Preset = WidthProfile::Preset;

constexpr double tolerance = 0.05;

Path polyline(std::initializer_list<QPointF> points, bool closed = false) {
    Path path;
    path.moveTo(*points.begin());
    for (auto p = points.begin() + 1; p != points.end(); ++p)
        path.lineTo(*p);
    if (closed)
        path.closeSubpath();
    return path;
}

QString outlineText(const Path &centreLine, double width, Cap cap, Join join,
                    const std::optional<WidthProfile> &profile = std::nullopt) {
    return outlineData(strokeOutline(centreLine, width, profile, cap, join, tolerance));
}

// The contours of a path as point lists (end points of every element).
QList<QList<QPointF>> contours(const Path &path) {
    QList<QList<QPointF>> result;
    for (const Path::Element &element : path.elements()) {
        if (element.type() == Path::ElementType::move)
            result.append(QList<QPointF>());
        if (element.type() != Path::ElementType::close)
            result.back().append(element.points().back());
    }
    return result;
}

bool passesNear(const Path &path, QPointF point, double within = 1e-6) {
    for (const Path::Element &element : path.elements()) {
        for (QPointF p : element.points()) {
            if (std::hypot(p.x() - point.x(), p.y() - point.y()) <= within)
                return true;
        }
    }
    return false;
}

bool filledAt(const QImage &image, int x, int y) {
    return image.constScanLine(y)[x] != 0;
}

// Pixel centres inside the filled path, without antialiasing; one pixel per unit, offset by `origin`.
QImage rasterized(const Path &path, Qt::FillRule rule, QSize size = {320, 320}, QPointF origin = {-10, -10}) {
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(0);
    QPainter painter(&image);
    painter.translate(-origin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    QPainterPath filled = path.toQPainterPath();
    filled.setFillRule(rule);
    painter.drawPath(filled);
    return image;
}

TEST(OutlineNumberText, RoundsToThousandths) {
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {2.5, "2.5"},
        {0.05, "0.05"},
        {-0.0004, "0"},
        {-0.0005, "-0.001"},
        {1234.5678, "1234.568"},
        {3, "3"},
        {-2.25, "-2.25"},
        {999.9996, "1000"},
        {0.0005, "0.001"},
        {-0.0, "0"},
        {0.1, "0.1"},
        {-1234567.0625, "-1234567.063"},
        {1e12, "0"},
        {-1e12, "0"},
        {999999999999.4, "999999999999.4"},
        {qInf(), "0"},
        {-qInf(), "0"},
        {qQNaN(), "0"},
    };
    for (const auto &c : cases) {
        QString text = QStringLiteral("x");
        appendNumber(c.value, text);
        EXPECT_TRUE(test::sameText(text, QStringLiteral("x") + QString::fromLatin1(c.text))) << "value " << c.value;
    }
}

TEST(OutlineNumberText, WritesEveryElementKind) {
    Path path;
    path.moveTo({1, 2});
    path.lineTo({3, 4.5});
    path.cubicTo({5, 6}, {7, 8}, {9, 10});
    path.quadTo({-1, 0.25}, {0, 0});
    path.closeSubpath();
    EXPECT_TRUE(test::sameText(outlineData(path), QStringLiteral("M1 2L3 4.5C5 6 7 8 9 10Q-1 0.25 0 0Z")));
    EXPECT_TRUE(outlineData(Path()).isEmpty());
}

TEST(StrokeOutline, OfAShapesOwnStroke) {
    ParametricShape shape;
    shape.kind = ParametricShape::Kind::Line{{0, 0.5}, {1, 0.5}};
    shape.size = {100, 10};
    shape.stroke = {4, Cap::butt, Join::miter, std::nullopt};
    EXPECT_TRUE(test::sameText(outlineData(shape.strokeOutline()), QStringLiteral("M0 7L100 7L100 3L0 3Z")));
    EXPECT_TRUE(
        test::sameText(outlineData(shape.strokeOutline(std::nullopt, 2)), QStringLiteral("M0 6L100 6L100 4L0 4Z")));
    EXPECT_TRUE(test::sameText(outlineData(shape.strokeOutline(polyline({{0, 0}, {0, 10}}))),
                               QStringLiteral("M-2 0L-2 10L2 10L2 0Z")));
    shape.stroke.profile = WidthProfile({{0, 1}, {1, 0.5}});
    shape.stroke.cap = Cap::square;
    EXPECT_TRUE(
        test::sameText(outlineData(shape.strokeOutline(std::nullopt, 4)).left(14), QStringLiteral("M0 7L0.781 6.9")))
        << "profile and cap apply";
}

TEST(StrokeOutline, ExactOutlines) {
    const Path square = polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
    const struct {
        const char *name;
        Path centreLine;
        double width;
        Cap cap;
        Join join;
        const char *data;
    } cases[] = {
        {"butt", polyline({{0, 0}, {10, 0}}), 2, Cap::butt, Join::miter, "M0 1L10 1L10 -1L0 -1Z"},
        {"square caps reach half the width further", polyline({{0, 0}, {100, 0}}), 10, Cap::square, Join::round,
         "M0 5L100 5L105 5L105 -5L100 -5L0 -5L-5 -5L-5 5Z"},
        {"round caps are two quarter arcs each", polyline({{0, 0}, {100, 0}}), 10, Cap::round, Join::round,
         "M0 5L100 5L100 5C102.761 5 105 2.761 105 0C105 -2.761 102.761 -5 100 -5L100 -5L0 -5L0 -5"
         "C-2.761 -5 -5 -2.761 -5 0C-5 2.761 -2.761 5 0 5Z"},
        // The inner contour turns at offset-edge crossings, and through the corner itself where it starts;
        // the outer one has each corner's incoming end, miter point and outgoing start.
        {"closed square, miter", square, 10, Cap::butt, Join::miter,
         "M5 0L0 0L0 5L95 5L95 95L5 95Z"
         "M-5 100L-5 105L0 105L100 105L105 105L105 100L105 0L105 -5L100 -5L0 -5L-5 -5L-5 0Z"},
        {"closed square, bevel", square, 10, Cap::round, Join::bevel,
         "M5 0L0 0L0 5L95 5L95 95L5 95Z"
         "M-5 100L0 105L100 105L105 100L105 0L100 -5L0 -5L-5 0Z"},
        {"straight on through a middle point", polyline({{0, 0}, {5, 0}, {10, 0}}), 2, Cap::butt, Join::miter,
         "M0 1L5 1L10 1L10 -1L5 -1L0 -1Z"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(test::sameText(outlineText(c.centreLine, c.width, c.cap, c.join), QString::fromLatin1(c.data)));
    }
}

TEST(StrokeOutline, RoundJoinsAreQuarterArcsAtSquareCorners) {
    const Path outline = strokeOutline(polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true), 10, std::nullopt,
                                       Cap::butt, Join::round, tolerance);
    int cubics = 0;
    for (const Path::Element &element : outline.elements()) {
        if (element.type() != Path::ElementType::cubicCurve)
            continue;
        ++cubics;
        // Each arc runs around a corner of the square at radius 5.
        const QPointF end = element.points()[2];
        const double toCorner =
            std::min({std::hypot(end.x(), end.y()), std::hypot(end.x() - 100, end.y()),
                      std::hypot(end.x() - 100, end.y() - 100), std::hypot(end.x(), end.y() - 100)});
        EXPECT_NEAR(toCorner, 5, 1e-9);
    }
    EXPECT_EQ(cubics, 4);
}

TEST(StrokeOutline, MiterLimitBevelsSharpTurns) {
    // A V whose legs meet at the origin; the turn is 180 degrees minus the opening angle.
    const struct {
        double turnDegrees;
        bool mitred;
    } cases[] = {{5, true}, {20, true}, {90, true}, {140, true}, {150, true}, {152, false}, {170, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.turnDegrees);
        const double turn = c.turnDegrees * std::numbers::pi / 180;
        const QPointF in(1, 0);
        const QPointF out(std::cos(turn), std::sin(turn));
        const Path centreLine = polyline({-100 * in, {0, 0}, 100 * out});
        const Path outline = strokeOutline(centreLine, 10, std::nullopt, Cap::butt, Join::miter, tolerance);
        // The miter point lies on the outer bisector, 5 / cos(turn / 2) from the corner.
        const QPointF bisector = -(QPointF(-in.y(), in.x()) + QPointF(-out.y(), out.x()));
        const QPointF miter = bisector / std::hypot(bisector.x(), bisector.y()) * (5 / std::cos(turn / 2));
        EXPECT_EQ(passesNear(outline, miter), c.mitred);
        const Path bevelled = strokeOutline(centreLine, 10, std::nullopt, Cap::butt, Join::bevel, tolerance);
        EXPECT_FALSE(passesNear(bevelled, miter));
    }
}

TEST(StrokeOutline, CrossingsOnOneOffsetEdgeNeverRunBackwards) {
    // Two 45 degree turns 5 apart with a half width of 10: the inner crossing at the second corner would lie
    // before the one at the first on their shared offset edge, so the inner side turns at the corner itself.
    const double leg = 5 / std::sqrt(2.0);
    const QPointF second(50 + leg, leg);
    const Path centreLine = polyline({{0, 0}, {50, 0}, second, second + QPointF(0, 60)});
    const Path outline = strokeOutline(centreLine, 20, std::nullopt, Cap::butt, Join::miter, tolerance);
    EXPECT_TRUE(passesNear(outline, second));
    EXPECT_FALSE(passesNear(outline, {50, 0})) << "the first corner is cut at its crossing";
}

TEST(StrokeOutline, SmallClosedCurvesAreFilledInside) {
    // A circle of radius 6 stroked 16 wide: everything within 14 of the centre is stroke, the centre too.
    Path circle;
    circle.addEllipse(QRectF(144, 144, 12, 12));
    for (Join join : {Join::miter, Join::round, Join::bevel}) {
        const Path outline = strokeOutline(circle, 16, std::nullopt, Cap::butt, join, tolerance);
        const QImage image = rasterized(outline, Qt::WindingFill);
        for (const QPointF p : {QPointF(150, 150), QPointF(151.5, 150), QPointF(150, 148.5), QPointF(161, 150)})
            EXPECT_TRUE(filledAt(image, int(p.x() + 10), int(p.y() + 10))) << p.x() << ", " << p.y();
        EXPECT_FALSE(filledAt(image, 150 + 10, 165 + 10));
    }
}

TEST(StrokeOutline, NothingToOutline) {
    Path loneMove;
    loneMove.moveTo({3, 3});
    const Path line = polyline({{0, 0}, {10, 0}});
    const struct {
        const char *name;
        Path centreLine;
        double width;
    } cases[] = {
        {"empty path", Path(), 10},
        {"lone move", loneMove, 10},
        {"a dot", polyline({{1, 1}, {1, 1.0000009}}), 10},
        {"zero width", line, 0},
        {"negative width", line, -4},
        {"width not a number", line, qQNaN()},
        {"infinite width", line, qInf()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Path outline = strokeOutline(c.centreLine, c.width, std::nullopt, Cap::round, Join::round, tolerance);
        EXPECT_TRUE(outline.isEmpty());
        EXPECT_TRUE(outlineData(outline).isEmpty());
    }
}

TEST(StrokeOutline, NonFiniteCoordinatesDoNotFail) {
    Path path;
    path.moveTo({0, 0});
    path.lineTo({qQNaN(), 5});
    path.cubicTo({qInf(), 0}, {1, -qInf()}, {10, 10});
    path.lineTo({20, 20});
    path.moveTo({1e300, 1e300});
    path.lineTo({-1e300, 1e300});
    for (Cap cap : {Cap::butt, Cap::round, Cap::square})
        for (Join join : {Join::miter, Join::round, Join::bevel})
            EXPECT_NO_THROW(outlineText(path, 10, cap, join, *Preset(Preset::eye).profile()));
}

// Half widths where the outline starts: the first move point of each contour of an open line lies at
// the left side of its start, half the local width away from the centre line.
TEST(StrokeOutline, ProfileRunsOnceOverAllSubpaths) {
    Path twoSubpaths;
    twoSubpaths.moveTo({0, 0});
    twoSubpaths.lineTo({100, 0});
    twoSubpaths.moveTo({0, 50});
    twoSubpaths.lineTo({300, 50});
    const WidthProfile taper = *Preset(Preset::taper).profile();
    const Path outline = strokeOutline(twoSubpaths, 20, taper, Cap::butt, Join::miter, tolerance);
    const QList<QList<QPointF>> parts = contours(outline);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_NEAR(parts[0].front().y(), 10 * taper.width(0), 1e-9);
    EXPECT_NEAR(parts[1].front().y() - 50, 10 * taper.width(0.25), 1e-9);
    // The left side of the second subpath ends half the last width away.
    const QPointF endLeft = parts[1][parts[1].size() / 2 - 1];
    EXPECT_NEAR(endLeft.x(), 300, 1e-9);
    EXPECT_NEAR(endLeft.y() - 50, 10 * 0.25, 1e-9);
}

TEST(StrokeOutline, SubdividesOnlyForVaryingProfiles) {
    const Path line = polyline({{0, 0}, {128, 0}});
    const struct {
        const char *name;
        std::optional<WidthProfile> profile;
        qsizetype pointsPerSide;
        double startHalfWidth;
    } cases[] = {
        {"no profile", std::nullopt, 2, 5},
        {"no stops", WidthProfile(), 2, 5},
        {"all widths one", WidthProfile({{0, 1}, {1, 1}}), 2, 5},
        {"one stop of half width", WidthProfile({{0.3, 0.5}}), 2, 2.5},
        {"two widths", WidthProfile({{0, 1}, {1, 0.5}}), 129, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Path outline = strokeOutline(line, 10, c.profile, Cap::butt, Join::miter, tolerance);
        const QList<QList<QPointF>> parts = contours(outline);
        ASSERT_EQ(parts.size(), 1);
        EXPECT_EQ(parts[0].size(), 2 * c.pointsPerSide);
        EXPECT_EQ(parts[0].front(), QPointF(0, c.startHalfWidth));
    }
}

// Arcs much tighter than the stroke: the inner side folds back over itself. Closed, the hooks run along
// the top of a tall rectangle whose inside stays a hole in the stroke.
Path tightHooks(int repeats, bool closed) {
    Path path;
    path.moveTo({0, 0});
    for (int i = 0; i < repeats; ++i) {
        const double x = i * 40.0;
        path.cubicTo({x + 30, 0}, {x + 30, 8}, {x + 20, 8});
        path.cubicTo({x + 10, 8}, {x + 10, 0}, {x + 40, 0});
    }
    if (closed) {
        path.lineTo({repeats * 40.0, 200});
        path.lineTo({0, 200});
        path.closeSubpath();
    }
    return path;
}

TEST(StrokeOutline, FoldedOutlinesAreNormalizedAtEveryLength) {
    const struct {
        const char *name;
        int repeats;
        bool closed;
    } cases[] = {
        {"small", 1, false},
        {"closed around a hole", 2, true},
        {"of thousands of points", 100, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Path centreLine = tightHooks(c.repeats, c.closed);
        const Path outline = strokeOutline(centreLine, 24, std::nullopt, Cap::butt, Join::round, tolerance);
        // Without overlapping or self-crossing contours both fill rules fill the same pixels.
        const QSize size(40 * c.repeats + 60, 260);
        const QPointF origin(-30, -40);
        const QImage winding = rasterized(outline, Qt::WindingFill, size, origin);
        const QImage evenOdd = rasterized(outline, Qt::OddEvenFill, size, origin);
        int differing = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                differing += filledAt(winding, x, y) != filledAt(evenOdd, x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0);
        // Either way the centre line itself is covered, and the inside of a closed line is not.
        EXPECT_TRUE(filledAt(winding, 30 + 20, 40 + 4));
        if (c.closed) {
            EXPECT_FALSE(filledAt(winding, 30 + 40, 40 + 100));
            // The round join where the line closes, up and left of its start.
            EXPECT_TRUE(filledAt(winding, 30 - 8, 40 - 8));
        }
    }
}

// A hand-drawn pen path wandering over a square, every twentieth point a corner without handles.
Path handDrawnPath(int pointCount) {
    Path centreLine;
    QPointF previous;
    QPointF previousHandle;
    for (int i = 0; i < pointCount; ++i) {
        const double t = i * 0.02;
        const QPointF position(500 + 420 * std::sin(t * 1.3) + 40 * std::sin(t * 9.1),
                               500 + 420 * std::cos(t * 0.7) + 40 * std::cos(t * 7.3));
        const QPointF tangent(420 * 1.3 * std::cos(t * 1.3) + 40 * 9.1 * std::cos(t * 9.1),
                              -420 * 0.7 * std::sin(t * 0.7) - 40 * 7.3 * std::sin(t * 7.3));
        const QPointF handle = i % 20 == 0 ? QPointF() : tangent * (0.02 / 3);
        if (i == 0)
            centreLine.moveTo(position);
        else
            centreLine.cubicTo(previous + previousHandle, position - handle, position);
        previous = position;
        previousHandle = handle;
    }
    return centreLine;
}

// A stroke wider than the bends where the curves of a hand-drawn path leave its corners folds there, and its folds
// cross each other too often for one union: on ten thousand points until the folding stretches are thinned, under
// strokes far wider than the whole path (of constant width or tapered) until the outline is united in runs.
TEST(StrokeOutline, LongHandDrawnPathsAreNormalized) {
    const struct {
        const char *name;
        int points;
        double width;
        std::optional<WidthProfile> profile;
    } cases[] = {
        {"ten thousand points", 10000, 24, std::nullopt},
        {"a stroke far wider than the path", 1000, 1000, std::nullopt},
        {"a tapered stroke far wider than the path", 1000, 1000, Preset(Preset::taper).profile()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Path outline =
            strokeOutline(handDrawnPath(c.points), c.width, c.profile, Cap::round, Join::round, tolerance);
        const double reach = c.width / 2 + 20;
        const QSize size(int(1000 + 2 * reach), int(1000 + 2 * reach));
        const QPointF origin(-reach, -reach);
        EXPECT_EQ(rasterized(outline, Qt::WindingFill, size, origin),
                  rasterized(outline, Qt::OddEvenFill, size, origin));
    }
}

// Outlines are kept for strokes outlined again, as whether they fold is: a stroke that differs from one outlined
// before in any one of what makes it is outlined afresh, never given what was kept for the other.
TEST(StrokeOutline, AStrokeDifferingInAnyPartIsOutlinedAfresh) {
    struct Stroke {
        const char *name;
        Path centreLine;
        double width;
        std::optional<WidthProfile> profile;
        Cap cap;
        Join join;
        double tolerance;

        Path outline() const { return strokeOutline(centreLine, width, profile, cap, join, tolerance); }
        bool folds() const { return strokeFolds(centreLine, width, profile, cap, join, tolerance); }
    };
    const Path centreLine = handDrawnPath(200);
    const Stroke stroke{"", centreLine, 40, std::nullopt, Cap::round, Join::round, tolerance};
    const Path outline = stroke.outline();
    ASSERT_TRUE(stroke.folds());
    const Stroke others[] = {
        {"wider", centreLine, 41, std::nullopt, Cap::round, Join::round, tolerance},
        {"tapered", centreLine, 40, Preset(Preset::taper).profile(), Cap::round, Join::round, tolerance},
        {"with square ends", centreLine, 40, std::nullopt, Cap::square, Join::round, tolerance},
        {"mitred", centreLine, 40, std::nullopt, Cap::round, Join::miter, tolerance},
        {"flattened more coarsely", centreLine, 40, std::nullopt, Cap::round, Join::round, 10 * tolerance},
        {"along a moved line", centreLine.transformed(QTransform::fromTranslate(0.01, 0)), 40, std::nullopt, Cap::round,
         Join::round, tolerance},
    };
    for (const Stroke &other : others) {
        SCOPED_TRACE(other.name);
        EXPECT_NE(other.outline(), outline);
    }
    // A U-turn of a radius about 5 folds under a stroke of 40, not under one of 2, and a gentle bend does not.
    Path uTurn;
    uTurn.moveTo({0, 0});
    uTurn.cubicTo({10, 0}, {10, 10}, {0, 10});
    Path gentle;
    gentle.moveTo({0, 0});
    gentle.cubicTo({300, 0}, {600, 100}, {900, 300});
    EXPECT_TRUE((Stroke{"", uTurn, 40, std::nullopt, Cap::round, Join::round, tolerance}.folds()));
    EXPECT_FALSE((Stroke{"", uTurn, 2, std::nullopt, Cap::round, Join::round, tolerance}.folds()));
    EXPECT_FALSE((Stroke{"", gentle, 40, std::nullopt, Cap::round, Join::round, tolerance}.folds()));
}

// A drawing that finds its stroke folds goes on to fill its outline, often under a profile of width 1 throughout,
// given only to have the stroke written as its outline: asking whether it folds leaves that outline kept, the one a
// stroke without a profile has, and a profile of any other width is a stroke of its own.
TEST(StrokeOutline, AFoldingStrokeAskedAboutIsOutlinedOnceForEveryProfileOfWidthOne) {
    const Path centreLine = handDrawnPath(300);
    const double width = 37.5;
    const auto keyOf = [&](std::optional<WidthProfile> profile) {
        return StrokeOutlineCache::Key{width, Cap::round, Join::round, tolerance, std::move(profile), centreLine};
    };
    ASSERT_EQ(StrokeOutlineCache::shared().outline(keyOf(std::nullopt)), std::nullopt);
    ASSERT_TRUE(strokeFolds(centreLine, width, std::nullopt, Cap::round, Join::round, tolerance));
    const std::optional<Path> kept = StrokeOutlineCache::shared().outline(keyOf(std::nullopt));
    ASSERT_TRUE(kept);
    const struct {
        const char *name;
        WidthProfile profile;
    } unitProfiles[] = {
        {"two stops", WidthProfile({{0, 1}, {1, 1}})},
        {"three stops", WidthProfile({{0, 1}, {0.3, 1}, {1, 1}})},
        {"no stops", WidthProfile(QList<WidthProfile::Stop>{})},
    };
    for (const auto &unit : unitProfiles) {
        SCOPED_TRACE(unit.name);
        EXPECT_EQ(strokeOutline(centreLine, width, unit.profile, Cap::round, Join::round, tolerance), *kept);
        EXPECT_EQ(StrokeOutlineCache::shared().outline(keyOf(unit.profile)), std::nullopt);
    }
    // Made afresh once the kept strokes have made way for others, the outline is the one kept.
    Path line;
    line.moveTo({0, 0});
    line.lineTo({10, 0});
    for (qsizetype k = 0; k < StrokeOutlineCache::capacity; ++k)
        strokeOutline(line, double(k + 1), std::nullopt, Cap::round, Join::round, tolerance);
    ASSERT_EQ(StrokeOutlineCache::shared().outline(keyOf(std::nullopt)), std::nullopt);
    EXPECT_EQ(strokeOutline(centreLine, width, std::nullopt, Cap::round, Join::round, tolerance), *kept);
    const WidthProfile half({{0, 0.5}, {1, 0.5}});
    EXPECT_NE(strokeOutline(centreLine, width, half, Cap::round, Join::round, tolerance), *kept);
    EXPECT_NE(StrokeOutlineCache::shared().outline(keyOf(half)), std::nullopt);
}

// A stroke whose width swells and narrows fast where a tight bend runs into a corner: the folding stretch is thinned
// and normalized, and the round join still reaches around the corner point as far as the width there does. Thinned
// through the segments beside the corner, the join turned with the chord and left a bite of that disc empty.
TEST(StrokeOutline, AVaryingWidthKeepsTheJoinAroundACornerItsBendRunsInto) {
    Path centreLine;
    centreLine.moveTo({144.964, 177.649});
    centreLine.cubicTo({144.964, 177.649}, {167.302, 186.852}, {145.379, 186.409});
    centreLine.cubicTo({145.379, 186.409}, {104.848, 197.162}, {127.657, 190.155});
    centreLine.cubicTo({129.399, 193.664}, {135.955, 191.151}, {148.949, 193.445});
    centreLine.cubicTo({148.949, 193.445}, {176.865, 190.554}, {169.691, 210.691});
    centreLine.cubicTo({168.662, 206.151}, {129.063, 245.583}, {144.736, 233.488});
    const WidthProfile profile({{0.5109, 1.0605}, {0.5487, 0.5214}, {0.5732, 0.2497}, {0.6796, 1.7741}});
    QPainterPath filled =
        strokeOutline(centreLine, 57.458, profile, Cap::round, Join::round, tolerance).toQPainterPath();
    filled.setFillRule(Qt::WindingFill);
    // Two to six points inside the join's disc around the corner at (169.691, 210.691).
    for (const QPointF point : {QPointF(213.5, 189.5), QPointF(207.5, 186.5), QPointF(215.5, 193.5),
                                QPointF(207.5, 187.5), QPointF(208.5, 185.5)})
        EXPECT_TRUE(filled.contains(point)) << point.x() << ", " << point.y();
}

// A circle drawn as four cubics, counter-clockwise or clockwise.
Path circle(double radius, bool clockwise = false) {
    constexpr double handle = 0.5522847498;
    const double turn = clockwise ? -1 : 1;
    Path path;
    path.moveTo({radius, 0});
    for (int quarter = 0; quarter < 4; ++quarter) {
        const double a0 = turn * quarter * std::numbers::pi / 2;
        const double a1 = turn * (quarter + 1) * std::numbers::pi / 2;
        const QPointF p0(radius * std::cos(a0), radius * std::sin(a0));
        const QPointF p1(radius * std::cos(a1), radius * std::sin(a1));
        const QPointF t0(-std::sin(a0), std::cos(a0));
        const QPointF t1(-std::sin(a1), std::cos(a1));
        path.cubicTo(p0 + turn * handle * radius * t0, p1 - turn * handle * radius * t1, p1);
    }
    path.closeSubpath();
    return path;
}

// Strokes reaching past every point inside closed lines, where the stroke is the area inside grown by the half width
// and where it is not: miter joins reach farther than round ones, and a spike or lines cancelling each other run
// outside the area they bound.
TEST(StrokeOutline, StrokesReachingPastTheirInsideCoverWhatTheirJoinsAndLinesReach) {
    Path cancelling = circle(100);
    cancelling.addPath(circle(100, true));
    const Path square = polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
    const struct {
        const char *name;
        Path centreLine;
        double width;
        Join join;
        QList<QPointF> covered;
        QList<QPointF> uncovered;
        bool crossingFree; // an outline whose only folds are at sharp corners is left as built
    } cases[] = {
        {"circle, round",
         circle(100),
         1000,
         Join::round,
         {{0, 0}, {0, 590}, {-420, 420}},
         {{0, 610}, {430, -430}},
         true},
        {"circle, miter", circle(100), 1000, Join::miter, {{0, 590}, {-420, 420}}, {{0, 610}, {430, -430}}, true},
        {"square, miter",
         square,
         1000,
         Join::miter,
         {{50, 50}, {552, 552}, {-452, -452}},
         {{610, 50}, {600, 600}},
         false},
        {"square, round",
         square,
         1000,
         Join::round,
         {{50, 50}, {-440, 50}, {450, 450}},
         {{552, 552}, {-452, -452}},
         true},
        {"square with a spike",
         polyline({{0, 0}, {100, 0}, {100, 50}, {1100, 50}, {100, 50}, {100, 100}, {0, 100}}, true),
         200,
         Join::round,
         {{50, 50}, {1190, 50}, {600, 140}},
         {{1210, 50}, {600, 160}},
         false},
        {"lines cancelling each other", cancelling, 1000, Join::round, {{0, 0}, {0, 590}}, {{0, 610}}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Path outline = strokeOutline(c.centreLine, c.width, std::nullopt, Cap::butt, c.join, tolerance);
        QPainterPath winding = outline.toQPainterPath();
        winding.setFillRule(Qt::WindingFill);
        for (const QPointF point : c.covered)
            EXPECT_TRUE(winding.contains(point)) << point.x() << ", " << point.y();
        for (const QPointF point : c.uncovered)
            EXPECT_FALSE(winding.contains(point)) << point.x() << ", " << point.y();
        if (!c.crossingFree)
            continue;
        // Contours that neither overlap nor cross fill alike under both rules.
        QPainterPath evenOdd = winding;
        evenOdd.setFillRule(Qt::OddEvenFill);
        int differing = 0;
        for (double y = -1300; y <= 1300; y += 13)
            for (double x = -1300; x <= 1300; x += 13)
                differing += winding.contains(QPointF(x, y)) != evenOdd.contains(QPointF(x, y)) ? 1 : 0;
        EXPECT_EQ(differing, 0);
    }
}

// ---- Raster oracle: the filled outline against distances to a finely sampled centre line.

struct Sample {
    QPointF point;
    double along;  // length from the start of the first subpath
    bool isEnd;    // an open subpath's first or last point: caps decide what is drawn there
    bool isCorner; // a node between two elements: joins decide what is drawn there
};

struct RandomStroke {
    Path centreLine;
    QList<QList<Sample>> subpaths;
    double width = 1;
    Cap cap = Cap::butt;
    Join join = Join::miter;
    std::optional<WidthProfile> profile;
    std::string description;
};

QPointF cubicPoint(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t) {
    const double s = 1 - t;
    return s * s * s * p0 + 3 * s * s * t * p1 + 3 * s * t * t * p2 + t * t * t * p3;
}

RandomStroke randomStroke(std::mt19937 &random) {
    std::uniform_real_distribution<double> coordinate(40, 260);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    RandomStroke stroke;
    std::ostringstream description;
    const int subpathCount = 1 + pick(2);
    double along = 0;
    for (int subpath = 0; subpath < subpathCount; ++subpath) {
        QList<Sample> samples;
        QPointF current(coordinate(random), coordinate(random));
        const QPointF start = current;
        stroke.centreLine.moveTo(current);
        description << "M" << current.x() << " " << current.y();
        samples.append({current, along, false, true});
        const int elementCount = 1 + pick(4);
        const bool closed = elementCount > 1 && pick(3) == 0;
        const auto addCurve = [&](QPointF c1, QPointF c2, QPointF end) {
            constexpr int steps = 100;
            for (int i = 1; i <= steps; ++i) {
                const QPointF p = cubicPoint(current, c1, c2, end, double(i) / steps);
                along += std::hypot(p.x() - samples.back().point.x(), p.y() - samples.back().point.y());
                samples.append({p, along, false, i == steps});
            }
            current = end;
        };
        for (int e = 0; e < elementCount; ++e) {
            const QPointF end(coordinate(random), coordinate(random));
            switch (pick(3)) {
            case 0:
                stroke.centreLine.lineTo(end);
                description << "L" << end.x() << " " << end.y();
                addCurve(current + (end - current) / 3, current + (end - current) * 2 / 3, end);
                break;
            case 1: {
                const QPointF control(coordinate(random), coordinate(random));
                stroke.centreLine.quadTo(control, end);
                description << "Q" << control.x() << " " << control.y() << " " << end.x() << " " << end.y();
                addCurve(current + (control - current) * 2 / 3, end + (control - end) * 2 / 3, end);
                break;
            }
            default: {
                const QPointF c1(coordinate(random), coordinate(random));
                const QPointF c2(coordinate(random), coordinate(random));
                stroke.centreLine.cubicTo(c1, c2, end);
                description << "C" << c1.x() << " " << c1.y() << " " << c2.x() << " " << c2.y() << " " << end.x() << " "
                            << end.y();
                addCurve(c1, c2, end);
            }
            }
        }
        if (closed) {
            stroke.centreLine.closeSubpath();
            description << "Z";
            addCurve(current + (start - current) / 3, current + (start - current) * 2 / 3, start);
        } else {
            samples.front().isEnd = true;
            samples.back().isEnd = true;
        }
        stroke.subpaths.append(samples);
    }
    stroke.width = 2 + 14 * unit(random);
    const int cap = pick(3);
    const int join = pick(3);
    stroke.cap = std::array{Cap::butt, Cap::round, Cap::square}[cap];
    stroke.join = std::array{Join::miter, Join::round, Join::bevel}[join];
    switch (pick(3)) {
    case 0:
        break;
    case 1:
        stroke.profile = Preset::allCases()[1 + pick(5)].profile();
        break;
    default: {
        QList<WidthProfile::Stop> stops;
        for (int i = 0, count = 1 + pick(5); i < count; ++i)
            stops.append({unit(random), 0.2 + 1.8 * unit(random)});
        stroke.profile = WidthProfile(stops).sanitized();
    }
    }
    description << " width " << stroke.width << " cap " << std::array{"butt", "round", "square"}[cap] << " join "
                << std::array{"miter", "round", "bevel"}[join] << " profile";
    if (stroke.profile) {
        for (const WidthProfile::Stop &stop : stroke.profile->stops)
            description << " (" << stop.position << ", " << stop.width << ")";
    }
    stroke.description = description.str();
    return stroke;
}

struct Reach {
    double beyondDiscs;    // least distance minus the local half width: outside the union of discs when > 0
    double beyondStrips;   // least perpendicular distance minus the local half width over the pieces the
                           // point lies beside: inside the swept normals when < 0
    double beyondEndDiscs; // the same as beyondDiscs over end and corner samples only
    double distance;       // plain distance to the centre line
    bool nearEndOrCorner;
};

// Half widths along the line, the narrowest and the widest nearby: the outliner samples a profile only so
// finely, so a steep change may sit anywhere between two of its samples.
struct HalfWidths {
    QList<QList<double>> narrowest;
    QList<QList<double>> widest;
};

HalfWidths halfWidthsOf(const RandomStroke &stroke) {
    const double total = stroke.subpaths.back().back().along;
    const double window = total / 128 + 0.5;
    const std::optional<WidthProfile::Interpolator> interpolator =
        stroke.profile ? std::optional(WidthProfile::Interpolator(stroke.profile->stops)) : std::nullopt;
    HalfWidths result;
    for (const QList<Sample> &samples : stroke.subpaths) {
        QList<double> exact;
        for (const Sample &sample : samples)
            exact.append(stroke.width / 2 * (interpolator ? interpolator->width(sample.along / total) : 1));
        QList<double> narrowest = exact;
        QList<double> widest = exact;
        for (qsizetype i = 0; i < samples.size(); ++i) {
            for (qsizetype j = i - 1; j >= 0 && samples[i].along - samples[j + 1].along <= window; --j) {
                narrowest[i] = std::min(narrowest[i], exact[j]);
                widest[i] = std::max(widest[i], exact[j]);
            }
            for (qsizetype j = i + 1; j < samples.size() && samples[j - 1].along - samples[i].along <= window; ++j) {
                narrowest[i] = std::min(narrowest[i], exact[j]);
                widest[i] = std::max(widest[i], exact[j]);
            }
        }
        result.narrowest.append(narrowest);
        result.widest.append(widest);
    }
    return result;
}

// The outliner offsets along the normals at each point, so where the width changes fast the covered band is
// the one swept by those normals, which lies within the discs.
Reach reachOf(const RandomStroke &stroke, const HalfWidths &halfWidths, QPointF p) {
    constexpr double far = std::numeric_limits<double>::infinity();
    Reach reach{far, far, far, far, false};
    for (qsizetype k = 0; k < stroke.subpaths.size(); ++k) {
        const QList<Sample> &samples = stroke.subpaths[k];
        const QList<double> &h = halfWidths.narrowest[k];
        const QList<double> &hMost = halfWidths.widest[k];
        for (qsizetype i = 0; i + 1 < samples.size(); ++i) {
            const QPointF a = samples[i].point;
            const QPointF ab = samples[i + 1].point - a;
            const double squared = QPointF::dotProduct(ab, ab);
            const double along = squared > 0 ? QPointF::dotProduct(p - a, ab) / squared : 0.0;
            const double t = std::clamp(along, 0.0, 1.0);
            const QPointF offset = a + t * ab - p;
            const double distance = std::hypot(offset.x(), offset.y());
            reach.beyondDiscs = std::min(reach.beyondDiscs, distance - std::max(hMost[i], hMost[i + 1]));
            if (along >= 0 && along <= 1)
                reach.beyondStrips = std::min(reach.beyondStrips, distance - (h[i] + t * (h[i + 1] - h[i])));
            reach.distance = std::min(reach.distance, distance);
        }
        // Where a closed subpath closes, the width jumps from its last to its first; the join there is
        // drawn at the smaller of the two.
        const bool closed = !samples.front().isEnd;
        const double closingHalfWidth = std::min(h.front(), h.back());
        for (qsizetype i = 0; i < samples.size(); ++i) {
            if (!samples[i].isEnd && !samples[i].isCorner)
                continue;
            const double distance = std::hypot(samples[i].point.x() - p.x(), samples[i].point.y() - p.y());
            const bool closing = closed && (i == 0 || i == samples.size() - 1);
            reach.beyondEndDiscs = std::min(reach.beyondEndDiscs, distance - (closing ? closingHalfWidth : h[i]));
            if (distance <= (closing ? std::max(h.front(), h.back()) : h[i]) + 1.5)
                reach.nearEndOrCorner = true;
        }
    }
    return reach;
}

// Faults of a stroke's filled outline against the distances to its centre line, judged at pixels near the stroke's
// edge and anywhere. A pixel whose centre lies well within the local half width of the centre line must be filled
// (near ends and corners only for round caps and joins, which draw exactly that disc); a pixel well beyond the
// farthest a miter or square cap can reach must be empty; with round caps and joins a pixel well beyond the local
// half width must be empty too.
struct CoverageFaults {
    int missing = 0;
    int stray = 0;
    std::string first;
};

CoverageFaults coverageFaults(const RandomStroke &stroke, std::mt19937 &random) {
    constexpr double margin = 0.75;
    const Path outline =
        strokeOutline(stroke.centreLine, stroke.width, stroke.profile, stroke.cap, stroke.join, tolerance);
    const QImage image = rasterized(outline, Qt::WindingFill);
    const HalfWidths halfWidths = halfWidthsOf(stroke);
    const double widest = stroke.width / 2 * (stroke.profile ? stroke.profile->widest() : 1.0);
    const bool roundEverywhere = stroke.cap == Cap::round && stroke.join == Join::round;

    std::uniform_real_distribution<double> unit(0, 1);
    CoverageFaults faults;
    for (int n = 0; n < 1500; ++n) {
        QPointF p;
        if (n % 5 == 0) {
            p = QPointF(unit(random) * 300, unit(random) * 300);
        } else {
            const QList<Sample> &samples = stroke.subpaths[n % stroke.subpaths.size()];
            const Sample &s = samples[std::uniform_int_distribution<qsizetype>(0, samples.size() - 1)(random)];
            const double angle = unit(random) * 2 * std::numbers::pi;
            const double radius = unit(random) * (2 * widest + 3);
            p = s.point + radius * QPointF(std::cos(angle), std::sin(angle));
        }
        const QPoint pixel(int(std::floor(p.x() + 10)), int(std::floor(p.y() + 10)));
        if (!image.rect().contains(pixel))
            continue;
        const QPointF centre = QPointF(pixel) + QPointF(0.5, 0.5) - QPointF(10, 10);
        const Reach reach = reachOf(stroke, halfWidths, centre);
        const bool filled = filledAt(image, pixel.x(), pixel.y());
        const bool mustFill = roundEverywhere ? std::min(reach.beyondStrips, reach.beyondEndDiscs) < -margin
                                              : reach.beyondStrips < -margin && !reach.nearEndOrCorner;
        const bool mustBeEmpty =
            reach.distance > 4 * widest + margin || (roundEverywhere && reach.beyondDiscs > margin);
        if ((mustFill && !filled) || (mustBeEmpty && filled)) {
            (filled ? faults.stray : faults.missing) += 1;
            if (faults.first.empty())
                faults.first = (filled ? "stray pixel at " : "missing pixel at ") + std::to_string(centre.x()) + ", " +
                               std::to_string(centre.y()) + " beyond the strips " + std::to_string(reach.beyondStrips) +
                               ", beyond the discs " + std::to_string(reach.beyondDiscs);
        }
    }
    return faults;
}

// Seeded random centre lines of lines and curves, open and closed, one or two subpaths, with random caps,
// joins and profiles.
TEST(StrokeOutlineOracle, CoversTheStrokeAndNothingFarFromIt) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 80; ++round) {
        const RandomStroke stroke = randomStroke(random);
        SCOPED_TRACE(testing::Message() << "case " << round << ": " << stroke.description);
        const CoverageFaults faults = coverageFaults(stroke, random);
        EXPECT_EQ(faults.missing, 0) << faults.first;
        EXPECT_EQ(faults.stray, 0) << faults.first;
    }
}

// A hand-drawn pen path: short curves whose ends are corner points without handles, so that each curve bends
// tightest where it leaves a corner, under round strokes far wider than those bends. The sides fold along every
// such bend, where the outline is thinned and normalized. Three to eight curves and widths from 16 to 60 unless
// given; closed by a line back to its start where asked.
struct PenStrokeSize {
    int curves = 0;
    double narrowest = 16;
    double widest = 60;
    bool closed = false;
    std::optional<WidthProfile> profile = std::nullopt;
};

RandomStroke penStroke(std::mt19937 &random, const PenStrokeSize &size = {}) {
    std::uniform_real_distribution<double> unit(0, 1);
    const auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    RandomStroke stroke;
    std::ostringstream description;
    QPointF current(100 + 100 * unit(random), 100 + 100 * unit(random));
    stroke.centreLine.moveTo(current);
    description << "M" << current.x() << " " << current.y();
    QList<Sample> samples{{current, 0, true, true}};
    double along = 0;
    const QPointF start = current;
    for (int e = 0, count = size.curves > 0 ? size.curves : 3 + pick(6); e < count; ++e) {
        const QPointF step(60 * unit(random) - 30, 60 * unit(random) - 30);
        const QPointF end = current + step;
        // The handle at the start is the corner's own point or a short one; the one at the end swings wide.
        const QPointF c1 = pick(2) == 0 ? current : current + QPointF(12 * unit(random) - 6, 12 * unit(random) - 6);
        const QPointF c2 = end + QPointF(50 * unit(random) - 25, 50 * unit(random) - 25);
        stroke.centreLine.cubicTo(c1, c2, end);
        description << "C" << c1.x() << " " << c1.y() << " " << c2.x() << " " << c2.y() << " " << end.x() << " "
                    << end.y();
        constexpr int steps = 200;
        for (int i = 1; i <= steps; ++i) {
            const QPointF q = cubicPoint(current, c1, c2, end, double(i) / steps);
            along += std::hypot(q.x() - samples.back().point.x(), q.y() - samples.back().point.y());
            samples.append({q, along, false, i == steps});
        }
        current = end;
    }
    if (size.closed) {
        stroke.centreLine.closeSubpath();
        description << "Z";
        samples.front().isEnd = false;
        constexpr int steps = 200;
        for (int i = 1; i <= steps; ++i) {
            const QPointF q = current + (start - current) * (double(i) / steps);
            along += std::hypot(q.x() - samples.back().point.x(), q.y() - samples.back().point.y());
            samples.append({q, along, false, i == steps});
        }
    } else {
        samples.back().isEnd = true;
    }
    stroke.subpaths.append(samples);
    stroke.width = size.narrowest + (size.widest - size.narrowest) * unit(random);
    stroke.cap = Cap::round;
    stroke.join = Join::round;
    stroke.profile = size.profile;
    description << " width " << stroke.width;
    if (stroke.profile) {
        for (const WidthProfile::Stop &stop : stroke.profile->stops)
            description << " (" << stop.position << ", " << stop.width << ")";
    }
    stroke.description = description.str();
    return stroke;
}

// Seeded pen strokes of the size given: each covers what the oracle says, and however it folded, its contours neither
// overlap nor cross (both rules fill alike).
void expectPenStrokesRight(unsigned seed, int count, const std::function<PenStrokeSize(int)> &size) {
    std::mt19937 random(seed);
    for (int round = 0; round < count; ++round) {
        const RandomStroke stroke = penStroke(random, size(round));
        SCOPED_TRACE(testing::Message() << "case " << round << ": " << stroke.description);
        const CoverageFaults faults = coverageFaults(stroke, random);
        EXPECT_EQ(faults.missing, 0) << faults.first;
        EXPECT_EQ(faults.stray, 0) << faults.first;
        const Path outline =
            strokeOutline(stroke.centreLine, stroke.width, stroke.profile, stroke.cap, stroke.join, tolerance);
        EXPECT_EQ(rasterized(outline, Qt::WindingFill), rasterized(outline, Qt::OddEvenFill));
    }
}

TEST(StrokeOutlineOracle, CoversWideStrokesAlongTightPenBends) {
    expectPenStrokesRight(20261215, 40, [](int) { return PenStrokeSize{}; });
}

// Strokes many times wider than the long hand-drawn paths they follow, open and closed: the outline runs back through
// the centre line at nearly every point, crossing itself hundreds of thousands of times, and is united in runs.
TEST(StrokeOutlineOracle, CoversStrokesFarWiderThanLongPenPaths) {
    expectPenStrokesRight(20261216, 6, [](int round) { return PenStrokeSize{24, 150, 400, round % 2 == 1}; });
}

// The same under widths that vary along the path: tapered, and swelling and thinning several times.
TEST(StrokeOutlineOracle, CoversVaryingStrokesFarWiderThanLongPenPaths) {
    const WidthProfile swelling({{0, 0.3}, {0.2, 1}, {0.4, 0.2}, {0.6, 1.4}, {0.8, 0.5}, {1, 1}});
    expectPenStrokesRight(20261217, 6, [&](int round) {
        return PenStrokeSize{24, 150, 400, false, round % 2 == 0 ? Preset(Preset::taper).profile() : swelling};
    });
}

} // namespace
} // namespace vorla
