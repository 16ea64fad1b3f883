#pragma once

#include <QImage>

namespace vorla {

// A separable Gaussian blur on premultiplied ARGB32, the kernel reaching ⌈3σ⌉ pixels, with transparent
// pixels beyond the image's edges; the result has the input's size (cropped to it). Costs width × height ×
// (6σ + 1) per pass, so callers keep σ small by rasterizing strongly blurred shapes at a low density.
class GaussianBlur {
public:
    GaussianBlur() = delete;

    // The image unchanged (converted) for a σ that is not a positive number.
    static QImage blurred(const QImage &image, double sigma);
};

} // namespace vorla
