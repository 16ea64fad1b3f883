#include "Rendering/ScaledPictures.h"

#include "Editor/ArtworkSizes.h"
#include "Editor/CanvasLayout.h"
#include "Editor/EditorDocument.h"
#include "IconFormat/IconCanvas.h"
#include "Rendering/RenderingError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

// The render's pixels per canvas point times the frame's extent per point of the artwork, on the larger axis.
double drawnScale(const QRectF &frame, QSizeF artwork, qint64 pixels) {
    const double perPoint = double(pixels) / IconCanvas::side;
    return perPoint * std::max(std::abs(frame.width()) / artwork.width(), std::abs(frame.height()) / artwork.height());
}

// The part of a frame's artwork, in its own units, that lies within `visible` (a part of the frame, in canvas
// points). A frame running backwards draws the artwork mirrored: its far edge holds the artwork's start.
QRectF artworkPart(const QRectF &frame, QSizeF artwork, const QRectF &visible) {
    const double x = artwork.width() / frame.width(), y = artwork.height() / frame.height();
    return QRectF(QPointF((visible.left() - frame.x()) * x, (visible.top() - frame.y()) * y),
                  QPointF((visible.right() - frame.x()) * x, (visible.bottom() - frame.y()) * y))
        .normalized();
}

// What the renders show of one picture: the union of its parts shown, in its pixels, and the most render pixels any
// of them draws per picture pixel.
struct Shown {
    QRectF part;
    double scale = 0;
};

// The filtering of a drawing reads this many of the copy's pixels beyond what it shows.
constexpr double filterMargin = 2;

// A picture drawn much smaller than it is gets halved, averaging pixel pairs, before it is drawn: a copy cut and
// sized in whole blocks of this many pixels halves as its original does (an odd side would stretch by half a pixel at
// each halving), down to a 64th.
constexpr int halvingBlock = 64;

int roundedUp(int value, int block) {
    return (value + block - 1) / block * block;
}

// The rectangle grown to whole blocks counted from the picture's start, within the picture.
QRect inWholeBlocks(const QRect &rect, const QRect &picture) {
    const int left = rect.left() / halvingBlock * halvingBlock, top = rect.top() / halvingBlock * halvingBlock;
    const QPoint end(roundedUp(rect.x() + rect.width(), halvingBlock),
                     roundedUp(rect.y() + rect.height(), halvingBlock));
    return QRect(QPoint(left, top), QPoint(end.x() - 1, end.y() - 1)) & picture;
}

QJsonArray numbers(std::initializer_list<double> values) {
    QJsonArray array;
    for (const double value : values)
        array.append(value);
    return array;
}

// Whole numbers of at least `least`, at most the drawing surface's side.
std::optional<QList<int>> wholeNumbers(const QJsonValue &value, qsizetype count, int least) {
    const QJsonArray array = value.toArray();
    if (array.size() != count)
        return std::nullopt;
    QList<int> result;
    for (const QJsonValue &number : array) {
        const double read = number.toDouble(-1);
        if (!(read >= least && read <= Raster::maximumSide) || read != std::floor(read))
            return std::nullopt;
        result.append(int(read));
    }
    return result;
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
    // Laid out as the renderer tool and the canvas lay it out.
    const EditorDocument document(bundle);
    const ArtworkSizes sizes = artworkSizes(document.bundle());
    const QRectF canvas(0, 0, IconCanvas::side, IconCanvas::side);
    std::map<AssetName, Shown> shown;
    for (auto it = largest.cbegin(); it != largest.cend(); ++it) {
        const CanvasLayout layout(document, sizes, it.key());
        for (const CanvasLayout::Item &item : layout.items()) {
            const auto size = item.asset ? sizes.constFind(*item.asset) : sizes.cend();
            if (size == sizes.cend() || size->isEmpty() || item.frame.width() == 0 || item.frame.height() == 0 ||
                !isPicture(document.bundle().assets.at(*item.asset)))
                continue;
            const QRectF visible = item.frame.normalized() & canvas;
            if (visible.isEmpty())
                continue;
            Shown &picture = shown[*item.asset];
            picture.part |= artworkPart(item.frame, *size, visible);
            picture.scale = std::max(picture.scale, drawnScale(item.frame, *size, it.value()));
        }
    }
    std::map<AssetName, Need> needs;
    for (const auto &[name, picture] : shown) {
        const QSizeF size = sizes.value(name);
        const QRect whole(QPoint(0, 0), size.toSize());
        const double scale = std::min(picture.scale, 1.0);
        const double margin = filterMargin / scale;
        const QRect crop =
            inWholeBlocks(picture.part.adjusted(-margin, -margin, margin, margin).toAlignedRect(), whole);
        if (crop.isEmpty())
            continue;
        const int side = int(std::ceil(scale * std::max(crop.width(), crop.height())));
        QSize pixels = crop.size().scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        if (pixels != crop.size())
            pixels = QSize(roundedUp(pixels.width(), halvingBlock), roundedUp(pixels.height(), halvingBlock))
                         .boundedTo(crop.size());
        if (qint64(pixels.width()) * pixels.height() < qint64(whole.width()) * whole.height())
            needs.emplace(name, Need{size, crop, pixels});
    }
    return needs;
}

