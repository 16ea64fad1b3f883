/*
 * Turns reference pictures into bitmaps in two steps: key() derives the pixel size from the frame
 * and density, then make() asks for the bytes drawn at that size. naturalSize() stands apart and
 * measures a picture before it has a frame.
 */
#include "App/Canvas/ReferenceRaster.h"

#include "App/Canvas/RasterSize.h"
#include "IconFormat/IconCanvas.h"
#include "Platform/PictureDecoder.h"
#include "Platform/Raster.h"
#include "Platform/SafeRaster.h"

#include <algorithm>
#include <cmath>

namespace vorla {

std::optional<ReferenceRaster::Key> ReferenceRaster::key(const Reference &reference, double pixelsPerPoint) {
    // A frame with negative width or height counts by its absolute size.
    const QSizeF size = reference.frame.normalized().size();
    if (!RasterSize::isDrawable(size))
        return std::nullopt;
    const QSize pixels = RasterSize::pixels(size, pixelsPerPoint);
    return Key{reference.image, pixels.width(), pixels.height()};
}

QImage ReferenceRaster::make(const Key &key, const QByteArray &bytes) {
    const QSize pixels(key.pixelWidth, key.pixelHeight);
    // A picture comes from the editor's one decoder, shared with everyone else who needs it at once.
    if (Raster::isPicture(Raster::format(bytes)))
        return PictureDecoder::application().stretched(bytes, pixels);
    return SafeRaster::image(bytes, pixels);
}

std::optional<QSizeF> ReferenceRaster::naturalSize(const QByteArray &bytes) {
    const auto size = SafeRaster::naturalSize(bytes);
    // Written as !(x > 0) so that NaN is rejected too; x <= 0 would let it through.
    if (!size || !(size->width() > 0) || !(size->height() > 0) || !std::isfinite(size->width()) ||
        !std::isfinite(size->height()))
        return std::nullopt;
    // A 4096 x 1000 picture gets f = 0.25 and becomes 1024 x 250.
    const double f = std::min(IconCanvas::side / std::max(size->width(), size->height()), 1.0);
    return QSizeF(std::round(size->width() * f), std::round(size->height() * f));
}

} // namespace vorla
