/*
 * Converts doubles to text and back with to_chars and from_chars. Both shortest forms go through
 * shortestText, which picks plain or exponent form by magnitude; fixed writes its own digits, and
 * infinities and NaN are turned aside before either. Parsing narrows to ASCII bytes first, then
 * lets from_chars read them, and consults decimalOrder only when the value does not fit a double.
 */
#include "Platform/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vorla::NumberText {

namespace {

// Also sizes Buffer, and fixed clamps to it. The callers of to_chars take only the end pointer, so
// the buffer must hold the longest text.
constexpr int maxDecimals = 40;
// Room for the longest fixed text: sign, 309 integer digits, point and the decimals.
using Buffer = std::array<char, 1 + 309 + 1 + maxDecimals + 8>;

// Only for values that are not finite. NaN is tested first, as it fails every comparison and would
// come out as "inf".
QString nonFiniteText(double value) {
    if (std::isnan(value))
        return QStringLiteral("nan");
    return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
}

bool usesPlainDecimal(double value) {
    const double magnitude = std::fabs(value);
    // Zero lies below the lower bound and needs its own test; negative zero passes it too.
    return magnitude == 0 || (magnitude >= 1e-4 && magnitude < 9007199254740992.0);
}

QString shortestText(double value, bool pointInPlainForm) {
    if (!std::isfinite(value))
        return nonFiniteText(value);
    Buffer buffer;
    const bool plain = usesPlainDecimal(value);
    const auto format = plain ? std::chars_format::fixed : std::chars_format::scientific;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format).ptr;
    QString text = QString::fromLatin1(buffer.data(), end - buffer.data());
    if (plain && pointInPlainForm && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

// Decimal order of magnitude of a literal's leading significant digit, saturated; from_chars
// reports overflow and underflow alike, and this tells them apart. The literal is known to be a
// valid decimal one with a nonzero digit.
std::int64_t decimalOrder(std::string_view literal) {
    // Digits before the point count up from the first nonzero one, and zeros right after the point
    // count down: "123.4" gives 3, "0.5" gives 0 and "0.05" gives -1.
    std::size_t index = 0;
    std::int64_t order = 0;
    bool seenSignificant = false;
    bool afterPoint = false;
    for (; index < literal.size(); ++index) {
        const char c = literal[index];
        if (c == '.') {
            afterPoint = true;
        } else if (c >= '0' && c <= '9') {
            if (!afterPoint && (seenSignificant || c != '0'))
                ++order;
            if (afterPoint && !seenSignificant && c == '0')
                --order;
            seenSignificant = seenSignificant || c != '0';
        } else if (c == 'e' || c == 'E') {
            break;
        }
    }
    if (index >= literal.size())
        return order;
    ++index;
    bool negative = false;
    if (index < literal.size() && (literal[index] == '+' || literal[index] == '-'))
        negative = literal[index++] == '-';
    // Stopping here keeps the next multiplication by ten far inside 64 bits, however many digits
    // the exponent has.
    constexpr std::int64_t saturation = 1'000'000'000'000;
    std::int64_t exponent = 0;
    for (; index < literal.size(); ++index)
        exponent = std::min(saturation, exponent * 10 + (literal[index] - '0'));
    return order + (negative ? -exponent : exponent);
}

} // namespace

QString shortest(double value) {
    return shortestText(value, false);
}

QString shortestWithPoint(double value) {
    return shortestText(value, true);
}

QString fixed(double value, int decimals) {
    if (!std::isfinite(value))
        return nonFiniteText(value);
    Buffer buffer;
    const int precision = std::clamp(decimals, 0, maxDecimals);
    const auto end =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, precision).ptr;
    return QString::fromLatin1(buffer.data(), end - buffer.data());
}

std::optional<double> parseDouble(std::string_view text) {
    // from_chars takes no "+"; strip one, but never in front of another sign.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-'))
            return std::nullopt;
    }
    if (text.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Tested before the range error, so that "1e999x" is refused rather than read as infinity.
    if (end != text.data() + text.size())
        return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        const bool negative = text.front() == '-';
        // from_chars leaves the value unset here, so the order decides: "1e999" has order 1000 and
        // gives infinity, "1e-999" has order -998 and gives zero.
        const double magnitude = decimalOrder(text) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -magnitude : magnitude;
    }
    if (error != std::errc())
        return std::nullopt;
    return value;
}

std::optional<double> parseDouble(QStringView text) {
    // Refused before toLatin1, which replaces characters it cannot hold.
    if (!std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; }))
        return std::nullopt;
    const QByteArray ascii = text.toLatin1();
    return parseDouble(std::string_view(ascii.constData(), ascii.size()));
}

} // namespace vorla::NumberText
