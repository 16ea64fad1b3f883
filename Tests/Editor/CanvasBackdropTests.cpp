#include "Editor/CanvasBackdrop.h"
#include "Editor/Reference.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vorla;

TEST(CanvasBackdrop, ColorComponentsAreClampedOneByOne) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double given;
        double kept;
    } cases[] = {
        {-0.2, 0}, {1.7, 1}, {0.25, 0.25}, {0, 0}, {-0.0, 0}, {1, 1}, {inf, 0}, {-inf, 0}, {nan, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        const CanvasBackdrop::Color color(c.given, 0.5, c.given);
        EXPECT_EQ(color.red(), c.kept);
        EXPECT_EQ(color.green(), 0.5);
        EXPECT_EQ(color.blue(), c.kept);
        EXPECT_FALSE(std::signbit(color.red()));
    }
}

TEST(CanvasBackdrop, EqualBackdropsHashAlike) {
    const CanvasBackdrop a{QStringLiteral("builtIn:6 - sine-gray.jpeg"), true, CanvasBackdrop::Color(-0.0, 0.5, 1)};
    const CanvasBackdrop b{QStringLiteral("builtIn:6 - sine-gray.jpeg"), true, CanvasBackdrop::Color(0, 0.5, 1)};
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a, 7), qHash(b, 7));

    CanvasBackdrop noColor = a;
    noColor.color.reset();
    CanvasBackdrop noWallpaper = a;
    noWallpaper.wallpaper.reset();
    CanvasBackdrop plainColor = a;
    plainColor.showsWallpaper = false;
    for (const CanvasBackdrop &other : {noColor, noWallpaper, plainColor})
        EXPECT_NE(a, other);
}

TEST(Reference, EqualityIsExactOnTheFrame) {
    const Reference a{"Photo", "photo.png", QRectF(10, 20, 300, 200), 0.5, false, false};
    Reference nudged = a;
    nudged.frame.moveLeft(10 + 1e-12);
    EXPECT_EQ(a, Reference(a));
    EXPECT_NE(a, nudged);

    Reference locked = a;
    locked.isLocked = true;
    EXPECT_NE(a, locked);
}
