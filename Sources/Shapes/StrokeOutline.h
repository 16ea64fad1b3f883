#pragma once

#include "Shapes/ParametricShape.h"

#include <optional>

namespace vorla {

class Path;

// The filled outline of a stroke along a centre line: under the non-zero rule its area is the stroke. A width
// profile runs once over all subpaths; miters beyond the limit 4 are bevelled; round joins and caps are
// cubics. Empty for a centre line without length and for a width that is not a positive number. An outline that
// folds (see below) is normalized into contours that do not overlap (FilledArea) whatever its length; only one past
// the clipper's crossing budget is left as built. Costs time linear in the flattened points without folds; with
// them, the union's time grows with the points and the crossings of the folds, which it first lessens by leaving
// out the points of each folding stretch that lie within the tolerance of a chord, in place and in width; a stroke
// far wider than its bends is outlined in runs of points united two by two (FilledArea::united), and where its joins
// and ends are round, without the pieces of its centre line buried under the others (BuriedLines.h). A stroke
// of constant width that reaches every point inside closed lines is, where it can be, their area grown by its half
// width, at a cost linear in the points. The outlines of the strokes outlined last are kept (StrokeOutlineCache.h):
// outlining one of them again costs comparing its centre line. A profile 1 wide throughout is the stroke without one.
Path strokeOutline(const Path &centreLine, double width, const std::optional<WidthProfile> &profile,
                   ParametricShape::Stroke::Cap cap, ParametricShape::Stroke::Join join, double tolerance);

// Whether that outline folds: somewhere a side turns along a bend tighter than the stroke, where its offset edges
// cannot meet and it runs back through the centre line. A stroker that offsets each side alone (Qt's, the SVG
// library's) draws crossed lines and holes there, and only there: at sharp corners it runs through the centre line
// too, rightly. Costs time linear in the flattened points, or a lookup for a stroke asked about lately; a stroke that
// folds is outlined at once from the same flattened line and its outline kept, as every drawing that finds it folds
// fills it next.
bool strokeFolds(const Path &centreLine, double width, const std::optional<WidthProfile> &profile,
                 ParametricShape::Stroke::Cap cap, ParametricShape::Stroke::Join join, double tolerance);

} // namespace vorla
