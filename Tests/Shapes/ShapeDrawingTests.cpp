/*
 * Checks the SVG text and the areas that a ParametricShape produces, from single paint attributes
 * up to blurred drawings. Tests mostly run a table of cases: shapes come from drawnShape, pass
 * through blurred where effects are wanted, and the result is held against text or numbers in the
 * table. Paints, definitions and plain strokes come first, then the margins, areas, spread and
 * filter of a blur. Text is compared exactly where the written form matters, while outlines are
 * judged by probing points. The shared constants stay as they are, because variants are made on
 * copies.
 */
#include "Shapes/ParametricShape.h"

#include "IconFormat/JSONParser.h"
#include "Shapes/PathData.h"
#include "Support/Colors.h"
#include "Support/TestPaths.h"
#include "TextMatching.h"

#include <QFile>

#include <QPainterPath>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

namespace vorla {
namespace {

using Shape = ParametricShape;
using StrokePosition = Shape::StrokePosition;
using Cap = Shape::Stroke::Cap;
using Join = Shape::Stroke::Join;

using vorla::test::parsedColor;

using vorla::test::blue;
using vorla::test::red;
// Half alpha is what makes the drawing add an opacity attribute of 0.5. The components are already
// display-p3, so they reach the style unchanged.
const IconColor halfBlueP3 = parsedColor("display-p3:0.00000,0.00000,1.00000,0.50000");

// The attributes of each colour as the drawing writes them.
const QString redFill = QStringLiteral(R"x(fill="#FF0000" style="fill: color(display-p3 0.9175 0.2003 0.1386)")x");
// Also the fallback the paint cases expect when a fill has no usable colour, as with an unknown
// colour space or a gradient without colours.
const QString whiteFill = QStringLiteral(R"x(fill="#FFFFFF" style="fill: color(display-p3 1 1 1)")x");

// Builds a shape with round caps and joins and no width profile. Leaving `paints` out leaves the
// choice to effectivePaints, which then picks white.
Shape drawnShape(Shape::Kind kind, QSizeF size, std::optional<Shape::Paints> paints = std::nullopt, double width = 4) {
    return Shape(std::move(kind), size, Shape::Stroke{width, Cap::round, Join::round, std::nullopt}, std::move(paints),
                 std::nullopt);
}

// Square corners, but not necessarily equal sides: the kind stretches to the size given, so {100,
// 50} makes a 100 x 50 rectangle.
const Shape::Kind squareShape = Shape::Kind::Rectangle{0, false};
// End points are fractions of the size: with {100, 100} the line runs from (0, 0) to (100, 100).
const Shape::Kind diagonal = Shape::Kind::Line{{0, 0}, {1, 1}};

// The default white goes to the fill of a rectangle but to the stroke of a line or ring. Paints
// that are set come back untouched, so a missing fill stays missing instead of turning white.
TEST(ShapeDrawing, EffectivePaintsAreWhiteWithoutPaints) {
    const struct {
        const char *name;
        Shape::Kind kind;
        std::optional<Shape::Paints> paints;
        Shape::Paints expected;
    } cases[] = {
        {"rectangle",
         squareShape,
         std::nullopt,
         {Fill::solid(IconColor::white()), std::nullopt, StrokePosition::center}},
        {"line", diagonal, std::nullopt, {std::nullopt, Fill::solid(IconColor::white()), StrokePosition::center}},
        {"ring",
         Shape::Kind::Ring{},
         std::nullopt,
         {std::nullopt, Fill::solid(IconColor::white()), StrokePosition::center}},
        {"own paints",
         squareShape,
         Shape::Paints{std::nullopt, Fill::solid(red), StrokePosition::inside},
         {std::nullopt, Fill::solid(red), StrokePosition::inside}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drawnShape(c.kind, {10, 10}, c.paints).effectivePaints(), c.expected);
    }
}

// A paint yields attributes for the element and, only for a gradient of exactly two colours, a
// definition that the attributes refer to by id. Other gradients fall back to one colour: white
// for none, otherwise the first of the list.
TEST(ShapeDrawing, PaintAttributesAndGradients) {
    // Wider than high, so a mix-up of the axes shows: the standard orientation must run down the
    // middle, from (50, 0) to (50, 50).
    const QRectF box(0, 0, 100, 50);
    // Given in fractions of the box. In the shifted box, {0, 0} lands on (-4, -4.5) and {1, 1} on
    // (-4 + 108, -4.5 + 59) = (104, 54.5).
    const GradientOrientation corners{{0, 0}, {1, 1}};
    // An expected gradient of nullopt means no definition may be returned at all. Opacity is
    // expected only where alpha is below 1, so opaque colours must not carry the attribute.
    const struct {
        const char *name;
        Fill fill;
        QRectF box;
        QString attributes;
        std::optional<QString> gradient;
    } cases[] = {
        {"no fill", Fill::noFill(), box, QStringLiteral(R"x(fill="none")x"), std::nullopt},
        {"opaque colour", Fill::solid(red), box, redFill, std::nullopt},
        {"translucent colour", Fill::solid(halfBlueP3), box,
         QStringLiteral(R"x(fill="#0000FF" style="fill: color(display-p3 0 0 1)" fill-opacity="0.5")x"), std::nullopt},
        {"automatic gradient is its colour", Fill::automaticGradient(red, corners), box, redFill, std::nullopt},
        {"out of gamut: the hex is clipped, the style keeps the colour",
         Fill::solid(parsedColor("display-p3:1.00000,0.00000,0.00000,1.00000")), box,
         QStringLiteral(R"x(fill="#FF0000" style="fill: color(display-p3 1 0 0)")x"), std::nullopt},
        {"grey", Fill::solid(parsedColor("extended-gray:0.50000,1.00000")), box,
         QStringLiteral(R"x(fill="#808080" style="fill: color(display-p3 0.5039 0.5039 0.5039)")x"), std::nullopt},
        {"unknown space drawn white", Fill::solid(parsedColor("other:0.10000,0.20000,0.30000")), box, whiteFill,
         std::nullopt},
        {"gradient without colours", Fill::linearGradient({}), box, whiteFill, std::nullopt},
        {"gradient of one colour", Fill::linearGradient({red}), box, redFill, std::nullopt},
        {"gradient of three colours", Fill::linearGradient({red, blue, halfBlueP3}), box, redFill, std::nullopt},
        {"two colours, standard orientation", Fill::linearGradient({red, halfBlueP3}), box,
         QStringLiteral(R"x(fill="url(#fill)")x"),
         QStringLiteral(
             R"x(<linearGradient id="fill" gradientUnits="userSpaceOnUse" x1="50" y1="0" x2="50" y2="50">)x"
             R"x(<stop offset="0" stop-color="#FF0000" style="stop-color: color(display-p3 0.9175 0.2003 0.1386)"/>)x"
             R"x(<stop offset="1" stop-color="#0000FF" style="stop-color: color(display-p3 0 0 1)" stop-opacity="0.5"/>)x"
             R"x(</linearGradient>)x")},
        {"two colours mapped into a shifted box", Fill::linearGradient({blue, red}, corners), QRectF(-4, -4.5, 108, 59),
         QStringLiteral(R"x(fill="url(#fill)")x"),
         QStringLiteral(
             R"x(<linearGradient id="fill" gradientUnits="userSpaceOnUse" x1="-4" y1="-4.5" x2="104" y2="54.5">)x"
             R"x(<stop offset="0" stop-color="#0000FF" style="stop-color: color(display-p3 0 0 0.9596)"/>)x"
             R"x(<stop offset="1" stop-color="#FF0000" style="stop-color: color(display-p3 0.9175 0.2003 0.1386)"/>)x"
             R"x(</linearGradient>)x")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Shape::Paint paint = Shape::paint(c.fill, QStringLiteral("fill"), QStringLiteral("fill"), c.box);
        EXPECT_TRUE(test::sameText(paint.attributes, c.attributes));
        EXPECT_TRUE(test::sameText(paint.gradient.value_or(QStringLiteral("no gradient")),
                                   c.gradient.value_or(QStringLiteral("no gradient"))));
    }
    // The same function serves strokes: the names passed in must replace "fill" both in the
    // attribute and in the gradient's id, so that the two gradients of one drawing don't collide.
    const Shape::Paint stroke =
        Shape::paint(Fill::linearGradient({red, blue}), QStringLiteral("stroke"), QStringLiteral("stroke"), box);
    EXPECT_TRUE(test::sameText(stroke.attributes, QStringLiteral(R"x(stroke="url(#stroke)")x")));
    // Must stop the test here, as the next line reads the optional.
    ASSERT_TRUE(stroke.gradient);
    EXPECT_TRUE(stroke.gradient->startsWith(QStringLiteral(R"x(<linearGradient id="stroke" )x")));
}

// SVG centres a stroke on its path. An inside or outside stroke is therefore drawn at twice its
// width, 8 for 4, and a clip or mask removes the unwanted half.
TEST(ShapeDrawing, PaintedDrawings) {
    const QString d = QStringLiteral("M0 0L10 0L10 10L0 10Z");
    // The 10 x 10 square with 8 added on each side, hence 26. Among these cases only the outside
    // mask writes the box, since a mask needs a bounded region around the shape.
    const QRectF box(-8, -8, 26, 26);
    const QString redStroke =
        QStringLiteral(R"x(stroke="#FF0000" style="stroke: color(display-p3 0.9175 0.2003 0.1386)")x");
    // Left open after the data, so that each case can append its own attributes and close the
    // element.
    const QString path = QStringLiteral("<path d=\"") + d + u'"';
    const QString strokeAttributes = QStringLiteral(R"x( stroke-linecap="round" stroke-linejoin="round")x");
    // Without paints the drawing is an empty string, without even a defs element. With both paints
    // the fill comes first and the stroke lies over it. In the mask, white keeps the whole box and
    // the black shape then cuts out its interior, leaving the outside.
    const struct {
        const char *name;
        Shape::Paints paints;
        QString drawing;
    } cases[] = {
        {"nothing", {std::nullopt, std::nullopt, StrokePosition::center}, QString()},
        {"fill", {Fill::solid(red), std::nullopt, StrokePosition::center}, path + u' ' + redFill + "/>"},
        {"centred stroke",
         {std::nullopt, Fill::solid(red), StrokePosition::center},
         path + R"x( fill="none" )x" + redStroke + R"x( stroke-width="4")x" + strokeAttributes + "/>"},
        {"inside stroke",
         {std::nullopt, Fill::solid(red), StrokePosition::inside},
         R"x(<defs><clipPath id="inside"><path d=")x" + d + R"x("/></clipPath></defs>)x" + path + R"x( fill="none" )x" +
             redStroke + R"x( stroke-width="8")x" + strokeAttributes + R"x( clip-path="url(#inside)"/>)x"},
        {"outside stroke under a fill",
         {Fill::solid(red), Fill::solid(red), StrokePosition::outside},
         R"x(<defs><mask id="outside" maskUnits="userSpaceOnUse" x="-8" y="-8" width="26" height="26">)x"
         R"x(<rect x="-8" y="-8" width="26" height="26" fill="#FFFFFF"/><path d=")x" +
             d + R"x(" fill="#000000"/></mask></defs>)x" + path + u' ' + redFill + "/>" + path + R"x( fill="none" )x" +
             redStroke + R"x( stroke-width="8")x" + strokeAttributes + R"x( mask="url(#outside)"/>)x"},
    };
    // One shape serves all cases, because paintedDrawing uses the paints handed to it and not the
    // shape's own.
    const Shape square10 = drawnShape(squareShape, {10, 10});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(test::sameText(square10.paintedDrawing(c.paints, box), c.drawing));
    }
}

TEST(ShapeDrawing, DefinitionsComeInOrderOfFillStrokeAndPosition) {
    // Two gradients and an inside stroke call for three definitions at once, which is what makes
    // their order visible.
    const Shape::Paints paints{Fill::linearGradient({red, blue}), Fill::linearGradient({blue, red}),
                               StrokePosition::inside};
    const QString drawing = drawnShape(squareShape, {10, 10}).paintedDrawing(paints, {0, 0, 10, 10});
    const qsizetype stroke = drawing.indexOf(QStringLiteral(R"x(<linearGradient id="stroke")x"));
    const qsizetype clip = drawing.indexOf(QStringLiteral(R"x(<clipPath id="inside">)x"));
    EXPECT_TRUE(drawing.startsWith(QStringLiteral(R"x(<defs><linearGradient id="fill")x")));
    // indexOf gives -1 for missing text, so this also proves that the stroke gradient exists. The
    // next check then fails if the clip path is missing.
    EXPECT_GT(stroke, 0);
    EXPECT_LT(stroke, clip);
    EXPECT_LT(clip, drawing.indexOf(QStringLiteral("</defs>")));
    EXPECT_LT(drawing.indexOf(QStringLiteral(R"x(fill="url(#fill)")x")),
              drawing.indexOf(QStringLiteral(R"x(stroke="url(#stroke)")x")));
}

// One SVG stroke has one width, so a stroke whose width varies is written as its outline, filled
// with the stroke's paint. That is why the element says fill but refers to the gradient with the
// id "stroke".
TEST(ShapeDrawing, ProfiledStrokeIsOneFilledOutline) {
    // A level line at half the height, from (0, 5) to (100, 5).
    Shape line = drawnShape(Shape::Kind::Line{{0, 0.5}, {1, 0.5}}, {100, 10},
                            Shape::Paints{std::nullopt, Fill::linearGradient({red, blue}), StrokePosition::center}, 4);
    line.stroke.cap = Cap::butt;
    // The width factor falls from 1 at the start to 0.5 at the end, so a stroke of 4 narrows to 2.
    line.stroke.profile = WidthProfile({{0, 1}, {1, 0.5}});
    const QString drawing = line.paintedDrawing(*line.paints, {0, 0, 100, 10});
    // The expected data comes from strokeOutline itself. This pins down which outline is drawn and
    // at what width; the geometry of the outline is not checked here.
    const QString element = QStringLiteral("<path d=\"") + outlineData(line.strokeOutline(std::nullopt, 4)) +
                            QStringLiteral(R"x(" fill="url(#stroke)"/>)x");
    EXPECT_TRUE(drawing.endsWith(element)) << drawing.toStdString();
    EXPECT_TRUE(drawing.startsWith(QStringLiteral(R"x(<defs><linearGradient id="stroke")x")));
    EXPECT_FALSE(drawing.contains(QStringLiteral("stroke-width")));

    // Inside and outside strokes outline twice the width.
    line.kind = squareShape;
    // The shape is now a closed 100 x 10 rectangle and the base width is still 4, so the outline
    // has to be the one for 8.
    line.paints->strokePosition = StrokePosition::outside;
    EXPECT_TRUE(line.paintedDrawing(*line.paints, {0, 0, 100, 10})
                    .contains(QStringLiteral("<path d=\"") + outlineData(line.strokeOutline(std::nullopt, 8)) + u'"'));
}

// ---- Blur

Shape blurred(Shape shape, double blur, std::optional<double> intensity = std::nullopt,
              std::optional<double> spread = std::nullopt) {
    // The shape arrives as a copy, so the caller's stays unblurred. The effects are replaced as a
    // whole: an intensity or spread that isn't passed ends up unset.
    shape.effects = Shape::Effects{blur, intensity, spread};
    return shape;
}

// The margin is 1.5 times the blur plus the spread, rounded up to a whole number: 15 + 2.4 gives
// 18. The blur is not capped here as it is in the drawing, so 300 with spread 1 gives 450 + 1. A
// centred stroke adds half its width, 5 for 10.
TEST(ShapeBlur, OverhangAddsTheBlurMargin) {
    const Shape plain = drawnShape(squareShape, {100, 100});
    const struct {
        const char *name;
        Shape shape;
        double overhang;
    } cases[] = {
        {"no effects", plain, 0},
        {"blur 0", blurred(plain, 0), 0},
        {"blur and spread", blurred(plain, 10, std::nullopt, 2.4), 18},
        {"beyond the drawn blur", blurred(plain, 300, std::nullopt, 1), 451},
        {"stroke overhang too", blurred(drawnShape(diagonal, {100, 100}, std::nullopt, 10), 10), 5 + 15},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shape.overhang(), c.overhang);
    }
}

// Whether each probe falls in the area, under the non-zero rule the SVG draws with.
QList<bool> coverage(const Path &area, std::initializer_list<QPointF> probes) {
    // Answers keep the order of the probes, so the list can be compared directly with the `covers`
    // of a case.
    QList<bool> result;
    const QPainterPath filled = area.toQPainterPath();
    for (QPointF probe : probes)
        result.append(filled.contains(probe));
    return result;
}

TEST(ShapeBlur, BlurredAreas) {
    // A 100 x 50 rectangle with a stroke 4 wide; probes inside, in the inner and outer half of the stroke band
    // along the top edge, and beyond.
    const std::initializer_list<QPointF> probes = {{50, 25}, {50, 1}, {50, -1}, {50, -6}};
    // Half transparent, so anything beneath the stroke would show through it. This selects the
    // case where fill and stroke must not overlap.
    const IconColor translucent = parsedColor("srgb:0.00000,0.00000,1.00000,0.50000");
    // An expected area. `covers` holds one answer per probe, in the order of `probes`.
    struct Area {
        const char *id;
        Fill paint;
        QList<bool> covers;
    };
    // The areas are listed in drawing order. An opaque stroke drawn first may run under the fill,
    // so its area includes the interior. A centred stroke of 4 reaches 2 inwards, which is why the
    // fill then leaves out the probe at y = 1. An outside stroke reaches 4 outwards, so y = -1 is
    // covered but y = -6 is not.
    const struct {
        const char *name;
        Shape::Kind kind;
        Shape::Paints paints;
        QList<Area> areas;
    } cases[] = {
        {"same fill and outside stroke: their union",
         squareShape,
         {Fill::solid(red), Fill::solid(red), StrokePosition::outside},
         {{"fill", Fill::solid(red), {true, true, true, false}}}},
        {"opaque: the stroke over the union, then the fill",
         squareShape,
         {Fill::solid(red), Fill::solid(blue), StrokePosition::outside},
         {{"stroke", Fill::solid(blue), {true, true, true, false}},
          {"fill", Fill::solid(red), {true, true, false, false}}}},
        {"translucent: the fill, then the stroke beside it",
         squareShape,
         {Fill::solid(red), Fill::solid(translucent), StrokePosition::outside},
         {{"fill", Fill::solid(red), {true, true, false, false}},
          {"stroke", Fill::solid(translucent), {false, false, true, false}}}},
        {"opaque centred stroke: the fill keeps out of the stroke",
         squareShape,
         {Fill::solid(red), Fill::solid(blue), StrokePosition::center},
         {{"stroke", Fill::solid(blue), {true, true, true, false}},
          {"fill", Fill::solid(red), {true, false, false, false}}}},
        {"inside stroke alone",
         squareShape,
         {std::nullopt, Fill::solid(blue), StrokePosition::inside},
         {{"stroke", Fill::solid(blue), {false, true, false, false}}}},
        {"fill alone",
         squareShape,
         {Fill::solid(red), std::nullopt, StrokePosition::outside},
         {{"fill", Fill::solid(red), {true, true, false, false}}}},
        {"a line ignores its fill",
         Shape::Kind::Line{{0, 0}, {1, 0}},
         {Fill::solid(red), Fill::solid(blue), StrokePosition::center},
         {{"stroke", Fill::solid(blue), {false, true, true, false}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Shape::BlurredArea> areas = drawnShape(c.kind, {100, 50}, c.paints).blurredAreas(c.paints);
        // Stops before the loop, which indexes both lists with the same `i`.
        ASSERT_EQ(areas.size(), c.areas.size());
        for (qsizetype i = 0; i < areas.size(); ++i) {
            SCOPED_TRACE(c.areas[i].id);
            EXPECT_EQ(areas[i].id, QString::fromLatin1(c.areas[i].id));
            EXPECT_EQ(areas[i].paint, c.areas[i].paint);
            EXPECT_EQ(coverage(areas[i].area, probes), c.areas[i].covers);
        }
    }
    // With neither paint there is nothing to blur, and the result is an empty list instead of
    // areas without paint.
    EXPECT_TRUE(drawnShape(squareShape, {100, 50})
                    .blurredAreas({std::nullopt, std::nullopt, StrokePosition::center})
                    .isEmpty());
}

TEST(ShapeBlur, MiterJoinsBevelBeyondTheLimit) {
    // A sharp chart peak turning by about 174 degrees: bevelled, so nothing is drawn far beyond the peak.
    Shape peak = drawnShape(Shape::Kind::Chart{{0, 1, 0}}, {20, 200}, std::nullopt, 10);
    // The peak lies at (10, 0), with sides falling 200 over a width of 10. Half the angle between
    // them is about 2.9 degrees, so a full miter of this stroke would reach 5 / sin 2.9°, roughly
    // 100, above the peak. A bevel stays well below 1, and (10, -8) tells the two apart.
    peak.stroke.join = Join::miter;
    const QList<Shape::BlurredArea> areas = peak.blurredAreas(peak.effectivePaints());
    ASSERT_EQ(areas.size(), 1);
    const QPainterPath area = areas[0].area.toQPainterPath();
    EXPECT_TRUE(area.contains(QPointF(10, 1)));
    EXPECT_FALSE(area.contains(QPointF(10, -8))) << "a miter would reach far above the peak";
}

// The points of SVG path data made of moves, lines and closes.
QList<QPointF> linePoints(const QString &data) {
    QList<QPointF> points;
    // Works on a copy, as replace edits in place. "M0 0L10 0Z" becomes the numbers 0 0 10 0, so
    // two points. Curve commands are not split off and would spoil the numbers next to them, so
    // callers must rule them out first.
    const QStringList numbers = QString(data)
                                    .replace(QRegularExpression(QStringLiteral("[MLZ]")), QStringLiteral(" "))
                                    .split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < numbers.size(); i += 2)
        points.append({numbers[i].toDouble(), numbers[i + 1].toDouble()});
    return points;
}

double distanceOutside(QPointF p, const QRectF &rect) {
    // The 0.0 applies while the point lies between the two sides, so a point within the rectangle
    // has distance 0. For (103, 54) and a 100 x 50 rectangle at the origin, dx is 3, dy is 4 and
    // the distance 5.
    const double dx = std::max({rect.left() - p.x(), 0.0, p.x() - rect.right()});
    const double dy = std::max({rect.top() - p.y(), 0.0, p.y() - rect.bottom()});
    return std::hypot(dx, dy);
}

// Reads the grown outline back from the drawing and measures each vertex against the original
// rectangle.
TEST(ShapeBlur, SpreadGrowsEveryAreaWithRoundCorners) {
    const Shape spread = blurred(
        drawnShape(squareShape, {100, 50}, Shape::Paints{Fill::solid(red), std::nullopt, StrokePosition::center}), 10,
        std::nullopt, 5);
    // The box leaves 20 on each side: 5 for the spread and 15 for the blur.
    const QString drawing = spread.blurredDrawing(10, {-20, -20, 140, 90});
    const QString prefix = QStringLiteral("</defs><path d=\"");
    // Skips the definitions, then takes the data up to its closing quote.
    const qsizetype start = drawing.indexOf(prefix) + prefix.size();
    const QString data = drawing.mid(start, drawing.indexOf(u'"', start) - start);
    ASSERT_FALSE(data.contains(u'C')) << "drawn as lines";
    const QList<QPointF> points = linePoints(data);
    ASSERT_GT(points.size(), 8) << "round corners take more than the eight corners of a cut rectangle";
    // Each vertex must be 5 away, within a small allowance for drawing arcs as lines. An unrounded
    // corner would be about 7.07 away and fail. Cut corners would pass this, which is why the
    // points are counted first.
    for (QPointF p : points)
        EXPECT_NEAR(distanceOutside(p, {0, 0, 100, 50}), 5, 0.06) << p.x() << ", " << p.y();
}

// Regression: a thin, very tall ring with a wide stroke folds its stroke area into thousands of points, and
// uniting that with its spread outline once never finished.
TEST(ShapeBlur, HugeFoldedAreaIsDrawnWithItsSpread) {
    // The stroke is many times wider than the ring's 26, so its inner edge folds over itself along
    // the whole height.
    const Shape ring =
        blurred(drawnShape(Shape::Kind::Ring{}, {26, 100000}, std::nullopt, 309.6), 25.6, std::nullopt, 28.6);
    Shape unspread = ring;
    // Only the copy loses its spread. Comparing the two drawings shows that the spread really was
    // applied and not dropped for so complex an area.
    unspread.setBlurSpread(0);
    const QRectF box(-200, -200, 426, 100400);
    const QString drawing = ring.blurredDrawing(25.6, box);
    EXPECT_FALSE(drawing.contains(QStringLiteral("d=\"\""))) << "the area is drawn";
    EXPECT_NE(drawing, unspread.blurredDrawing(25.6, box));
}

// Recipes that once took seconds to draw each: drawn within the clipper's budget, and read back as the same shape.
TEST(ShapeBlur, HostileRecipesAreDrawnAndKept) {
    VORLA_SKIP_WITHOUT_SHARED_FIXTURES();
    for (const char *name : {"shape-blur-outside-stroke-500.json", "shape-profiled-ring-outside-1000.json",
                             "shape-ring-stroke-10000.json"}) {
        SCOPED_TRACE(name);
        QFile file(test::hostilePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compared in its sanitized form, since values that sanitizing changes could not come back
        // equal to the raw recipe.
        const Shape recipe = Shape::fromJSON(JSONParser::parse(file.readAll())).sanitized();
        const QByteArray svg = recipe.svg();
        EXPECT_TRUE(svg.contains("<path d=\"M"));
        // The SVG has to carry the whole recipe, not just the simplified picture, for the shape to
        // be read back equal.
        EXPECT_EQ(Shape::fromSvg(svg), recipe);
    }
}

TEST(ShapeBlur, BlurredDrawingText) {
    const Shape plain =
        drawnShape(squareShape, {10, 10}, Shape::Paints{Fill::solid(red), std::nullopt, StrokePosition::center});
    const QString element = QStringLiteral(R"x(<path d="M0 0L10 0L10 10L0 10Z" )x") + redFill +
                            QStringLiteral(R"x( filter="url(#blur)"/>)x");
    // The filter region is the box passed in: the 10 x 10 square with 1.5 times the blur, 15, on
    // each side. The standard deviation is half the blur.
    const QString defs =
        QStringLiteral(R"x(<defs><filter id="blur" filterUnits="userSpaceOnUse" x="-15" y="-15" )x"
                       R"x(width="40" height="40"><feGaussianBlur stdDeviation="5"/></filter></defs>)x");
    // Intensity is drawn by repeating the element, once when unset. All copies share the single
    // filter definition.
    const struct {
        const char *name;
        Shape shape;
        int copies;
    } cases[] = {{"one copy", blurred(plain, 10), 1}, {"intensity 3", blurred(plain, 10, 3), 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shape.blurredDrawing(10, {-15, -15, 40, 40}), defs + element.repeated(c.copies));
    }
    // Half of the capped 200 gives the 100 expected here.
    EXPECT_TRUE(blurred(plain, 300).svg().contains(R"x(stdDeviation="100")x")) << "radii beyond 200 are drawn at 200";
}

// The blur source is the drawing before blurring: one copy and no filter whatever the intensity,
// and nothing at all without a blur or with a blur of 0.
TEST(ShapeBlur, BlurSource) {
    const Shape plain = drawnShape(
        squareShape, {10, 10}, Shape::Paints{Fill::linearGradient({red, blue}), std::nullopt, StrokePosition::center});
    EXPECT_EQ(plain.blurSource(), std::nullopt);
    EXPECT_EQ(blurred(plain, 0).blurSource(), std::nullopt);
    const Shape withBlur = blurred(plain, 4, 3);
    const std::optional<QByteArray> source = withBlur.blurSource();
    ASSERT_TRUE(source);
    // A blur of 4 needs a margin of 6, so the view starts at -6 and measures 10 + 2 * 6 = 22.
    // Source and asset must share this frame to line up.
    const QByteArray root =
        R"x(<svg xmlns="http://www.w3.org/2000/svg" width="22" height="22" viewBox="-6 -6 22 22">)x";
    EXPECT_TRUE(source->startsWith(root + R"x(<defs><linearGradient id="fill")x"));
    EXPECT_TRUE(withBlur.svg().startsWith(root)) << "the same root as the asset";
    EXPECT_TRUE(source->endsWith(R"x(<path d="M0 0L10 0L10 10L0 10Z" fill="url(#fill)"/></svg>)x"));
    EXPECT_FALSE(source->contains("filter"));
    EXPECT_EQ(source->count("<path "), 1) << "drawn once";
    // Has no paints, so it is drawn in plain white and needs no definitions. The defs element must
    // still follow the root directly, and its size matches `root` because shape size and blur are
    // the same.
    const QByteArray plainSource = *blurred(drawnShape(squareShape, {10, 10}), 4).blurSource();
    EXPECT_EQ(plainSource.indexOf("<defs></defs>"), root.size()) << "an empty defs element without gradients";
}

} // namespace
} // namespace vorla
