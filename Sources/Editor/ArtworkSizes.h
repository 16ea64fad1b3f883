#pragma once

#include "IconFormat/AssetName.h"
#include "IconFormat/IconBundle.h"

#include <QByteArray>
#include <QHash>
#include <QSizeF>

#include <map>
#include <optional>

namespace vorla {

// The natural size of each asset's artwork: the SVG's own size, or a raster's size in pixels. An asset whose
// size cannot be read has no entry.
using ArtworkSizes = QHash<AssetName, QSizeF>;

// The assets a measuring run saw and the sizes it found, kept so that the next run measures only what changed.
struct ArtworkSizeRun {
    std::map<AssetName, QByteArray> assets;
    ArtworkSizes sizes;
};

// The SVG's intrinsic size; else the pixel size of a picture's first image (HEIC included), read from its header
// only. SVG data is never measured by an image plugin, so an SVG without a size of its own has none. Nothing for
// data that is no readable image.
std::optional<QSizeF> artworkIntrinsicSize(const QByteArray &data);

// Every asset of the bundle measured.
ArtworkSizes artworkSizes(const IconBundle &bundle);

// Like artworkSizes(bundle), but an asset whose bytes equal those the previous run saw under the same name
// takes the previous result (also when that was no size) without being measured again.
ArtworkSizes artworkSizes(const IconBundle &bundle, const ArtworkSizeRun &previous);

} // namespace vorla
