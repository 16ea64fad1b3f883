#pragma once

#include "Shapes/ParametricShape.h"

#include <optional>

namespace vorla::test {

inline const ParametricShape::Stroke roundStroke{24, ParametricShape::Stroke::Cap::round,
                                                 ParametricShape::Stroke::Join::round, std::nullopt};

// A corner point of a path, rounded by `radius`.
inline PathPoint at(double x, double y, double radius = 0) {
    return PathPoint(QPointF(x, y), std::nullopt, std::nullopt, PathPoint::Mirroring::none, radius);
}

} // namespace vorla::test
