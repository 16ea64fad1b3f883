/*
 * Checks the ready-made shapes and the two ways of building a shape from drawn geometry: dragging
 * a box or line between two points, and fitting a pen path into its own bounding box. Presets
 * supply a 512 by 512 starting shape, drawn() resizes that idea to the drag and reports where the
 * centre lands, and fitting() rescales path points to fractions of the box while reporting its
 * origin. Sizes and positions are thus kept apart: the shape holds only a size, the caller gets
 * the placement separately. Several tests also require the result to equal its own sanitized()
 * form.
 */
#include "Shapes/ParametricShape.h"

#include "GeometryMatchers.h"
#include "Shapes/PointPath.h"
#include "Shapes/ShapeBuilding.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

using Shape = ParametricShape;
using Kind = Shape::Kind;
using Preset = Shape::Preset;
using Cap = Shape::Stroke::Cap;
using Join = Shape::Stroke::Join;
using test::within;

const Fill white = Fill::solid(IconColor::white());

using vorla::test::at;

// Pins the raw values, titles and full starting shape of the presets, so a changed default fails
// here even if the shape still looks plausible.
TEST(ShapePresets, NamesAndStartingShapes) {
    struct Case {
        Preset preset;
        const char *rawValue;
        const char *title;
        Kind kind;
        // Null means the starting shape does not paint that part: the rectangle and ellipse are
        // filled only, the line and arc stroked only. The stroke width below is set either way.
        std::optional<Fill> fill;
        std::optional<Fill> stroke;
        double width;
    };
    const Case cases[] = {
        {Preset::rectangle, "rectangle", "Rectangle", Kind::Rectangle{96, true}, white, std::nullopt, 24},
        {Preset::ellipse, "ellipse", "Ellipse", Kind::Ellipse{}, white, std::nullopt, 24},
        {Preset::line, "line", "Line", Kind::Chart{{0, 1}}, std::nullopt, white, 24},
        {Preset::arc, "arc", "Arc", Kind::Arc{0, 270}, std::nullopt, white, 64},
    };
    // Gathered in table order and compared with allCases() at the end, so a preset added or moved
    // there has to be added or moved in the table too.
    QList<Preset> order;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rawValue);
        order.append(c.preset);
        EXPECT_EQ(c.preset.rawValue(), QString::fromLatin1(c.rawValue));
        EXPECT_EQ(c.preset.title(), QString::fromLatin1(c.title));
        EXPECT_EQ(Preset::fromRawValue(c.preset.rawValue()), c.preset);
        const Shape expected(c.kind, QSizeF(512, 512), {c.width, Cap::round, Join::round, std::nullopt},
                             Shape::Paints{c.fill, c.stroke, Shape::StrokePosition::center}, std::nullopt);
        EXPECT_EQ(c.preset.shape(), expected);
        EXPECT_EQ(c.preset.shape().sanitized(), c.preset.shape()) << "presets are sane";
    }
    EXPECT_EQ(Preset::allCases(), order);
    // Lookup by raw value is case-sensitive, and an unknown name gives null instead of some
    // default preset.
    EXPECT_EQ(Preset::fromRawValue(u"Rectangle"), std::nullopt);
    EXPECT_EQ(Preset::fromRawValue(u"pen"), std::nullopt);
}

