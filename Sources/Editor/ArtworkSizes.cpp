/*
 * Measures artwork by trying it as SVG first and as a picture second, and gathers the sizes of a
 * bundle's assets by name. One pass measures every asset; the other compares bytes with an earlier
 * run and measures only what differs.
 */
#include "Editor/ArtworkSizes.h"

#include "IconFormat/SharedBytes.h"
#include "Platform/Raster.h"
#include "SVG/SVGIntrinsicSize.h"

namespace vorla {

std::optional<QSizeF> artworkIntrinsicSize(const QByteArray &data) {
    if (const std::optional<QSizeF> svgSize = svgIntrinsicSize(data))
        return svgSize;
    // A picture is laid out at the size it is drawn at: Raster's, which turns it by its orientation as it draws it.
    if (Raster::isPicture(Raster::format(data)))
        return Raster::naturalSize(data);
    return std::nullopt;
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
            // Bytes seen before but without a stored size could not be measured then, so the asset
            // stays without an entry and is not tried again.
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
