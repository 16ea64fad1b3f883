#pragma once

#include <QString>

namespace vorla {

class Path;

// SVG path data of a path, numbers at 3 decimals, no separators between commands.
QString pathData(const Path &path);
// SVG path data of an outline: no separator between commands, numbers by appendNumber.
QString outlineData(const Path &outline);
// At most three decimals, halves away from zero, no trailing zeros, never "-0"; "0" for numbers that are not
// finite or reach 1e12.
void appendNumber(double x, QString &text);

} // namespace vorla
