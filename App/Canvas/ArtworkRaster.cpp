/*
 * Draws one layer's artwork into a premultiplied bitmap and samples its alpha into a small packed
 * grid for hit tests. key() gathers what decides the pixels, make() draws the bitmap from that
 * key, and covers() reads the grid that make() filled. Inside make() the artwork goes down first
 * and the fill is then composited through its coverage. A parametric shape with a positive layer
 * blur is drawn by drawBlurred(); other artwork is rendered by artworkImage().
 */
#include "App/Canvas/ArtworkRaster.h"

#include "App/Canvas/GaussianBlur.h"
#include "App/Canvas/RasterSize.h"
#include "Editor/FillPainter.h"
#include "Platform/ImageBands.h"
#include "Platform/PictureDecoder.h"
#include "Platform/Raster.h"
#include "Platform/SafeRaster.h"
#include "SVG/PlainColor.h"
#include "Shapes/ParametricShape.h"
#include "Shapes/ShapeArtwork.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vorla {
namespace {

QByteArray readable(const QByteArray &bytes, bool plainColorsAreDisplayP3) {
    return plainColorsAreDisplayP3 ? svgReadingPlainColorsAsDisplayP3(bytes) : bytes;
}

// A picture comes from the editor's one decoder, which the previews' copies share: never a decode of its own.
QImage artworkImage(const QByteArray &bytes, QSize pixels) {
    if (Raster::isPicture(Raster::format(bytes)))
        return PictureDecoder::application().stretched(bytes, pixels);
    return SafeRaster::image(bytes, pixels);
}

// Rounds points up to whole cells, at least 1 and at most the pixel count: 99.2 points give 100
// cells over 200 pixels but 64 over 64. The minimum is taken before the conversion to int, so a
// huge size cannot overflow it, and a size that is not finite counts as 1.
int gridSide(double points, int pixels) {
    if (!std::isfinite(points))
        points = 1;
    return std::max(1, int(std::ceil(std::min(points, double(pixels)))));
}

} // namespace

bool ArtworkRaster::Key::drawsSameArtwork(const Key &other) const {
    // The sizes are compared first because two arrays can start at the same address and still
    // differ in length.
    const bool sameData =
        data.size() == other.data.size() && (data.constData() == other.data.constData() || data == other.data);
    return asset == other.asset && sameData && fill == other.fill &&
           plainColorsAreDisplayP3 == other.plainColorsAreDisplayP3;
}

bool operator==(const ArtworkRaster::Key &a, const ArtworkRaster::Key &b) {
    return a.pixelWidth == b.pixelWidth && a.pixelHeight == b.pixelHeight && a.drawsSameArtwork(b);
}

size_t qHash(const ArtworkRaster::Key &key, size_t seed) noexcept {
    // Hashes the same fields that operator== compares, so equal keys get equal hashes. A field
    // added to one must be added to the other.
    seed = qHashMulti(seed, key.asset, key.data, key.fill.has_value());
    if (key.fill)
        seed = qHash(*key.fill, seed);
    return qHashMulti(seed, key.plainColorsAreDisplayP3, key.pixelWidth, key.pixelHeight);
}

std::optional<ArtworkRaster::Key> ArtworkRaster::key(const CanvasLayout::Item &item,
                                                     const std::map<AssetName, QByteArray> &assets,
                                                     bool plainColorsAreDisplayP3, double pixelsPerPoint) {
    if (!item.asset)
        return std::nullopt;
    const auto bytes = assets.find(*item.asset);
    if (bytes == assets.end())
        return std::nullopt;
    const QSizeF size = item.frame.normalized().size();
    if (!RasterSize::isDrawable(size))
        return std::nullopt;
    const QSize pixels = RasterSize::pixels(size, pixelsPerPoint);
    return Key{*item.asset, bytes->second, item.fill, plainColorsAreDisplayP3, pixels.width(), pixels.height()};
}

