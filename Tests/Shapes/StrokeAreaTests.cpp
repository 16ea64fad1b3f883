/*
 * Checks how StrokeArea chooses between stroking a centre line, filling the stroke's outline and
 * filling the shape itself. One table drives three calls with the same arguments: form names the
 * choice, filled has to return a path that agrees with it, and painted must have something to show
 * in each case. A change to the choice therefore has to be made in both form and filled.
 */
#include "Shapes/StrokeArea.h"

#include "ShapeBuilding.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

using Form = StrokeArea::Form;
using Position = ParametricShape::StrokePosition;

// The rectangle preset's outline (512 square, corners of 96) and a straight open line, with strokes from narrower
// than the corners to past the middle.
TEST(StrokeArea, ChoosesTheStrokerOnlyWhereItIsRightAndTheShapeWhereTheStrokeCoversIt) {
    const Path rectangle = ParametricShape::Preset(ParametricShape::Preset::rectangle).shape().path();
    Path line;
    line.moveTo({0, 0});
    line.lineTo({100, 0});
    // The narrowest place has half the width, and that place decides whether the whole shape is
    // covered.
    ParametricShape::Stroke profiled = test::roundStroke;
    profiled.profile = WidthProfile({{0, 0.5}, {1, 1}});
    // Inside and outside widths are doubled, as half of such a stroke is cut away: 2 * 256 reaches
    // 256 inwards, the middle of the square. With the profile, 2 * 600 still measures 600 at its
    // narrowest, past the 512 needed, while 2 * 400 measures only 400.
    const struct {
        const char *name;
        const Path &centreLine;
        double width;
        ParametricShape::Stroke stroke;
        Position position;
        bool closed;
        Form form;
    } cases[] = {
        {"centre, narrower than the corners", rectangle, 24, test::roundStroke, Position::center, true, Form::stroked},
        {"inside, narrower than the corners", rectangle, 2 * 20, test::roundStroke, Position::inside, true,
         Form::stroked},
        {"inside, past the corners", rectangle, 2 * 200, test::roundStroke, Position::inside, true, Form::outline},
        {"centre, past the corners", rectangle, 400, test::roundStroke, Position::center, true, Form::outline},
        {"inside, at the middle", rectangle, 2 * 256, test::roundStroke, Position::inside, true, Form::shapeArea},
        {"inside, far past the middle", rectangle, 2 * 10000, test::roundStroke, Position::inside, true,
         Form::shapeArea},
        {"outside, far past the middle", rectangle, 2 * 10000, test::roundStroke, Position::outside, true,
         Form::outline},
        {"profiled, narrowest past the middle", rectangle, 2 * 600, profiled, Position::inside, true, Form::shapeArea},
        {"profiled, narrowest short of the middle", rectangle, 2 * 400, profiled, Position::inside, true,
         Form::outline},
        {"profiled, never folding", line, 10, profiled, Position::center, false, Form::outline},
        {"an open line has no middle", line, 10000, test::roundStroke, Position::inside, false, Form::stroked},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StrokeArea::form(c.centreLine, c.width, c.stroke, c.position, c.closed), c.form);
        const std::optional<Path> filled = StrokeArea::filled(c.centreLine, c.width, c.stroke, c.position, c.closed);
        // No path means that the caller can stroke the centre line as it is.
        EXPECT_EQ(filled.has_value(), c.form != Form::stroked);
        if (filled && c.form == Form::shapeArea) {
            EXPECT_EQ(*filled, c.centreLine);
        }
        if (filled && c.form == Form::outline) {
            EXPECT_NE(*filled, c.centreLine);
            EXPECT_FALSE(filled->elements().isEmpty());
        }
        EXPECT_FALSE(StrokeArea::painted(c.centreLine, c.width, c.stroke, c.position, c.closed).isEmpty());
    }
    // A width of 0 yields an empty path, not a missing one, which would ask for stroking instead.
    EXPECT_EQ(StrokeArea::filled(rectangle, 0, test::roundStroke, Position::center, true), Path());
}

} // namespace
} // namespace vorla
