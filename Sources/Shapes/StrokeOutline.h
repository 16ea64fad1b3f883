#pragma once

#include "Shapes/ParametricShape.h"

#include <optional>

namespace vorla {

class Path;

// The filled outline of a stroke along a centre line: under the non-zero rule its area is the stroke. A width
// profile runs once over all subpaths together; miters beyond the limit 4 are bevelled; round joins and caps are
// cubics. Empty for a centre line without length and for a width that is not a positive number. Costs time linear
// in the flattened points; only a folded outline of at most 2000 centre-line points is normalized into contours that
// do not overlap (FilledArea), since that boolean union costs far more, and one past the clipper's budget is left as
// built too.
Path strokeOutline(const Path &centreLine, double width, const std::optional<WidthProfile> &profile,
                   ParametricShape::Stroke::Cap cap, ParametricShape::Stroke::Join join, double tolerance);

} // namespace vorla