// The corner radius follows the shorter side in the proportion of the starting shape, 96 to 512,
// and is rounded to a whole number. For 256 x 128 that is 96 / 512 * 128 = 24; for 100 x 100 it is
// 18.75, stored as 19; for a side of 1 it is 0.1875, stored as 0.
TEST(ShapePresets, DraggedBoxShapes) {
    struct Case {
        const char *name;
        Preset preset;
        QPointF from;
        QPointF to;
        QSizeF size;
        QPointF center;
        double cornerRadius; // rectangles only
    };
    // The lower and upper size limits affect the centre differently. A drag 0.4 wide is widened to
    // 1 from its left edge, so the centre is 100 + 0.5 = 100.5. A drag 300000 wide is cut to
    // 100000, yet the centre stays at 150000, the middle of what was dragged.
    const Case cases[] = {
        {"rectangle 256 x 128", Preset::rectangle, {0, 0}, {256, 128}, {256, 128}, {128, 64}, 24},
        {"rectangle 100 x 100 rounds half up", Preset::rectangle, {0, 0}, {100, 100}, {100, 100}, {50, 50}, 19},
        {"thin rectangle", Preset::rectangle, {100, 100}, {100.4, 300}, {1, 200}, {100.5, 200}, 0},
        {"swapped drag", Preset::rectangle, {256, 128}, {0, 0}, {256, 128}, {128, 64}, 24},
        {"ellipse", Preset::ellipse, {10, 20}, {-30, 60}, {40, 40}, {-10, 40}, 0},
        {"arc without moving", Preset::arc, {5, 5}, {5, 5}, {1, 1}, {5.5, 5.5}, 0},
        {"drag beyond the largest size", Preset::ellipse, {0, 0}, {300000, 10}, {100000, 10}, {150000, 5}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Preset::Drawn drawn = c.preset.drawn(c.from, c.to);
        EXPECT_TRUE(within(drawn.shape.size, c.size, 0));
        EXPECT_TRUE(within(drawn.center, c.center, 1e-12));
        // Only the case of the kind is compared, because the rectangle's radius changes with the
        // box; the radius has its own check below.
        EXPECT_EQ(drawn.shape.kind.kindCase(), c.preset.shape().kind.kindCase());
        EXPECT_EQ(drawn.shape.paints, c.preset.shape().paints);
        EXPECT_EQ(drawn.shape.stroke, c.preset.shape().stroke);
        if (const auto *rectangle = drawn.shape.kind.as<Kind::Rectangle>()) {
            EXPECT_EQ(rectangle->cornerRadius, c.cornerRadius);
            EXPECT_TRUE(rectangle->continuous);
        }
        EXPECT_EQ(drawn.shape.sanitized(), drawn.shape);
    }
    // The box's proportions do not alter the arc's angles: a 30 x 40 drag keeps 0 to 270.
    EXPECT_EQ(Preset(Preset::arc).drawn({0, 0}, {30, 40}).shape.kind, Kind(Kind::Arc{0, 270}));
}

// Unlike the other presets, a dragged line does not keep the kind of its starting shape: that is a
// chart, while the drawn result is an open path whose two points keep the direction of the drag.
TEST(ShapePresets, DraggedLineIsAStrokedTwoPointPath) {
    struct Case {
        const char *name;
        QPointF from;
        QPointF to;
        QSizeF size;
        QPointF first;
        QPointF second;
        QPointF center;
    };
    // Points are fractions of the box. A horizontal drag has no height, so the box gets a height
    // of 1 centred on the line: y = 0.5 in the box and a centre still at y = 10. Dragging from
    // (50, 0) to (0, 20) starts at the right edge, hence first (1, 0) and second (0, 1).
    const Case cases[] = {
        {"horizontal", {10, 10}, {110, 10}, {100, 1}, {0, 0.5}, {1, 0.5}, {60, 10}},
        {"without moving", {7, 9}, {7, 9}, {1, 1}, {0.5, 0.5}, {0.5, 0.5}, {7, 9}},
        {"falling backwards", {50, 0}, {0, 20}, {50, 20}, {1, 0}, {0, 1}, {25, 10}},
    };
    const Shape linePreset = Preset(Preset::line).shape();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Preset::Drawn drawn = Preset(Preset::line).drawn(c.from, c.to);
        const auto *path = drawn.shape.kind.as<Kind::Path>();
        // Fatal on purpose, as is the size check below: the lines after them dereference the path
        // and index its points.
        ASSERT_NE(path, nullptr);
        EXPECT_FALSE(path->closed);
        EXPECT_TRUE(path->stroked);
        ASSERT_EQ(path->points.size(), 2);
        EXPECT_TRUE(within(path->points[0].position, c.first, 1e-12));
        EXPECT_TRUE(within(path->points[1].position, c.second, 1e-12));
        EXPECT_FALSE(path->points[0].handleOut || path->points[1].handleIn);
        EXPECT_TRUE(within(drawn.shape.size, c.size, 1e-12));
        EXPECT_TRUE(within(drawn.center, c.center, 1e-12));
        EXPECT_EQ(drawn.shape.stroke, linePreset.stroke);
        EXPECT_EQ(drawn.shape.paints, linePreset.paints);
        EXPECT_EQ(drawn.shape.effects, std::nullopt);
    }
}

