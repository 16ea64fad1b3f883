#pragma once

#include "Editor/ArtworkSizes.h"
#include "IconFormat/IconBundle.h"
#include "Rendering/ScaledPictures.h"

#include <QString>

#include <map>

namespace vorla {

// Reads the parts of an icon bundle the tool draws from: "icon.json" and the artwork its layers name, from files
// directly inside "Assets". The bundle comes from a document the user opened, so nothing in it is trusted:
// symbolic links are not followed, only regular files are read (a FIFO would block), sizes are capped and artwork
// names must be plain file names. Artwork that cannot be read is left out, so its layers draw nothing.
class ToolBundle {
public:
    // Throws IconToolError (bundle) when the folder or its "icon.json" cannot be read or decoded.
    static IconBundle read(const QString &path);
    // What the application's copies of pictures (ScaledPictures) are of their originals, read from the file that
    // the environment variable ScaledPictures::layoutsVariable names, which only the application sets, and nothing
    // when it names none: no file of a bundle can say it. Throws IconToolError (bundle) when the named file cannot be
    // read.
    static std::map<AssetName, ScaledPictures::Need> statedCopies();
    // The artwork's sizes the layout takes, where a copy takes the size of its original, so that its layer covers
    // what the original would.
    static ArtworkSizes artworkSizes(const IconBundle &bundle, const std::map<AssetName, ScaledPictures::Need> &copies);
};

} // namespace vorla
