/*
 * Draws a fill into a rectangle after converting its colours to sRGB. paint() chooses by kind: a
 * solid colour is filled directly, a linear gradient goes through paintGradient, and an automatic
 * gradient is first turned into another fill and passed to paint() again. Colours that cannot be
 * drawn are skipped.
 */
#include "Editor/FillPainter.h"

#include "Editor/GradientEditing.h"
#include "Platform/PlatformColor.h"

#include <QLinearGradient>

namespace vorla {
namespace {

QColor qColor(const PlatformColor &color) {
    const QList<double> c = color.converted(PlatformColor::Space::sRGB).components();
    return QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2]), float(c[3]));
}

void paintGradient(QPainter &painter, const QList<QColor> &colors, const GradientOrientation &orientation,
                   const QRectF &rect) {
    if (colors.isEmpty())
        return;
    // Maps fractions to painter coordinates: x = 0.5 in a rectangle from 100 with width 200 gives
    // 200.
    const auto point = [&](const GradientPoint &p) {
        return QPointF(rect.left() + p.x * rect.width(), rect.top() + p.y * rect.height());
    };
    QLinearGradient gradient(point(orientation.start), point(orientation.stop));
    for (qsizetype i = 0; i < colors.size(); ++i)
        gradient.setColorAt(colors.size() == 1 ? 0 : double(i) / double(colors.size() - 1), colors[i]);
    painter.fillRect(rect, gradient);
}

} // namespace

std::optional<QColor> FillPainter::srgbColor(const IconColor &color) {
    const auto platform = color.platformColor();
    if (!platform)
        return std::nullopt;
    return qColor(*platform);
}

void FillPainter::paint(QPainter &painter, const Fill &fill, const QRectF &rect) {
    switch (fill.kind()) {
    case Fill::Kind::solid:
        if (const auto color = srgbColor(fill.colors().first()))
            painter.fillRect(rect, *color);
        return;
    case Fill::Kind::linearGradient: {
        QList<QColor> colors;
        // Dropped colours leave no gap, because the stops are spaced over those that remain.
        for (const IconColor &color : fill.colors())
            if (const auto drawn = srgbColor(color))
                colors.append(*drawn);
        paintGradient(painter, colors, fill.orientation().value_or(GradientOrientation::standard()), rect);
        return;
    }
    case Fill::Kind::automaticGradient:
        paint(painter, automaticGradientAsLinear(fill.colors().first()), rect);
        return;
    case Fill::Kind::noFill:
        return;
    }
}

} // namespace vorla
