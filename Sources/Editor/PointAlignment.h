#pragma once

#include "Editor/Align.h"
#include "Shapes/PointPath.h"

#include <QSet>

#include <optional>

namespace vorla {

// Lining up and spacing out selected points of a pen path, as align and distribute do for elements. Indices
// outside the path are ignored; a point moves with both its handles. None when too few valid points are
// selected (two to align, three to distribute), when a selected position is not finite, or when nothing
// would move.

// Top is the smallest y: the canvas points down.
std::optional<PointPath> aligning(const PointPath &path, const QSet<qsizetype> &indices, Align align);
// Spaces the points evenly between the two outermost along the axis; points at equal coordinates keep no
// particular order among themselves.
std::optional<PointPath> distributing(const PointPath &path, const QSet<qsizetype> &indices, Distribute distribute);

} // namespace vorla
