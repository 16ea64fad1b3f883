/*
 * Builds the pointer label's texts and places its box. The text builders pass each value through
 * number(), so all of them round alike, and box() works only from a text size measured beforehand.
 */
#include "App/Canvas/PointerLabel.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vorla {

QString PointerLabel::number(double value) {
    const double rounded = std::round(value * 100) / 100;
    char buffer[64];
    // std::to_chars ignores the process locale, which may write a decimal comma.
    const auto result = rounded == std::trunc(rounded) && std::abs(rounded) < 1e15
                            ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(rounded))
                            : std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::general, 6);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString PointerLabel::size(QSizeF size) {
    return QStringLiteral("W ") + number(size.width()) + QStringLiteral("  H ") + number(size.height());
}

QString PointerLabel::position(QPointF position) {
    return QStringLiteral("X ") + number(position.x()) + QStringLiteral("  Y ") + number(position.y());
}

QString PointerLabel::length(double length) {
    return number(length) + QStringLiteral(" pt");
}

QRect PointerLabel::box(QSize textSize, QPointF pointer, QSize viewSize) {
    const int width = textSize.width() + 12;
    const int height = textSize.height() + 6;
    // With a view 200 wide, a box 60 wide and the pointer at 150, min(164, 136) puts the left edge
    // at 136.
    const int left = int(std::round(std::min(pointer.x() + 14, double(viewSize.width() - width - 4))));
    const int top = int(std::round(std::min(pointer.y() + 18, double(viewSize.height() - height - 4))));
    return QRect(left, top, width, height);
}

} // namespace vorla
