#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

namespace vorla::NumberText {

// Number texts that must not depend on the process locale (QCoreApplication sets it from the
// environment, which changes printf and strtod). Everything here goes through to_chars/from_chars.

// The shortest text that reads back as the same double: "1", "0.5", "-0", "1e-05", "1e+16".
// Plain decimal for 0 and magnitudes in [0.0001, 2^53), exponent form (sign and at least two
// exponent digits) otherwise. Infinities and NaN give "inf", "-inf" and "nan".
QString shortest(double value);

// As shortest(), but plain decimal always carries a point and a digit after it: "1.0", "0.0",
// "0.75", "-0.0"; exponent forms stay as they are ("5e-05").
QString shortestWithPoint(double value);

// Fixed point with the given number of decimals (clamped to 0 to 40), rounded from the exact binary value
// like C's "%.Nf": fixed(0.123456, 5) is "0.12346", fixed(-0.0, 5) is "-0.00000". Infinities
// and NaN give "inf", "-inf" and "nan".
QString fixed(double value, int decimals);

// The whole text as a C floating-point literal: optional sign (a single leading "+" is allowed),
// digits with an optional point and exponent, or the spelled-out infinity and NaN forms. No white
// space anywhere, no hexadecimal. A literal beyond the double range gives an infinity of its sign,
// one too small for the range gives a zero of its sign, as strtod does; callers that need a finite
// value check it. Anything else gives no value.
std::optional<double> parseDouble(std::string_view text);
std::optional<double> parseDouble(QStringView text);

} // namespace vorla::NumberText
