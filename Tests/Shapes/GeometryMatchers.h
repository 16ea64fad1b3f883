/*
 * Compares numbers, points, sizes and rectangles one component at a time, for use inside
 * EXPECT_TRUE or ASSERT_TRUE. The overloads return a gtest assertion result, so a failed check
 * explains itself without a message at the call.
 */
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <gtest/gtest.h>

#include <cmath>

namespace vorla::test {

// Near-equality of geometry that prints both sides and the tolerance on a mismatch.

inline ::testing::AssertionResult within(double actual, double expected, double tolerance) {
    // A difference equal to the tolerance passes. NaN on either side fails, and so do two equal
    // infinities, because their difference is NaN.
    if (std::abs(actual - expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "actual " << actual << ", expected " << expected << " (tolerance "
                                         << tolerance << ")";
}

// The tolerance holds for each axis, not for the distance: a point off by 1 both ways passes with
// a tolerance of 1.
inline ::testing::AssertionResult within(QPointF actual, QPointF expected, double tolerance) {
    if (std::abs(actual.x() - expected.x()) <= tolerance && std::abs(actual.y() - expected.y()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "actual (" << actual.x() << ", " << actual.y() << "), expected ("
                                         << expected.x() << ", " << expected.y() << ") (tolerance " << tolerance << ")";
}

// Goes through the overload for points, so a failure prints width and height as a pair. The added
// words tell that sizes were meant.
inline ::testing::AssertionResult within(QSizeF actual, QSizeF expected, double tolerance) {
    return within(QPointF(actual.width(), actual.height()), QPointF(expected.width(), expected.height()), tolerance)
           << " comparing sizes";
}

// Right and bottom are not compared themselves: with left and width each off by 1, the right edge
// is off by 2 and still passes with a tolerance of 1.
inline ::testing::AssertionResult within(const QRectF &actual, const QRectF &expected, double tolerance) {
    const bool close = std::abs(actual.left() - expected.left()) <= tolerance &&
                       std::abs(actual.top() - expected.top()) <= tolerance &&
                       std::abs(actual.width() - expected.width()) <= tolerance &&
                       std::abs(actual.height() - expected.height()) <= tolerance;
    if (close)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "actual (" << actual.left() << ", " << actual.top() << ", "
                                         << actual.width() << " x " << actual.height() << "), expected ("
                                         << expected.left() << ", " << expected.top() << ", " << expected.width()
                                         << " x " << expected.height() << ") (tolerance " << tolerance << ")";
}

} // namespace vorla::test
