#include "Editor/ArtworkSizes.h"

#include "IconFormat/SharedBytes.h"
#include "Platform/PictureCost.h"
#include "Platform/Raster.h"
#include "SVG/SVGIntrinsicSize.h"

#include <QBuffer>
#include <QImageReader>

namespace vorla {

namespace {

std::optional<QSizeF> rasterPixelSize(const QByteArray &data) {
    // Refused as unreadable before its reader runs: reading a PNG's size inflates its compressed text first.
    if (!PictureCost::isBoundedByPixels(data))
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    // The SVG plugin would answer a default size for SVG without one of its own; such artwork has no size.
    const QByteArray format = reader.format();
    if (format.isEmpty() || format == "svg" || format == "svgz")
        return std::nullopt;
    const QSize size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    return QSizeF(size);
}

} // namespace

std::optional<QSizeF> artworkIntrinsicSize(const QByteArray &data) {
    if (const std::optional<QSizeF> svgSize = svgIntrinsicSize(data))
        return svgSize;
    // Qt has no HEIC reader; the picture drawer reads HEIC itself, so the canvas sizes such artwork as it draws it.
    if (Raster::format(data) == Raster::Format::heic)
        return Raster::naturalSize(data);
    return rasterPixelSize(data);
}

ArtworkSizes artworkSizes(const IconBundle &bundle) {
    ArtworkSizes sizes;
    for (const auto &[name, data] : bundle.assets) {
        if (const std::optional<QSizeF> size = artworkIntrinsicSize(data))
            sizes.insert(name, *size);
    }
    return sizes;
}

ArtworkSizes artworkSizes(const IconBundle &bundle, const ArtworkSizeRun &previous) {
    ArtworkSizes sizes;
    for (const auto &[name, data] : bundle.assets) {
        const auto seen = previous.assets.find(name);
        if (seen != previous.assets.end() && sameBytes(seen->second, data)) {
            const auto known = previous.sizes.constFind(name);
            if (known != previous.sizes.cend())
                sizes.insert(name, *known);
            continue;
        }
        if (const std::optional<QSizeF> size = artworkIntrinsicSize(data))
            sizes.insert(name, *size);
    }
    return sizes;
}

} // namespace vorla
