#pragma once

#include "Platform/Path.h"

#include <QtGlobal>

#include <optional>

namespace vorla::FilledArea {

// Boolean operations on the areas paths fill under the non-zero rule, through the polygon clipping library. Curves
// are flattened first as finely as strokes are outlined; results are closed polygons that neither overlap nor cross,
// turned so that the non-zero rule fills them, on a grid no coarser than a thousandth of a point for areas within a
// million points of the origin.
//
// The clipper's time grows with the points and with the crossings between edges, and edges folded over and over
// (a wide stroke along a long, tight path) can cross each other millions of times. So every operation first counts
// the crossings, testing only edges that share a cell of a grid, and gives no result past `crossingBudget` of them:
// at that budget an operation takes about a second at most, whatever its input. A folded stroke outline of five
// thousand points with a stroke ten times wider than its bends crosses itself about half a million times.

constexpr qint64 crossingBudget = 1000000;

std::optional<Path> united(const Path &a, const Path &b);
std::optional<Path> intersected(const Path &a, const Path &b);
std::optional<Path> subtracted(const Path &a, const Path &b);
// The same area as contours that neither overlap nor cross themselves.
std::optional<Path> normalized(const Path &path);
// The area all of them fill, as contours that neither overlap nor cross. Where their edges cross often, each is
// united alone and then neighbours in the list two by two: each union meets only the crossings of two areas'
// contours, so areas that each cross themselves a little but all cross each other a lot (the runs of a wide stroke's
// outline) cost far less than in one go. The crossing budget holds for all those unions together, each charged its
// crossings or, found faster, the pairs of edges that share a cell of the count's grid, no fewer.
std::optional<Path> united(const QList<Path> &areas);
// The area grown by `distance` on every side, with round corners; the normalized area for a distance that is not
// a positive number.
std::optional<Path> grown(const Path &path, double distance);
// The area within `distance` of the path's lines, where it is their area grown by `distance`: every line is closed,
// none crosses or touches another or itself, and no point inside lies farther than `distance` from them. None where
// that does not hold, and for a distance that is not a positive number.
std::optional<Path> nearLines(const Path &path, double distance);

} // namespace vorla::FilledArea
