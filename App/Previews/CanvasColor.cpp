/*
 * Converts a backdrop colour between its stored text and its drawn forms; both drawn forms pass
 * through shownComponent, while the text keeps the components as given.
 */
#include "App/Previews/CanvasColor.h"

#include "Platform/NumberText.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace vorla {
namespace {

double shownComponent(double value) {
    // Finiteness is tested first because clamp would let NaN through; an infinity therefore
    // becomes 0, not 1.
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

} // namespace

QString CanvasColor::rawValue() const {
    return NumberText::shortestWithPoint(m_red) + QLatin1Char(',') + NumberText::shortestWithPoint(m_green) +
           QLatin1Char(',') + NumberText::shortestWithPoint(m_blue);
}

std::optional<CanvasColor> CanvasColor::fromRawValue(QStringView text) {
    QList<double> numbers;
    // The count is taken after the skipping, so "1,x,0.5,,0" still gives red 1, green 0.5 and blue
    // 0, while "1,0.5" gives none.
    for (const QStringView piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (const auto number = NumberText::parseDouble(piece))
            numbers.append(*number);
    }
    if (numbers.size() != 3)
        return std::nullopt;
    return CanvasColor(numbers[0], numbers[1], numbers[2]);
}

QColor CanvasColor::shownColor() const {
    return QColor::fromRgbF(float(shownComponent(m_red)), float(shownComponent(m_green)),
                            float(shownComponent(m_blue)), 1.0f);
}

PlatformColor CanvasColor::platformColor() const {
    return *PlatformColor::make(PlatformColor::Space::sRGB,
                                {shownComponent(m_red), shownComponent(m_green), shownComponent(m_blue), 1.0});
}

} // namespace vorla
