/*
 * Blurs an image with two one-dimensional passes, first along rows and then along columns, which
 * gives the same blur as a square kernel at far less cost. Both passes share one set of weights
 * and work on premultiplied pixels, so transparent pixels bring no colour of their own into the
 * result.
 */
#include "App/Canvas/GaussianBlur.h"

#include "Platform/ImageBands.h"

#include <QList>

#include <algorithm>
#include <array>
#include <cmath>

namespace vorla {
namespace {

// Weights are divided by their sum, so an even area keeps its value. A sigma of 1 gives radius 3
// and seven weights, the middle one at index 3.
QList<float> kernel(double sigma) {
    const int radius = int(std::ceil(3 * sigma));
    QList<float> weights(2 * radius + 1);
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double w = std::exp(-(i * i) / (2 * sigma * sigma));
        weights[i + radius] = float(w);
        sum += w;
    }
    for (float &w : weights)
        w = float(w / sum);
    return weights;
}

// One pass along rows (horizontal) or columns; `line` picks the pixel pointer of a sample.
QImage pass(const QImage &source, const QList<float> &weights, bool horizontal) {
    const int width = source.width();
    const int height = source.height();
    const int radius = int(weights.size() / 2);
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    for (int line = 0; line < lines; ++line) {
        for (int at = 0; at < length; ++at) {
            std::array<float, 4> sum{};
            // Samples outside the image are skipped without rescaling the rest, which fades the
            // edges: with sigma 1, the first pixel of an opaque row sums only weights 3 to 6 and
            // gets an alpha of about 178.
            const int from = std::max(0, at - radius);
            const int to = std::min(length - 1, at + radius);
            for (int i = from; i <= to; ++i) {
                const QRgb pixel = horizontal ? reinterpret_cast<const QRgb *>(source.constScanLine(line))[i]
                                              : reinterpret_cast<const QRgb *>(source.constScanLine(i))[line];
                const float w = weights[i - at + radius];
                sum[0] += w * float(qAlpha(pixel));
                sum[1] += w * float(qRed(pixel));
                sum[2] += w * float(qGreen(pixel));
                sum[3] += w * float(qBlue(pixel));
            }
            const auto channel = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
            const int alpha = channel(sum[0]);
            // Premultiplied colour must not exceed alpha, which separate rounding of the channels
            // could cause.
            const QRgb blurred = qRgba(std::min(channel(sum[1]), alpha), std::min(channel(sum[2]), alpha),
                                       std::min(channel(sum[3]), alpha), alpha);
            if (horizontal)
                reinterpret_cast<QRgb *>(result.scanLine(line))[at] = blurred;
            else
                reinterpret_cast<QRgb *>(result.scanLine(at))[line] = blurred;
        }
    }
    return result;
}

} // namespace

QImage GaussianBlur::blurred(const QImage &image, double sigma) {
    const QImage source = ImageBands::converted(image, QImage::Format_ARGB32_Premultiplied);
    // Written as a negation so that NaN is caught too.
    if (!(sigma > 0) || source.isNull())
        return source;
    // The cap bounds the radius at 3000 pixels.
    const QList<float> weights = kernel(std::min(sigma, 1000.0));
    return pass(pass(source, weights, true), weights, false);
}

} // namespace vorla
