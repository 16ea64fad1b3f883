#pragma once

#include "IconFormat/AssetName.h"
#include "IconFormat/IconBundle.h"
#include "Rendering/ExportPlan.h"

#include <QByteArray>
#include <QList>
#include <QSizeF>

#include <map>
#include <optional>

namespace vorla {

// The raster pictures of a bundle made no larger than a set of renders draws them, so that every render decodes a
// small copy instead of the whole picture. The layout sizes a picture by its pixels, so a copy states the size its
// original is laid out at in a PNG text entry, which the renderer tool lays it out by: each layer keeps its place
// and size whatever the copy's pixels.
class ScaledPictures {
public:
    // A picture drawn smaller than it is.
    struct Need {
        // The size the layout gives the original.
        QSizeF layoutSize;
        // Pixels of the copy's longer side: the most any render draws of the picture.
        int longestSide;

        friend bool operator==(const Need &, const Need &) = default;
    };

    // The text entry a copy states its original's layout size in.
    static constexpr char layoutSizeKey[] = "VorlaLayoutSize";

    // Every PNG, JPEG, TIFF or HEIC picture of the bundle that all of the renders draw smaller than its own pixels,
    // with the largest size any of them draws it at (its frame, per appearance, in the render's pixels, rounded up).
    // Pictures no render draws, and SVG and PDF artwork, are not listed. Reads only the pictures' headers.
    static std::map<AssetName, Need> needs(const IconBundle &bundle, const QList<ExportRender> &renders);

    // The picture decoded once (at a reduced size where its format allows, as JPEG does), oriented, in sRGB, shrunk
    // by area averaging to the need's longer side and written as a PNG that states the layout size. Empty when the
    // picture cannot be read.
    static QByteArray copy(const QByteArray &picture, const Need &need);

    // The layout size a copy states: only a PNG whose stated size is no smaller than its pixels and of the same
    // aspect (either way round, as a picture's orientation may turn it), up to the rounding of its pixels.
    static std::optional<QSizeF> statedSize(const QByteArray &bytes);
};

} // namespace vorla
