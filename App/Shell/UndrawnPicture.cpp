/*
 * Finds the pictures of a bundle that are not drawn and words the reason, for one asset or for the
 * whole bundle. Both ways ask OversizedPicture first and isUnreadable() after it. They rest on the
 * measured sizes: an asset with an entry there is not reported as unreadable, so the sizes must
 * belong to the same bundle.
 */
#include "App/Shell/UndrawnPicture.h"

#include "App/Shell/OversizedPicture.h"
#include "Platform/Raster.h"

#include <QCoreApplication>
#include <QStringList>

namespace vorla {

QString UndrawnPicture::reasonOf(const IconBundle &bundle, const AssetName &name, const ArtworkSizes &sizes) {
    if (const std::optional<OversizedPicture> oversized = OversizedPicture::ofAsset(bundle, name, sizes))
        return oversized->notDrawn();
    // A measured asset that is too large has already returned above, so one with a size needs no
    // reason here.
    const auto bytes = bundle.assets.find(name);
    if (bytes == bundle.assets.end() || sizes.contains(name))
        return {};
    // Raster reads nothing of a file over its limit, so it is measured without a size for its size alone.
    if (const std::optional<OversizedPicture> file = OversizedPicture::ofFile(bytes->second.size()))
        return file->notDrawn();
    if (!isUnreadable(bytes->second, name, sizes))
        return {};
    return QCoreApplication::translate("UndrawnPicture",
                                       "This layer's picture can't be read, so it is not shown or exported. The file "
                                       "keeps it unchanged.");
}

QString UndrawnPicture::notice(const IconBundle &bundle, const ArtworkSizes &sizes) {
    QStringList told;
    if (const QString tooLarge = OversizedPicture::notice(bundle, sizes); !tooLarge.isEmpty())
        told.append(tooLarge);
    QStringList unreadable;
    for (const auto &[name, bytes] : bundle.assets)
        if (isUnreadable(bytes, name, sizes))
            unreadable.append(QCoreApplication::translate("UndrawnPicture", "“%1”").arg(name.rawValue));
    if (!unreadable.isEmpty())
        told.append(QCoreApplication::translate("UndrawnPicture", "Not shown or exported, can't be read: %1. The file "
                                                                  "keeps its pictures unchanged.")
                        .arg(unreadable.join(QStringLiteral(", "))));
    // With only one of the two notices the join adds no space, and with neither the result is
    // empty.
    return told.join(u' ');
}

bool UndrawnPicture::isUnreadable(const QByteArray &bytes, const AssetName &name, const ArtworkSizes &sizes) {
    // The cheap tests come first, so the bytes are looked at only for an asset without a size and
    // within the file limit.
    return !sizes.contains(name) && !OversizedPicture::ofFile(bytes.size()) && Raster::isPicture(Raster::format(bytes));
}

} // namespace vorla
