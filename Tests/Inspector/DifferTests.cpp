/*
 * Checks that differ() tells whether a list holds values that are not all equal, for numbers,
 * optionals and nested lists.
 */
#include "App/Inspector/Differ.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace vorla;

TEST(Differ, ComparesEveryValueWithTheFirst) {
    EXPECT_FALSE(differ(QList<double>{}));
    EXPECT_FALSE(differ(QList<double>{0.5}));
    EXPECT_FALSE(differ(QList<double>{0.5, 0.5}));
    EXPECT_TRUE(differ(QList<double>{0.5, 0.5, 0.25}));
    EXPECT_TRUE(differ(QList<double>{0.25, 0.5, 0.25}));
    // NaN is unequal even to itself, so a list of one NaN differs, which shows that the first
    // value is compared with itself too.
    EXPECT_TRUE(differ(QList<double>{NAN}));
}

TEST(Differ, AbsentValuesEqualEachOtherOnly) {
    using Value = std::optional<double>;
    EXPECT_FALSE(differ(QList<Value>{std::nullopt, std::nullopt}));
    EXPECT_TRUE(differ(QList<Value>{std::nullopt, 1.0}));
    EXPECT_TRUE(differ(QList<Value>{1.0, std::nullopt}));
}

TEST(Differ, ListsDifferByCountOrElement) {
    EXPECT_TRUE(differ(QList<QList<double>>{{1, 2}, {1, 2, 3}}));
    EXPECT_FALSE(differ(QList<QList<double>>{{1, 2}, {1, 2}}));
}
