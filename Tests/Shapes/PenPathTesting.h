/*
 * Prints and compares points, pen paths and drawn paths within a tolerance for googletest
 * assertions. Each pathsNear overload boils a comparison down to one bool, mostly through near,
 * and nearResult turns it into an assertion result that writes out both values on a mismatch. That
 * text comes from printed, which runs the same PrintTo overloads googletest finds for these types,
 * so failure messages and hand-made traces read alike. corner and smooth build the points that
 * tests feed in and expect back.
 */
#pragma once

#include "Platform/Path.h"
#include "Shapes/PointPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sstream>

// QPointF lives in the global namespace, where the printer looks for it.
inline void PrintTo(QPointF point, std::ostream *out) {
    *out << "(" << point.x() << ", " << point.y() << ")";
}

// Readable pen path failures: both paths written out in full, with the tolerance used.
namespace vorla {

// The none case leaves the switch and shares the last return with values outside the enumerators,
// so a string comes back on every route.
inline const char *mirroringName(PathPoint::Mirroring mirroring) {
    switch (mirroring) {
    case PathPoint::Mirroring::angle:
        return "angle";
    case PathPoint::Mirroring::angleAndLength:
        return "angleAndLength";
    case PathPoint::Mirroring::none:
        break;
    }
    return "none";
}

// Absent handles and a zero radius are left out while the coupling is always written, so corner(1,
// 1, 4) prints as "(1, 1) none r 4".
inline void PrintTo(const PathPoint &point, std::ostream *out) {
    ::PrintTo(point.position, out);
    if (point.handleIn) {
        *out << " in ";
        ::PrintTo(*point.handleIn, out);
    }
    if (point.handleOut) {
        *out << " out ";
        ::PrintTo(*point.handleOut, out);
    }
    *out << " " << mirroringName(point.mirroring);
    if (point.cornerRadius != 0)
        *out << " r " << point.cornerRadius;
}

inline void PrintTo(const PointPath &path, std::ostream *out) {
    *out << (path.isClosed ? "closed" : "open") << " path of " << path.points.size() << " points";
    for (qsizetype index = 0; index < path.points.size(); ++index) {
        *out << "\n  " << index << ": ";
        PrintTo(path.points[index], out);
    }
}

inline void PrintTo(const Path &path, std::ostream *out) {
    // Indexed by the numeric element type without a range check, so the letters must stay in the
    // order of the Path::ElementType enumerators.
    static const char *const letters[] = {"M", "L", "Q", "C", "Z"};
    for (const Path::Element &element : path.elements()) {
        *out << letters[int(element.type())];
        for (const QPointF point : element.points()) {
            *out << " ";
            ::PrintTo(point, out);
        }
        *out << "  ";
    }
}

namespace test {

// The unqualified call picks the overload by the type of value, so T needs a PrintTo of its own.
template <typename T> std::string printed(const T &value) {
    std::ostringstream out;
    PrintTo(value, &out);
    return out.str();
}

// Tests x and y separately and inclusively: an offset of (1, 1) passes a tolerance of 1 although
// the distance is 1.41, and a tolerance of 0 asks for equal coordinates.
inline bool near(QPointF a, QPointF b, double tolerance) {
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

// Two absent handles match, but an absent one never matches a present one, even one lying on its
// anchor. Testing !a first keeps the dereferences to the case where both exist.
inline bool near(const std::optional<QPointF> &a, const std::optional<QPointF> &b, double tolerance) {
    return a.has_value() == b.has_value() && (!a || near(*a, *b, tolerance));
}

inline bool near(const PathPoint &a, const PathPoint &b, double tolerance) {
    return near(a.position, b.position, tolerance) && near(a.handleIn, b.handleIn, tolerance) &&
           near(a.handleOut, b.handleOut, tolerance) && a.mirroring == b.mirroring &&
           std::abs(a.cornerRadius - b.cornerRadius) <= tolerance;
}

// The caller has already decided; the values are turned into text only for a failure.
template <typename T>
testing::AssertionResult nearResult(bool same, const T &actual, const T &expected, double tolerance) {
    if (same)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "differ beyond " << tolerance << "\nactual:   " << printed(actual)
                                       << "\nexpected: " << printed(expected);
}

// Every coordinate and the radius within the tolerance, the same handles and mirroring.
inline testing::AssertionResult pathsNear(const PathPoint &actual, const PathPoint &expected, double tolerance = 1e-9) {
    return nearResult(near(actual, expected, tolerance), actual, expected, tolerance);
}

// The same number of points, each near its counterpart, and the same closing.
inline testing::AssertionResult pathsNear(const PointPath &actual, const PointPath &expected, double tolerance = 1e-9) {
    bool same = actual.isClosed == expected.isClosed && actual.points.size() == expected.points.size();
    // The loop runs only while same holds, so unequal sizes skip it and expected is not indexed
    // past its end.
    for (qsizetype index = 0; same && index < actual.points.size(); ++index)
        same = near(actual.points[index], expected.points[index], tolerance);
    return nearResult(same, actual, expected, tolerance);
}

// The same elements with every point within the tolerance.
inline testing::AssertionResult pathsNear(const Path &actual, const Path &expected, double tolerance = 1e-9) {
    bool same = actual.elements().size() == expected.elements().size();
    for (qsizetype index = 0; same && index < actual.elements().size(); ++index) {
        const Path::Element &a = actual.elements()[index];
        const Path::Element &e = expected.elements()[index];
        // Types are compared before points because the inner loop counts the points of a and reads
        // those of e by the same index.
        same = a.type() == e.type();
        for (std::size_t point = 0; same && point < a.points().size(); ++point)
            same = near(a.points()[point], e.points()[point], tolerance);
    }
    return nearResult(same, actual, expected, tolerance);
}

// Small named points: a corner, a point with handles given as offsets from its anchor.
inline PathPoint corner(double x, double y, double radius = 0) {
    return PathPoint(QPointF(x, y), std::nullopt, std::nullopt, PathPoint::Mirroring::none, radius);
}

// The handles are offsets: smooth(60, 20, {-20, 0}, {20, 0}) has them at (40, 20) and (80, 20).
// Without a mirroring the PathPoint constructor settles the coupling; tests rely on equal and
// opposite handles giving angleAndLength.
inline PathPoint smooth(double x, double y, QPointF in, QPointF out,
                        std::optional<PathPoint::Mirroring> mirroring = std::nullopt) {
    const QPointF anchor(x, y);
    return PathPoint(anchor, anchor + in, anchor + out, mirroring);
}

} // namespace test
} // namespace vorla
