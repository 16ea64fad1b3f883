#include "SVG/SVGNumber.h"

#include "Platform/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vorla {

namespace {

// Beyond 17 places a double carries no further digits, and 10^decimals must stay exact.
constexpr int maximumDecimals = 17;

constexpr auto powersOfTen = [] {
    std::array<double, maximumDecimals + 1> powers{1};
    for (int index = 1; index <= maximumDecimals; ++index)
        powers[index] = powers[index - 1] * 10;
    return powers;
}();

// From 2^52 up every double is a whole number, so a scaled value that large has nothing left to round, and
// scaling back would only move it to a neighbouring double (1e20 would print as 99999999999999983616).
constexpr double wholeNumbersFrom = 4503599627370496.0;

double roundedHalfAwayFromZero(double value, int decimals) {
    const double scale = powersOfTen[decimals];
    const double scaled = value * scale;
    if (!(std::abs(scaled) < wholeNumbersFrom))
        return value;
    return std::round(scaled) / scale;
}

} // namespace

QString svgNumber(double value, int decimals) {
    if (!std::isfinite(value))
        return QStringLiteral("0");
    decimals = std::clamp(decimals, 0, maximumDecimals);
    QString text = NumberText::fixed(roundedHalfAwayFromZero(value, decimals), decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text == u"-0")
        return QStringLiteral("0");
    return text;
}

} // namespace vorla
