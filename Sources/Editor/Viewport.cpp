/*
 * Maps canvas points to view points and back with one scale and one origin. The constructor and
 * both zooms clamp the scale first, so the division in canvasPoint meets a positive number.
 */
#include "Editor/Viewport.h"
#include "IconFormat/IconCanvas.h"

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {} // namespace

Viewport::Viewport(double scale, QPointF origin) : scale(clampedScale(scale)), origin(origin) {}

double Viewport::clampedScale(double scale) {
    // Tested on its own because std::clamp compares with less-than, which is false for NaN, and
    // would hand the NaN back.
    if (std::isnan(scale))
        return minimumScale;
    return std::clamp(scale, minimumScale, maximumScale);
}

Viewport Viewport::centered(QSizeF viewSize, double topInset, double scale) {
    const double clamped = clampedScale(scale);
    return Viewport(clamped, {(viewSize.width() - IconCanvas::side * clamped) * 0.5,
                              topInset + (viewSize.height() - topInset - IconCanvas::side * clamped) * 0.5});
}

Viewport Viewport::fitting(QSizeF viewSize, double topInset) {
    const double available = viewSize.height() - topInset;
    // The shorter side decides, so the canvas fits both ways. An inset taller than the view gives
    // a negative scale, which centered clamps to the minimum.
    return centered(viewSize, topInset, std::min(viewSize.width(), available) * fitFraction / IconCanvas::side);
}

void Viewport::zoomBy(double factor, QPointF around) {
    zoomTo(scale * factor, around);
}

void Viewport::zoomTo(double newScale, QPointF around) {
    const double clamped = clampedScale(newScale);
    // Needs the old scale, so scale is assigned afterwards. From scale 1 and origin 0, zooming to
    // 2 around 100 gives origin 100 - 100 / 1 * 2 = -100, and canvas point 100 still shows at -100
    // + 200 = 100.
    origin = around - (around - origin) / scale * clamped;
    scale = clamped;
}

void Viewport::pan(QPointF by) {
    origin += by;
}

QPointF Viewport::canvasPoint(QPointF viewPoint) const {
    return (viewPoint - origin) / scale;
}

QRectF Viewport::viewRect(const QRectF &canvasRect) const {
    return QRectF(origin.x() + scale * canvasRect.x(), origin.y() + scale * canvasRect.y(), scale * canvasRect.width(),
                  scale * canvasRect.height());
}

} // namespace vorla
