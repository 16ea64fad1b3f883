#pragma once

#include <QHashFunctions>
#include <QPointF>

#include <cmath>
#include <cstddef>

// Points taken as vectors in the plane: the arithmetic QPointF leaves out, and exact comparison and hashing, since
// QPointF's own == is fuzzy and points of a model value compare exactly.
namespace vorla::PlaneVector {

inline double dot(QPointF u, QPointF v) {
    return u.x() * v.x() + u.y() * v.y();
}

inline double cross(QPointF u, QPointF v) {
    return u.x() * v.y() - u.y() * v.x();
}

inline double length(QPointF v) {
    return std::hypot(v.x(), v.y());
}

inline double distance(QPointF a, QPointF b) {
    return length(a - b);
}

inline bool exactlyEqual(QPointF a, QPointF b) {
    return a.x() == b.x() && a.y() == b.y();
}

inline std::size_t hash(QPointF point, std::size_t seed) {
    return qHashMulti(seed, point.x(), point.y());
}

} // namespace vorla::PlaneVector
