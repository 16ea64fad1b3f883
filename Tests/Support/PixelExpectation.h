/*
 * Reads one pixel of an image and compares its red, green, blue and alpha with an expected colour,
 * writing both colours into the failure message.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vorla::test {

inline std::string describeColour(QColor c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha()).toStdString();
}

// The pixel at `at` is within `tolerance` of `expected` in every channel, alpha included; a failure names both.
inline void expectPixel(const QImage &image, QPoint at, QColor expected, int tolerance = 2) {
    // A point outside the image fails here and ends only this function; the calling test goes on.
    ASSERT_TRUE(image.rect().contains(at)) << "image " << image.width() << "x" << image.height();
    const QColor actual = image.pixelColor(at);
    // The bound is inclusive: with tolerance 2, 253 passes for 255 and 252 fails.
    const auto near = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    EXPECT_TRUE(near(actual.red(), expected.red()) && near(actual.green(), expected.green()) &&
                near(actual.blue(), expected.blue()) && near(actual.alpha(), expected.alpha()))
        << "at (" << at.x() << ", " << at.y() << "): " << describeColour(actual) << " expected "
        << describeColour(expected) << " within " << tolerance;
}

} // namespace vorla::test
