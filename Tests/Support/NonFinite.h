/*
 * Names a quiet NaN, which never equals itself, and positive infinity.
 */
#pragma once

#include <limits>

namespace vorla::test {

inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double infinity = std::numeric_limits<double>::infinity();

} // namespace vorla::test
