#pragma once

#include <QSize>
#include <QSizeF>

namespace vorla {

// The pixel size of a bitmap drawn for a frame on the canvas. The density is quantized to 0.5, 1, 1.5 or 2
// pixels per point, so that most zoom changes keep every bitmap, and the longer side is at most 2048 pixels.
class RasterSize {
public:
    RasterSize() = delete;

    static constexpr int maximumSide = 2048;

    // ⌈2 × ppp⌉ / 2 within 0.5...2; a density that is not a number gives 0.5.
    static double quantizedDensity(double pixelsPerPoint);
    // At least one pixel each way. `size` must be finite and positive (callers check).
    static QSize pixels(QSizeF size, double pixelsPerPoint);
    // A size whose width and height are finite and greater than 0.
    static bool isDrawable(QSizeF size);
};

} // namespace vorla
