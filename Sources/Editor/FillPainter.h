#pragma once

#include "IconFormat/Fill.h"
#include "IconFormat/IconColor.h"

#include <QColor>
#include <QPainter>
#include <QRectF>

#include <optional>

namespace vorla {

// Paints the fills of "icon.json" (backgrounds and layer fills) as the canvas does, in sRGB: colours beyond sRGB
// show as the nearest colour an sRGB display can show.
class FillPainter {
public:
    // None for a colour that cannot be drawn (a colour space of another name without exactly four components).
    static std::optional<QColor> srgbColor(const IconColor &color);

    // Paints over `rect` with the painter's composition mode. Gradient points are fractions of `rect`, an absent
    // orientation runs from top to bottom, and an automatic gradient always does. Nothing is painted for no
    // fill, or when none of the fill's colours can be drawn.
    static void paint(QPainter &painter, const Fill &fill, const QRectF &rect);
};

} // namespace vorla
