#pragma once

#include "Editor/ArtworkSizes.h"
#include "IconFormat/IconBundle.h"

#include <QString>

namespace vorla {

// Reads the parts of an icon bundle the tool draws from: "icon.json" and the artwork its layers name, from files
// directly inside "Assets". The bundle comes from a document the user opened, so nothing in it is trusted:
// symbolic links are not followed, only regular files are read (a FIFO would block), sizes are capped and artwork
// names must be plain file names. Artwork that cannot be read is left out, so its layers draw nothing.
class ToolBundle {
public:
    // Throws IconToolError (bundle) when the folder or its "icon.json" cannot be read or decoded.
    static IconBundle read(const QString &path);
    // The artwork's sizes the layout takes, where a picture shrunk for an export (ScaledPictures) takes the size of
    // the picture it was shrunk from, so that its layer covers what the original would.
    static ArtworkSizes artworkSizes(const IconBundle &bundle);
};

} // namespace vorla