// Covers the conversion from absolute points to box fractions, and what must pass through
// unchanged: the closed and stroked flags, mirroring, corner radii and the stroke.
TEST(ShapePresets, FittingMapsAPenPathIntoItsOwnBox) {
    const Shape::Stroke stroke{6, Cap::butt, Join::miter, std::nullopt};
    // The top edge bulges up to y = 20 - 30 (the cubic's lowest y is 3/4 of its handles' -40), not to the handles.
    const PointPath bulge({PathPoint(QPointF(110, 20), std::nullopt, QPointF(110, -20), PathPoint::Mirroring::none, 5),
                           PathPoint(QPointF(210, 20), QPointF(210, -20), std::nullopt, PathPoint::Mirroring::angle, 0),
                           at(210, 70)},
                          true);
    const Shape::Fitted fitted = Shape::fitting(bulge, stroke, false, std::nullopt);
    const auto *path = fitted.shape.kind.as<Kind::Path>();
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(path->closed);
    EXPECT_FALSE(path->stroked);
    EXPECT_TRUE(within(fitted.origin, QPointF(110, -10), 1e-12));
    EXPECT_TRUE(within(fitted.shape.size, QSizeF(100, 80), 1e-12));
    ASSERT_EQ(path->points.size(), 3);
    // The box runs from y = -10 to 70, so y = 20 becomes (20 + 10) / 80 = 0.375. The handles at y
    // = -20 become (-20 + 10) / 80 = -0.125; being outside the box, they must not be clamped to 0.
    EXPECT_TRUE(within(path->points[0].position, QPointF(0, 0.375), 1e-12));
    EXPECT_TRUE(within(*path->points[0].handleOut, QPointF(0, -0.125), 1e-12));
    EXPECT_TRUE(within(*path->points[1].handleIn, QPointF(1, -0.125), 1e-12));
    EXPECT_TRUE(within(path->points[2].position, QPointF(1, 1), 1e-12));
    EXPECT_EQ(path->points[1].mirroring, PathPoint::Mirroring::angle);
    EXPECT_EQ(path->points[0].cornerRadius, 5) << "corner radii stay in points";
    EXPECT_EQ(fitted.shape.stroke, stroke);
    EXPECT_EQ(fitted.shape.effects, std::nullopt);
}

// Degenerate paths must still produce a shape with a usable size, since fitting() has no failure
// result for callers to test.
TEST(ShapePresets, FittingFallsBackForPathsThatCannotBeAShape) {
    const Shape::Stroke stroke{6, Cap::butt, Join::miter, std::nullopt};
    const Shape::Paints paints{white, white, Shape::StrokePosition::outside};

    // Two points cannot close into an area, so the kind falls back to the chart. That kind is
    // open, so the paints passed in are adjusted too: the fill goes and the stroke position turns
    // from outside to center.
    const Shape::Fitted closedPair = Shape::fitting(PointPath({at(0, 0), at(10, 10)}, true), stroke, true, paints);
    EXPECT_EQ(closedPair.shape.kind, Kind(Kind::Chart{{0, 1}}));
    EXPECT_EQ(closedPair.shape.paints, (Shape::Paints{std::nullopt, white, Shape::StrokePosition::center}));

    const Shape::Fitted open = Shape::fitting(PointPath({at(0, 0), at(10, 10)}, false), stroke, false, std::nullopt);
    EXPECT_TRUE(open.shape.kind.as<Kind::Path>()->stroked) << "an open path comes back stroked";

    const Shape::Fitted empty = Shape::fitting(PointPath({}, false), stroke, true, std::nullopt);
    EXPECT_TRUE(within(empty.origin, QPointF(0, 0), 0));
    EXPECT_TRUE(within(empty.shape.size, QSizeF(1, 1), 0));

    // One infinite coordinate must not leak into the size. The result is the same 1 x 1 box as for
    // an empty path, and it already satisfies sanitized().
    const Shape::Fitted far = Shape::fitting(
        PointPath({at(0, 0), at(std::numeric_limits<double>::infinity(), 5)}, false), stroke, true, std::nullopt);
    EXPECT_TRUE(within(far.shape.size, QSizeF(1, 1), 0));
    EXPECT_EQ(far.shape.sanitized(), far.shape);
}

} // namespace
} // namespace vorla
