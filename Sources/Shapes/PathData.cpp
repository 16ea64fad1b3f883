/*
 * Turns a path into compact text, one command letter per element followed by its coordinates. Two
 * writers walk the elements in the same way but differ in their numbers: pathData leaves them to
 * svgNumber, while outlineData uses appendNumber, which rounds to thousandths. An empty path gives
 * empty text.
 */
#include "Shapes/PathData.h"

#include "Platform/Path.h"
#include "SVG/SVGNumber.h"

#include <charconv>
#include <cmath>
#include <span>

namespace vorla {

QString pathData(const Path &path) {
    QString data;
    // The letter itself separates an element from the one before, so spaces are needed only
    // between numbers.
    const auto append = [&data](QChar command, std::span<const QPointF> points) {
        data += command;
        bool first = true;
        for (QPointF point : points) {
            if (!first)
                data += QLatin1Char(' ');
            first = false;
            data += svgNumber(point.x(), 3);
            data += QLatin1Char(' ');
            data += svgNumber(point.y(), 3);
        }
    };
    for (const Path::Element &element : path.elements()) {
        switch (element.type()) {
        case Path::ElementType::move:
            append(QLatin1Char('M'), element.points());
            break;
        case Path::ElementType::line:
            append(QLatin1Char('L'), element.points());
            break;
        case Path::ElementType::quadCurve:
            append(QLatin1Char('Q'), element.points());
            break;
        case Path::ElementType::cubicCurve:
            append(QLatin1Char('C'), element.points());
            break;
        case Path::ElementType::close:
            // Closing takes no coordinates, so the letter is written alone.
            data += QLatin1Char('Z');
            break;
        }
    }
    return data;
}

QString outlineData(const Path &outline) {
    QString data;
    for (const Path::Element &element : outline.elements()) {
        switch (element.type()) {
        case Path::ElementType::move:
            data += u'M';
            break;
        case Path::ElementType::line:
            data += u'L';
            break;
        case Path::ElementType::quadCurve:
            data += u'Q';
            break;
        case Path::ElementType::cubicCurve:
            data += u'C';
            break;
        case Path::ElementType::close:
            data += u'Z';
            break;
        }
        // Reset for each element, so that no space follows the command letter: a line to (10,
        // 20.5) becomes "L10 20.5".
        bool first = true;
        for (QPointF point : element.points()) {
            if (!first)
                data += u' ';
            first = false;
            appendNumber(point.x(), data);
            data += u' ';
            appendNumber(point.y(), data);
        }
    }
    return data;
}

void appendNumber(double x, QString &text) {
    // The bound also keeps the cast below in range: under 1e12, the thousandths stay within about
    // 1e15, which a long long holds.
    if (!std::isfinite(x) || std::abs(x) >= 1e12) {
        text += u'0';
        return;
    }
    auto thousandths = static_cast<long long>(std::round(x * 1000));
    // Testing the sign after rounding avoids "-0": -0.0004 rounds to zero and is written "0". The
    // sign is written separately because -0.25 has a whole part of 0, which could not carry it.
    if (thousandths < 0) {
        text += u'-';
        thousandths = -thousandths;
    }
    char digits[24];
    const auto whole = std::to_chars(digits, digits + sizeof digits, thousandths / 1000);
    text += QLatin1StringView(digits, whole.ptr - digits);
    int fraction = int(thousandths % 1000);
    if (fraction == 0)
        return;
    char decimals[4] = {'.', char('0' + fraction / 100), char('0' + fraction / 10 % 10), char('0' + fraction % 10)};
    int used = 4;
    // The fraction is not zero here, so the loop stops at a digit before it reaches the point: 1.5
    // gives ".500", cut to ".5".
    while (decimals[used - 1] == '0')
        --used;
    text += QLatin1StringView(decimals, used);
}

} // namespace vorla
