/*
 * Chooses bitmap sizes from a frame's size and a density rounded up to half steps.
 */
#include "App/Canvas/RasterSize.h"

#include <algorithm>
#include <cmath>

namespace vorla {

double RasterSize::quantizedDensity(double pixelsPerPoint) {
    const double q = std::ceil(2 * pixelsPerPoint) / 2;
    // NaN fails this comparison and so takes 0.5; a density of 1.2 gives ceil(2.4) / 2 = 1.5.
    return q >= 0.5 ? std::min(q, 2.0) : 0.5;
}

QSize RasterSize::pixels(QSizeF size, double pixelsPerPoint) {
    const double s = std::min(maximumSide / std::max(size.width(), size.height()), quantizedDensity(pixelsPerPoint));
    // Capping before ceil keeps a rounding error from giving 2049.
    const auto side = [s](double points) { return std::max(1, int(std::ceil(std::min(s * points, 1.0 * maximumSide)))); };
    return QSize(side(size.width()), side(size.height()));
}

bool RasterSize::isDrawable(QSizeF size) {
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 && size.height() > 0;
}

} // namespace vorla