QByteArray ScaledPictures::copy(const QImage &decoded, const Need &need, qsizetype byteLimit) {
    const QSize whole = need.layoutSize.toSize();
    if (decoded.isNull() || whole.isEmpty() || need.pixels.isEmpty())
        return {};
    // A side halved n times holds the original's pixels divided by 2^n, its last pixel only part of one when the
    // count was odd: the crop is placed by that, not stretched over the halved pixels.
    const auto halvedBy = [](int original, int halved) {
        return std::ldexp(1.0, -int(std::lround(std::log2(double(original) / halved))));
    };
    const double x = halvedBy(whole.width(), decoded.width()), y = halvedBy(whole.height(), decoded.height());
    const QRectF part(need.crop.x() * x, need.crop.y() * y, need.crop.width() * x, need.crop.height() * y);
    const QRect cut = part.toAlignedRect() & decoded.rect();
    if (cut.isEmpty())
        return {};
    // Cut before it is shrunk, so that only the part shown is ever scaled; the whole pixels around the part are
    // shrunk with it at the part's scale and left out after.
    const double toCopyX = need.pixels.width() / part.width(), toCopyY = need.pixels.height() / part.height();
    const QPoint start(int(std::lround((part.x() - cut.x()) * toCopyX)),
                       int(std::lround((part.y() - cut.y()) * toCopyY)));
    const QSize scaled = QSize(int(std::lround(cut.width() * toCopyX)), int(std::lround(cut.height() * toCopyY)))
                             .expandedTo(QSize(start.x(), start.y()) + need.pixels);
    QImage image = decoded.copy(cut);
    if (scaled != image.size())
        image = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.size() != need.pixels)
        image = image.copy(QRect(start, need.pixels));
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // The copy lives for one export: writing it fast matters more than its size.
    writer.setCompression(1);
    if (!writer.write(image) || png.size() > byteLimit)
        return {};
    return png;
}

QStringList ScaledPictures::toolEnvironment(const std::map<AssetName, Need> &copied, const QString &folder) {
    if (copied.empty())
        return {};
    QJsonObject pictures;
    for (const auto &[name, need] : copied) {
        pictures.insert(
            name.rawValue,
            QJsonObject{
                {QStringLiteral("layout-size"), numbers({need.layoutSize.width(), need.layoutSize.height()})},
                {QStringLiteral("crop"), numbers({double(need.crop.x()), double(need.crop.y()),
                                                  double(need.crop.width()), double(need.crop.height())})},
                {QStringLiteral("pixels"), numbers({double(need.pixels.width()), double(need.pixels.height())})}});
    }
    const QString path = QDir(folder).filePath(QStringLiteral("PictureLayouts.json"));
    QFile file(path);
    const QByteArray text = QJsonDocument(pictures).toJson(QJsonDocument::Compact);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(text) != text.size() || !file.flush())
        throw RenderingError::fileSystem(file.errorString());
    return {QString::fromLatin1(layoutsVariable) + QLatin1Char('=') + path};
}

std::map<AssetName, ScaledPictures::Need> ScaledPictures::layouts(const QByteArray &file) {
    std::map<AssetName, Need> read;
    const QJsonObject pictures = QJsonDocument::fromJson(file).object();
    for (auto it = pictures.begin(); it != pictures.end(); ++it) {
        const QJsonObject picture = it.value().toObject();
        const auto layoutSize = wholeNumbers(picture.value(QStringLiteral("layout-size")), 2, 1);
        const auto crop = wholeNumbers(picture.value(QStringLiteral("crop")), 4, 0);
        const auto pixels = wholeNumbers(picture.value(QStringLiteral("pixels")), 2, 1);
        if (!layoutSize || !crop || !pixels)
            continue;
        const QRect whole(0, 0, layoutSize->at(0), layoutSize->at(1));
        const QRect part(crop->at(0), crop->at(1), crop->at(2), crop->at(3));
        const QSize copy(pixels->at(0), pixels->at(1));
        if (part.isEmpty() || !whole.contains(part) || copy.width() > part.width() || copy.height() > part.height())
            continue;
        read.emplace(AssetName(it.key()), Need{QSizeF(whole.size()), part, copy});
    }
    return read;
}

} // namespace vorla
