/*
 * Limits, prints and reads the numbers of number fields. text() takes and parse() returns shown
 * values, so a caller multiplies by the scale before the one and divides by it after the other,
 * while clamped() works in model units. Printing and reading both follow the default locale at the
 * time of the call.
 */
#include "App/Inspector/NumberFormat.h"

#include "Platform/NumberText.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace vorla {

// NaN compares false, so with this argument order std::max keeps `minimum` and NaN ends up there.
double NumberFormat::clamped(double value) const { return std::min(maximum, std::max(minimum, value)); }

QString NumberFormat::text(double shown, int digits) {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    QString text = locale.toString(shown, 'f', std::max(0, digits));
    const QString point = locale.decimalPoint();
    const QString zero = locale.zeroDigit();
    // With two digits "1.50" becomes "1.5" and "3.00" becomes "3". Without the check for a decimal
    // point, "100" would be cut down to "1".
    if (digits > 0 && text.contains(point)) {
        while (text.endsWith(zero))
            text.chop(zero.size());
        if (text.endsWith(point))
            text.chop(point.size());
    }
    // Small negative values round to this: -0.004 with two digits gives "-0.00", then "-0", and is
    // shown as "0".
    if (text == locale.negativeSign() + zero)
        return zero;
    return text;
}

std::optional<double> NumberFormat::parse(const QString &text) {
    for (QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
            c == u'\v' || c == u'\f' || c == QChar(0x85))
            return std::nullopt;
    }
    QStringView trimmed(text);
    while (!trimmed.isEmpty() && (trimmed.front() == u' ' || trimmed.front() == u'\t'))
        trimmed = trimmed.mid(1);
    while (!trimmed.isEmpty() && (trimmed.back() == u' ' || trimmed.back() == u'\t'))
        trimmed.chop(1);
    bool ok = false;
    const double local = QLocale().toDouble(trimmed, &ok);
    if (ok && std::isfinite(local))
        return local;
    // Reached when the locale refuses the text. A locale that reads it succeeds first, so in
    // German "1.500" is 1500.
    const auto plain = NumberText::parseDouble(trimmed);
    if (plain && std::isfinite(*plain))
        return plain;
    return std::nullopt;
}

} // namespace vorla
