/*
 * Converts an edited colour to and from hex text, HSB, platform colours and document colours, and
 * into the QColor used for drawing. Document colours enter through fromIconColor() and
 * fromPlatformColor(), which convert to Display P3 and clamp, and leave through iconColor(). Hex
 * and HSB are computed straight from the components with no change of colour space, so hex digits
 * stand for Display P3 values, not sRGB. Neither form carries the opacity, so callers pass it in
 * again when they build a colour from one.
 */
#include "App/Inspector/PickerColor.h"

#include "App/Shell/ColorStep.h"
#include "IconFormat/IconColor.h"

#include <QChar>

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

// 0.5 gives 127.5 and rounds to 128. Infinities are clamped to an end of the range, but NaN passes
// through std::clamp, and converting it to int would be undefined, so it becomes 0.
int eightBit(double channel) {
    const double scaled = std::round(std::clamp(channel, 0.0, 1.0) * 255);
    return std::isfinite(scaled) ? int(scaled) : 0;
}

bool isTrimmedSpace(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

// An unsigned 32-bit number in base 16 as the platform reads one: a single leading sign is allowed, and a
// negative value is refused unless it is zero.
std::optional<quint32> hexNumber(QStringView digits) {
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-')) {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    if (digits.isEmpty())
        return std::nullopt;
    // The range is checked after the loop, which relies on the digits fitting into 64 bits.
    // fromHex() passes six characters, at most 24 bits.
    quint64 value = 0;
    for (QChar c : digits) {
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c.unicode() - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c.unicode() - u'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + quint64(digit);
    }
    if (value > 0xFFFFFFFFu || (negative && value != 0))
        return std::nullopt;
    return quint32(value);
}

// Using <= for the lower end also turns -0.0 into plain 0.
double clampUnit(double value) { return value <= 0 ? 0 : (value > 1 ? 1 : value); }

} // namespace

QString PickerColor::hex() const {
    static const char digits[] = "0123456789ABCDEF";
    QString text;
    for (double channel : {red, green, blue}) {
        const int value = eightBit(channel);
        // The high four bits give the first digit and the low four the second: 171 is 10 × 16 +
        // 11, written "AB".
        text += QLatin1Char(digits[value >> 4]);
        text += QLatin1Char(digits[value & 15]);
    }
    return text;
}

bool PickerColor::isClose(const PickerColor &other) const {
    return ColorStep::isClose({red, green, blue, opacity}, {other.red, other.green, other.blue, other.opacity});
}

// White space goes first and "#" second, so " #F80 " is accepted, while "# F80" keeps its inner
// space and is refused. "F80" is doubled to "FF8800", giving red 1, green 136 / 255 and blue 0.
std::optional<PickerColor> PickerColor::fromHex(const QString &text, double opacity) {
    QStringView view(text);
    while (!view.isEmpty() && isTrimmedSpace(view.front()))
        view = view.mid(1);
    while (!view.isEmpty() && isTrimmedSpace(view.back()))
        view.chop(1);
    while (!view.isEmpty() && view.front() == u'#')
        view = view.mid(1);
    while (!view.isEmpty() && view.back() == u'#')
        view.chop(1);
    QString digits = view.toString();
    if (digits.size() == 3)
        digits = QString(digits[0]) + digits[0] + digits[1] + digits[1] + digits[2] + digits[2];
    if (digits.size() != 6)
        return std::nullopt;
    // A sign counts among the six characters: "+FFFFF" is read as 0FFFFF, and "-00000" as black.
    const auto value = hexNumber(digits);
    if (!value)
        return std::nullopt;
    return PickerColor{((*value >> 16) & 255) / 255.0, ((*value >> 8) & 255) / 255.0, (*value & 255) / 255.0,
                       opacity};
}

PickerColor PickerColor::fromPlatformColor(const PlatformColor &color) {
    const QList<double> c = color.converted(PlatformColor::Space::displayP3).components();
    return {clampUnit(c[0]), clampUnit(c[1]), clampUnit(c[2]), clampUnit(c[3])};
}

std::optional<PickerColor> PickerColor::fromIconColor(const IconColor &color) {
    const auto platform = color.platformColor();
    if (!platform)
        return std::nullopt;
    return fromPlatformColor(*platform);
}

IconColor PickerColor::iconColor() const {
    const auto platform = PlatformColor::make(PlatformColor::Space::displayP3, {red, green, blue, opacity});
    // A colour that finds no document form is stored as black.
    return IconColor::fromPlatformColor(*platform).value_or(IconColor::black());
}

HSB PickerColor::hsb() const {
    const double maximum = std::max({red, green, blue});
    const double minimum = std::min({red, green, blue});
    const double delta = maximum - minimum;
    HSB result{0, maximum > 0 ? delta / maximum : 0, maximum};
    // Grey leaves before the divisions by delta below, which would be divisions by zero.
    if (delta <= 0) {
        result.saturation = 0;
        return result;
    }
    // The largest channel picks a third of the colour circle and the other two the place within
    // it, in sixths. Red 1, green 0.5, blue 0 gives 0.5 / 6, about 0.083.
    double hue;
    if (maximum == red)
        hue = (green - blue) / delta;
    else if (maximum == green)
        hue = 2 + (blue - red) / delta;
    else
        hue = 4 + (red - green) / delta;
    hue /= 6;
    // Reds that lean towards blue come out negative: red 1, green 0, blue 0.5 gives -0.083, which
    // wraps to 0.917.
    if (hue < 0)
        hue += 1;
    result.hue = hue;
    return result;
}

PickerColor PickerColor::fromHSB(const HSB &hsb, double opacity) {
    const double v = hsb.brightness;
    const double s = hsb.saturation;
    if (s <= 0)
        return {v, v, v, opacity};
    // The circle has six sectors. fmod() brings a hue of 1 back to 0, and since it keeps the sign,
    // a hue of -0.25 gives -1.5, which the next step moves to 4.5.
    double sector = std::fmod(hsb.hue, 1.0) * 6;
    if (sector < 0)
        sector += 6;
    // A tiny negative hue plus 6 can round to exactly 6. Held at index 5, f is then 1 and q equals
    // p, which is still red.
    const int index = std::min(5, int(std::floor(sector)));
    const double f = sector - index;
    // p is the lowest channel, q falls and t rises across a sector. Hue 0.5 / 6 with full
    // saturation and brightness gives index 0, f 0.5 and t 0.5, so (1, 0.5, 0), the inverse of
    // hsb().
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    switch (index) {
    case 0:
        return {v, t, p, opacity};
    case 1:
        return {q, v, p, opacity};
    case 2:
        return {p, v, t, opacity};
    case 3:
        return {p, q, v, opacity};
    case 4:
        return {t, p, v, opacity};
    default:
        return {v, p, q, opacity};
    }
}

QColor PickerColor::displayColor() const {
    const auto p3 = PlatformColor::make(PlatformColor::Space::displayP3, {red, green, blue, opacity});
    const QList<double> c = p3->converted(PlatformColor::Space::sRGB).components();
    return QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2]), float(c[3]));
}

// Covers the same four fields as ==, so equal colours hash alike. Colours that are merely
// isClose() may hash differently and cannot stand in for each other as keys.
size_t qHash(const PickerColor &color, size_t seed) noexcept {
    return qHashMulti(seed, color.red, color.green, color.blue, color.opacity);
}

} // namespace vorla
