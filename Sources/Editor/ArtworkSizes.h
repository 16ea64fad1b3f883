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

// The SVG's intrinsic size; else a picture's (PNG, JPEG, TIFF or HEIC) as Raster::naturalSize gives it: its pixel
// size turned by its orientation, read from its header only. The canvas, the export's copies and the renderer tool
// all lay a picture out by this size, so they place it alike. An SVG without a size of its own has none; nor has
// data that is no readable picture.
std::optional<QSizeF> artworkIntrinsicSize(const QByteArray &data);

// Every asset of the bundle measured.
ArtworkSizes artworkSizes(const IconBundle &bundle);

// Like artworkSizes(bundle), but an asset whose bytes equal those the previous run saw under the same name
// takes the previous result (also when that was no size) without being measured again.
ArtworkSizes artworkSizes(const IconBundle &bundle, const ArtworkSizeRun &previous);

} // namespace vorla