std::optional<ArtworkRaster> ArtworkRaster::make(const Key &key, QSizeF canvasSize) {
    const QSize pixels(key.pixelWidth, key.pixelHeight);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // The image is null when its size is invalid or its memory cannot be allocated, and a painter
    // cannot draw on it.
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is copied and scaled below, since copying a
        // QImage that is still being painted on makes a deep copy.
        QPainter painter(&image);
        // Our own shape is known to be drawable: drawn with its stroke outlined, or from its blur source.
        const auto shape = ParametricShape::fromSvg(key.data);
        // A missing blur and a blur of 0 both take the plain path.
        if (shape && shape->layerBlur().value_or(0) > 0) {
            drawBlurred(*shape, key.plainColorsAreDisplayP3, painter, pixels);
        } else {
            const QByteArray drawn = shape ? ShapeArtwork::drawn(*shape) : key.data;
            const QImage artwork = artworkImage(readable(drawn, key.plainColorsAreDisplayP3), pixels);
            if (artwork.isNull())
                return std::nullopt;
            painter.drawImage(QPoint(0, 0), artwork);
        }
        if (key.fill) {
            // SourceIn replaces the colour and keeps the coverage: an opaque fill over a pixel of
            // alpha 128 leaves the fill's colour at alpha 128, and transparent pixels stay
            // transparent. The artwork must therefore already be in the image.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            draw(*key.fill, QRectF(QPointF(0, 0), QSizeF(pixels)), painter);
        }
    }

    ArtworkRaster raster;
    raster.image = image;
    raster.alphaWidth = gridSide(canvasSize.width(), pixels.width());
    raster.alphaHeight = gridSide(canvasSize.height(), pixels.height());
    const QImage grid = ImageBands::converted(
        image.scaled(raster.alphaWidth, raster.alphaHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation),
        QImage::Format_Alpha8);
    raster.alpha.reserve(qsizetype(raster.alphaWidth) * raster.alphaHeight);
    // Rows are copied one at a time because QImage pads its scan lines to four bytes while the
    // grid is packed: a row of 5 cells may occupy 8 bytes, of which 5 are taken.
    for (int row = 0; row < raster.alphaHeight; ++row)
        raster.alpha.append(reinterpret_cast<const char *>(grid.constScanLine(row)), raster.alphaWidth);
    return raster;
}

void ArtworkRaster::draw(const Fill &fill, const QRectF &rect, QPainter &painter) {
    FillPainter::paint(painter, fill, rect);
}

void ArtworkRaster::drawBlurred(const ParametricShape &shape, bool plainColorsAreDisplayP3, QPainter &painter,
                                QSize pixels) {
    const auto source = shape.blurSource();
    const auto blur = shape.layerBlur();
    if (!source || !blur)
        return;
    const QImage unblurred = SafeRaster::image(readable(*source, plainColorsAreDisplayP3), pixels);
    // The negated comparison below also rejects NaN, so the division that follows has a positive
    // divisor.
    const double drawnWidth = shape.drawnSize().width();
    if (unblurred.isNull() || !(drawnWidth > 0))
        return;
    // The capped blur is halved to give sigma in the shape's units, then scaled to pixels. A blur
    // of 10, if below the cap, on a shape drawn 100 wide into 400 pixels gives 4 × 5 = 20.
    const double sigma =
        (pixels.width() / drawnWidth) * (std::min(*blur, ParametricShape::Effects::maximumDrawnBlur) * 0.5);
    const QImage blurred = GaussianBlur::blurred(unblurred, sigma);
    // Copies land on the same spot and build up the alpha: two copies of a pixel at half alpha
    // give three quarters.
    for (int copy = 0; copy < shape.blurCopies(); ++copy)
        painter.drawImage(QPoint(0, 0), blurred);
}

bool ArtworkRaster::covers(QPointF unitPoint) const {
    const double column = std::trunc(unitPoint.x() * alphaWidth);
    const double row = std::trunc(unitPoint.y() * alphaHeight);
    // Tested as doubles and negated, so NaN and values too large for an integer are refused before
    // the conversion. With 10 columns, x = -0.05 truncates from -0.5 to column 0, while x = 1
    // gives 10 and lies outside.
    if (!(column >= 0 && column < alphaWidth && row >= 0 && row < alphaHeight))
        return false;
    return alpha.at(qsizetype(row) * alphaWidth + qsizetype(column)) != 0;
}

} // namespace vorla
