#pragma once

#include "Editor/ArtworkSizes.h"
#include "IconFormat/AssetName.h"
#include "IconFormat/IconBundle.h"

#include <QString>

namespace vorla {

// Why a bundle's picture is drawn nowhere (canvas, previews, export), told beside each layer showing it: it is too
// large to draw (OversizedPicture's words), or it cannot be read, its header being broken or its file asking its
// decoder for more work than its pixels. Either way the layer shows nothing, and a layer that shows nothing with
// nothing saying why looks like a fault of the editor.
class UndrawnPicture {
public:
    UndrawnPicture() = delete;

    // Why the bundle's picture under that name is not drawn; empty when it is drawn, and for artwork that is no
    // picture (SVG, PDF). `sizes` are the assets' measured sizes: a picture's file measured without a size is one
    // its decoder refuses.
    static QString reasonOf(const IconBundle &bundle, const AssetName &name, const ArtworkSizes &sizes);
    // What the window tells of a bundle opened with such pictures, those too large first, each named in the order of
    // their asset names; empty when it holds none.
    static QString notice(const IconBundle &bundle, const ArtworkSizes &sizes);

private:
    // Whether the bytes are a picture's file that its decoder refuses, neither too large nor measured.
    static bool isUnreadable(const QByteArray &bytes, const AssetName &name, const ArtworkSizes &sizes);
};

} // namespace vorla
