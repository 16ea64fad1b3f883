#include "App/Shell/OversizedPicture.h"

#include "Platform/Raster.h"

#include <QCoreApplication>

#include <cmath>

namespace vorla {
namespace {

bool isTooLarge(Raster::Format format, QSizeF size) {
    return Raster::isPicture(format) &&
           !Raster::fits(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))));
}

// The limits in the words both messages end with.
QString limits() {
    return QCoreApplication::translate("OversizedPicture",
                                       "a picture can have up to %1 million pixels and %2 on a side")
        .arg(Raster::maximumPixelCount / 1'000'000)
        .arg(Raster::maximumSide);
}

QString pixelText(QSize size) {
    return QCoreApplication::translate("OversizedPicture", "%1 × %2 pixels").arg(size.width()).arg(size.height());
}

} // namespace

std::optional<OversizedPicture> OversizedPicture::of(const QByteArray &bytes) {
    const Raster::Format format = Raster::format(bytes);
    if (!Raster::isPicture(format))
        return std::nullopt;
    const std::optional<QSizeF> size = Raster::naturalSize(bytes);
    if (!size || !isTooLarge(format, *size))
        return std::nullopt;
    return OversizedPicture{size->toSize()};
}

QString OversizedPicture::refusal() const {
    return QCoreApplication::translate("OversizedPicture", "This image is too large to use: it has %1, and %2.")
        .arg(pixelText(pixels), limits());
}

QString OversizedPicture::notice(const IconBundle &bundle, const ArtworkSizes &sizes) {
    QStringList named;
    for (const auto &[name, bytes] : bundle.assets) {
        const auto size = sizes.constFind(name);
        if (size != sizes.cend() && isTooLarge(Raster::format(bytes), *size))
            named.append(QCoreApplication::translate("OversizedPicture", "“%1” (%2)")
                             .arg(name.rawValue, pixelText(size->toSize())));
    }
    if (named.isEmpty())
        return {};
    return QCoreApplication::translate("OversizedPicture", "Not shown or exported, too large to draw: %1. The file "
                                                           "keeps its pictures unchanged; %2.")
        .arg(named.join(QStringLiteral(", ")), limits());
}

} // namespace vorla
