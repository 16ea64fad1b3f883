#pragma once

#include <QString>

namespace vorla {

// The text of a number in the SVG we write: rounded to `decimals` places with halves away from zero, no trailing
// zeros or point, never "-0", and "0" for a value that is not finite. Independent of the process locale.
QString svgNumber(double value, int decimals);

} // namespace vorla
