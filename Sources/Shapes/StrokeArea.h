#pragma once

#include "Platform/Path.h"
#include "Shapes/ParametricShape.h"

#include <QPainterPath>

#include <optional>

namespace vorla {

// What a drawing of one of our own shapes' strokes fills, chosen to be right at the least cost. A stroke of constant
// width whose outline does not fold (StrokeOutline.h) is left to the drawing's own stroker, which is right there and
// fastest. An inside stroke that reaches the middle of its shape covers exactly the shape's area. Any other stroke
// is its outline, which stays right where those strokers fold it into crossed lines and holes.
//
// `centreLine` is the shape's path in the drawing's units and `width` the width drawn: twice the stroke's for an
// inside or outside stroke, whose other half the drawing clips or masks away; `closed` whether the shape is closed,
// which an inside stroke needs to have a middle.
class StrokeArea {
public:
    enum class Form { stroked, shapeArea, outline };

    static Form form(const Path &centreLine, double width, const ParametricShape::Stroke &stroke,
                     ParametricShape::StrokePosition position, bool closed);
    // The area to fill under the non-zero rule; none where the drawing strokes the centre line itself.
    static std::optional<Path> filled(const Path &centreLine, double width, const ParametricShape::Stroke &stroke,
                                      ParametricShape::StrokePosition position, bool closed);
    // The area to fill under the non-zero rule: filled(), else the stroke as Qt's stroker outlines it (miter limit
    // 4, as the outline's).
    static QPainterPath painted(const Path &centreLine, double width, const ParametricShape::Stroke &stroke,
                                ParametricShape::StrokePosition position, bool closed);
};

} // namespace vorla
