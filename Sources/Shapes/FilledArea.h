#pragma once

#include "Platform/Path.h"

namespace vorla::FilledArea {

// Boolean operations on the areas paths fill under the non-zero rule, through Qt's path clipper. Curves are
// flattened first as finely as strokes are outlined (the clipper alone would flatten small curves coarsely);
// results are closed polygons that neither overlap nor cross, turned so that the non-zero rule fills them.

Path united(const Path &a, const Path &b);
Path intersected(const Path &a, const Path &b);
Path subtracted(const Path &a, const Path &b);
// The same area as contours that neither overlap nor cross themselves.
Path normalized(const Path &path);

} // namespace vorla::FilledArea
