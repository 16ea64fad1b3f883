/*
 * Decides whether a picture exceeds Raster's limits and puts the verdict into words. Raw bytes are
 * judged by their count first and then by the pixel size Raster reads from them, while a bundle's
 * asset is judged by the size already measured for it. A verdict holds either pixels or a byte
 * count; reason() chooses its wording by that, and the refusal and the layer's message are both
 * built around it.
 */
#include "App/Shell/OversizedPicture.h"

#include "Platform/Raster.h"
#include "Platform/TreeLimits.h"

#include <QCoreApplication>

#include <cmath>

namespace vorla {
namespace {

// A fractional side is rounded up before the test, so 100.2 counts as 101. Formats that are no
// picture are not limited here.
bool isTooLarge(Raster::Format format, QSizeF size) {
    return Raster::isPicture(format) &&
           !Raster::fits(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))));
}

// The limits in the words the pixel messages end with.
QString limits() {
    return QCoreApplication::translate("OversizedPicture",
                                       "a picture can have up to %1 million pixels and %2 on a side")
        .arg(Raster::maximumPixelCount / 1'000'000)
        .arg(Raster::maximumSide);
}

QString pixelText(QSize size) {
    return QCoreApplication::translate("OversizedPicture", "%1 × %2 pixels").arg(size.width()).arg(size.height());
}

// Rounded up to whole megabytes, so that a file just over the limit never reads as the limit itself.
QString fileSizeText(qint64 bytes) {
    // Adding one byte less than a megabyte before the whole-number division rounds up: 1,048,577
    // bytes become 2 megabytes, while exactly 1,048,576 stay 1.
    constexpr qint64 megabyte = qint64(1) << 20;
    return TreeLimits::sizeText((bytes + megabyte - 1) / megabyte * megabyte);
}

} // namespace

std::optional<OversizedPicture> OversizedPicture::ofFile(qint64 byteCount) {
    // A file of exactly the maximum still passes.
    if (byteCount <= Raster::maximumByteCount)
        return std::nullopt;
    return OversizedPicture{{}, byteCount};
}

std::optional<OversizedPicture> OversizedPicture::of(const QByteArray &bytes) {
    // Raster reads nothing of such bytes: their size is the whole reason, whatever they hold.
    if (const std::optional<OversizedPicture> file = ofFile(bytes.size()))
        return file;
    const Raster::Format format = Raster::format(bytes);
    if (!Raster::isPicture(format))
        return std::nullopt;
    const std::optional<QSizeF> size = Raster::naturalSize(bytes);
    if (!size || !isTooLarge(format, *size))
        return std::nullopt;
    return OversizedPicture{size->toSize()};
}

std::optional<OversizedPicture> OversizedPicture::ofAsset(const IconBundle &bundle, const AssetName &name,
                                                          const ArtworkSizes &sizes) {
    const auto bytes = bundle.assets.find(name);
    const auto size = sizes.constFind(name);
    // Both lookups must have succeeded before either iterator is read. An asset without a measured
    // size is therefore not reported.
    if (bytes == bundle.assets.end() || size == sizes.cend() || !isTooLarge(Raster::format(bytes->second), *size))
        return std::nullopt;
    return OversizedPicture{size->toSize()};
}

QString OversizedPicture::reason() const {
    // A byte count above zero marks a file refused by its size alone; its pixels are empty then
    // and must not be shown.
    if (fileBytes > 0)
        return QCoreApplication::translate("OversizedPicture", "its file is %1, and a picture's file can be up to %2")
            .arg(fileSizeText(fileBytes), TreeLimits::sizeText(Raster::maximumByteCount));
    return QCoreApplication::translate("OversizedPicture", "it has %1, and %2").arg(pixelText(pixels), limits());
}

QString OversizedPicture::refusal() const {
    return QCoreApplication::translate("OversizedPicture", "This image is too large to use: %1.").arg(reason());
}

QString OversizedPicture::notDrawn() const {
    return QCoreApplication::translate("OversizedPicture",
                                       "This layer's picture is too large to draw, so it is not shown or exported: "
                                       "%1. The file keeps it unchanged.")
        .arg(reason());
}

QString OversizedPicture::notice(const IconBundle &bundle, const ArtworkSizes &sizes) {
    QStringList named;
    for (const auto &[name, bytes] : bundle.assets) {
        // ofAsset() fills in pixels and no byte count, so pixelText() has a size to show for each
        // name.
        if (const std::optional<OversizedPicture> oversized = ofAsset(bundle, name, sizes))
            named.append(QCoreApplication::translate("OversizedPicture", "“%1” (%2)")
                             .arg(name.rawValue, pixelText(oversized->pixels)));
    }
    if (named.isEmpty())
        return {};
    return QCoreApplication::translate("OversizedPicture", "Not shown or exported, too large to draw: %1. The file "
                                                           "keeps its pictures unchanged; %2.")
        .arg(named.join(QStringLiteral(", ")), limits());
}

} // namespace vorla
