/*
 * Measures pasted bytes in the way their kind calls for and keeps them unchanged together with
 * that size, which makes fromKind the gate for artwork without a usable size.
 */
#include "Editor/PastedArtwork.h"

#include "Editor/ArtworkSizes.h"
#include "SVG/SVGIntrinsicSize.h"

#include <cmath>

namespace vorla {

std::optional<PastedArtwork> PastedArtwork::fromKind(Kind kind, const QByteArray &data) {
    const std::optional<QSizeF> size = kind == Kind::svg ? svgIntrinsicSize(data) : artworkIntrinsicSize(data);
    if (!size)
        return std::nullopt;
    const auto usable = [](double side) { return std::isfinite(side) && side > 0; };
    // Both sides have to pass: artwork 100 by 0 gives nothing, and neither does a NaN side.
    if (!usable(size->width()) || !usable(size->height()))
        return std::nullopt;
    return PastedArtwork{kind, data, *size};
}

bool operator==(const PastedArtwork &a, const PastedArtwork &b) {
    return a.kind == b.kind && a.data == b.data && a.size.width() == b.size.width() &&
           a.size.height() == b.size.height();
}

} // namespace vorla
