#include "Rendering/ScaledPictures.h"

#include "Editor/ArtworkSizes.h"
#include "Editor/CanvasLayout.h"
#include "Editor/EditorDocument.h"
#include "IconFormat/IconCanvas.h"
#include "Platform/NumberText.h"
#include "Platform/PictureCost.h"
#include "Platform/Raster.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

// The render's pixels per canvas point times the frame's extent per point of the artwork, on the larger axis.
double drawnScale(const QRectF &frame, QSizeF artwork, qint64 pixels) {
    const double perPoint = double(pixels) / IconCanvas::side;
    return perPoint * std::max(std::abs(frame.width()) / artwork.width(), std::abs(frame.height()) / artwork.height());
}

} // namespace

std::map<AssetName, ScaledPictures::Need> ScaledPictures::needs(const IconBundle &bundle,
                                                                const QList<ExportRender> &renders) {
    const auto isPicture = [](const QByteArray &bytes) { return Raster::isPicture(Raster::format(bytes)); };
    // Most bundles hold artwork alone: they are spared the layout, which every preview render asks for.
    if (std::none_of(bundle.assets.begin(), bundle.assets.end(),
                     [&](const auto &asset) { return isPicture(asset.second); }))
        return {};
    // Every render of one appearance lays the icon out alike, so only the largest of them matters.
    QHash<Appearance, qint64> largest;
    for (const ExportRender &render : renders) {
        qint64 &pixels = largest[render.rendition.appearance()];
        pixels = std::max(pixels, render.pixels);
    }
    // Laid out as the renderer tool lays it out.
    const EditorDocument document(bundle);
    const ArtworkSizes sizes = artworkSizes(document.bundle());
    std::map<AssetName, double> scales;
    for (auto it = largest.cbegin(); it != largest.cend(); ++it) {
        const CanvasLayout layout(document, sizes, it.key());
        for (const CanvasLayout::Item &item : layout.items()) {
            const auto size = item.asset ? sizes.constFind(*item.asset) : sizes.cend();
            if (size == sizes.cend() || size->isEmpty() || item.frame.width() == 0 || item.frame.height() == 0)
                continue;
            double &scale = scales[*item.asset];
            scale = std::max(scale, drawnScale(item.frame, *size, it.value()));
        }
    }
    std::map<AssetName, Need> needs;
    for (const auto &[name, scale] : scales) {
        const QByteArray &bytes = document.bundle().assets.at(name);
        const QSizeF size = sizes.value(name);
        const double longest = std::max(size.width(), size.height());
        const double side = std::ceil(scale * longest);
        if (isPicture(bytes) && side < longest)
            needs.emplace(name, Need{size, std::max(1, int(side))});
    }
    return needs;
}

QByteArray ScaledPictures::copy(const QByteArray &picture, const Need &need) {
    QImage image = Raster::picture(picture, need.longestSide);
    if (image.isNull())
        return {};
    image.setText(QString::fromLatin1(layoutSizeKey), NumberText::shortest(need.layoutSize.width()) + QLatin1Char(' ') +
                                                          NumberText::shortest(need.layoutSize.height()));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // The copy lives for one export: writing it fast matters more than its size.
    writer.setCompression(1);
    if (!writer.write(image))
        return {};
    return png;
}

std::optional<QSizeF> ScaledPictures::statedSize(const QByteArray &bytes) {
    // The reader inflates all of a PNG's compressed text to find the statement: a picture refused for it states none.
    if (Raster::format(bytes) != Raster::Format::png || !PictureCost::isBoundedByPixels(bytes))
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setDecideFormatFromContent(false);
    const QStringList numbers = reader.text(QString::fromLatin1(layoutSizeKey)).split(QLatin1Char(' '));
    const QSize pixels = reader.size();
    if (numbers.size() != 2 || pixels.isEmpty())
        return std::nullopt;
    const std::optional<double> width = NumberText::parseDouble(numbers[0]);
    const std::optional<double> height = NumberText::parseDouble(numbers[1]);
    if (!width || !height || !(*width > 0 && *width <= Raster::maximumSide) ||
        !(*height > 0 && *height <= Raster::maximumSide))
        return std::nullopt;
    const double statedLong = std::max(*width, *height), statedShort = std::min(*width, *height);
    const double pixelsLong = std::max(pixels.width(), pixels.height());
    const double pixelsShort = std::min(pixels.width(), pixels.height());
    // The copy's shorter side was rounded once, to a whole pixel of at least one.
    const double scale = pixelsLong / statedLong;
    if (pixelsLong > statedLong || std::abs(statedShort * scale - pixelsShort) > 1)
        return std::nullopt;
    return QSizeF(*width, *height);
}

} // namespace vorla
