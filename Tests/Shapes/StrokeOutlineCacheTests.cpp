#include "Shapes/StrokeOutlineCache.h"

#include <gtest/gtest.h>

namespace vorla {
namespace {

using Cap = ParametricShape::Stroke::Cap;
using Join = ParametricShape::Stroke::Join;
using Key = StrokeOutlineCache::Key;

// A path of `elements` elements: a move and lines along a slope, starting at `start`.
Path path(qsizetype elements, double start = 0) {
    Path result;
    result.moveTo({start, 0});
    for (qsizetype k = 1; k < elements; ++k)
        result.lineTo({start + double(k), double(k % 7)});
    return result;
}

Key key(double width, qsizetype centreLineElements = 4) {
    return Key{width, Cap::round, Join::round, 0.05, std::nullopt, path(centreLineElements)};
}

TEST(StrokeOutlineCache, GivesWhatWasKeptOnlyForTheSameStroke) {
    StrokeOutlineCache cache;
    const Key kept = key(24);
    const Path outline = path(10, 100);
    cache.keepOutline(kept, outline);
    // An equal key built apart finds it.
    EXPECT_EQ(cache.outline(key(24)), outline);
    const struct {
        const char *name;
        Key key;
    } others[] = {
        {"width", Key{24.000001, Cap::round, Join::round, 0.05, std::nullopt, path(4)}},
        {"cap", Key{24, Cap::butt, Join::round, 0.05, std::nullopt, path(4)}},
        {"join", Key{24, Cap::round, Join::bevel, 0.05, std::nullopt, path(4)}},
        {"tolerance", Key{24, Cap::round, Join::round, 0.5, std::nullopt, path(4)}},
        {"profile", Key{24, Cap::round, Join::round, 0.05, WidthProfile({{0, 1}, {1, 1}}), path(4)}},
        {"centre line", Key{24, Cap::round, Join::round, 0.05, std::nullopt, path(4, 1e-9)}},
        {"centre line's length", Key{24, Cap::round, Join::round, 0.05, std::nullopt, path(5)}},
    };
    for (const auto &other : others) {
        SCOPED_TRACE(other.name);
        EXPECT_EQ(cache.outline(other.key), std::nullopt);
        EXPECT_EQ(cache.folds(other.key), std::nullopt);
    }
}

TEST(StrokeOutlineCache, KeepsAnOutlineAndWhetherItFoldsSideBySide) {
    StrokeOutlineCache cache;
    cache.keepFolds(key(24), true);
    EXPECT_EQ(cache.outline(key(24)), std::nullopt);
    cache.keepOutline(key(24), path(10));
    EXPECT_EQ(cache.folds(key(24)), true);
    EXPECT_EQ(cache.outline(key(24)), path(10));
    // Kept again, the newer outline stands.
    cache.keepOutline(key(24), path(12));
    EXPECT_EQ(cache.outline(key(24)), path(12));
    EXPECT_EQ(cache.folds(key(24)), true);
}

TEST(StrokeOutlineCache, DropsTheLeastRecentlyUsedPastItsCapacities) {
    {
        SCOPED_TRACE("strokes");
        StrokeOutlineCache cache;
        for (int k = 0; k < StrokeOutlineCache::capacity; ++k)
            cache.keepOutline(key(k + 1), path(3));
        // The first is used again, so the second is the least recently used.
        ASSERT_TRUE(cache.outline(key(1)));
        cache.keepFolds(key(100), false);
        EXPECT_TRUE(cache.outline(key(1)));
        EXPECT_FALSE(cache.outline(key(2)));
        for (int k = 3; k <= StrokeOutlineCache::capacity; ++k)
            EXPECT_TRUE(cache.outline(key(k))) << k;
        EXPECT_EQ(cache.folds(key(100)), false);
    }
    {
        SCOPED_TRACE("elements");
        StrokeOutlineCache cache;
        // Three strokes of a third of the elements each, centre lines counted, fit; a fourth pushes out the first.
        const qsizetype third = StrokeOutlineCache::elementCapacity / 3;
        for (int k = 0; k < 3; ++k)
            cache.keepOutline(key(k + 1, 10), path(third - 10));
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(cache.outline(key(k + 1, 10))) << k;
        cache.keepOutline(key(4, 10), path(third - 10));
        EXPECT_FALSE(cache.outline(key(1, 10)));
        EXPECT_TRUE(cache.outline(key(4, 10)));
        // A stroke larger than all the room is not kept, and pushes out nothing.
        cache.keepOutline(key(5, 10), path(StrokeOutlineCache::elementCapacity));
        EXPECT_FALSE(cache.outline(key(5, 10)));
        for (int k = 1; k < 4; ++k)
            EXPECT_TRUE(cache.outline(key(k + 1, 10))) << k;
    }
}

} // namespace
} // namespace vorla
