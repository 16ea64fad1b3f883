#include "App/Shell/UndrawnPicture.h"

#include "App/Shell/OversizedPicture.h"
#include "Platform/Raster.h"

#include <QCoreApplication>

namespace vorla {

QString UndrawnPicture::reasonOf(const IconBundle &bundle, const AssetName &name, const ArtworkSizes &sizes) {
    if (const std::optional<OversizedPicture> oversized = OversizedPicture::ofAsset(bundle, name, sizes))
        return oversized->notDrawn();
    const auto bytes = bundle.assets.find(name);
    if (bytes == bundle.assets.end() || sizes.contains(name))
        return {};
    // Raster reads nothing of a file over its limit, so it is measured without a size for its size alone.
    if (const std::optional<OversizedPicture> file = OversizedPicture::ofFile(bytes->second.size()))
        return file->notDrawn();
    if (!Raster::isPicture(Raster::format(bytes->second)))
        return {};
    return QCoreApplication::translate("UndrawnPicture",
                                       "This layer's picture can't be read, so it is not shown or exported. The file "
                                       "keeps it unchanged.");
}

} // namespace vorla
