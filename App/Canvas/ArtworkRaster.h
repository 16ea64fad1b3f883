#pragma once

#include "Editor/CanvasLayout.h"
#include "IconFormat/AssetName.h"
#include "IconFormat/Fill.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <map>
#include <optional>

class QPainter;

namespace vorla {

class ParametricShape;

// One layer's flat artwork: the asset drawn at the key's pixel size with the layer's fill painted over its
// coverage, a shape with a layer blur drawn blurred, and a coarse alpha grid of about one cell per canvas
// point that hit testing reads. Equal keys stand for identical bitmaps.
//
// Invariant: alpha holds exactly alphaWidth × alphaHeight bytes, row 0 at the top; both sizes are at least 1.
struct ArtworkRaster {
    struct Key {
        AssetName asset;
        QByteArray data;
        std::optional<Fill> fill;
        bool plainColorsAreDisplayP3 = false;
        int pixelWidth = 1;
        int pixelHeight = 1;

        // Bytes shared between two keys compare without being read.
        friend bool operator==(const Key &a, const Key &b);
        // Whether both keys draw the same artwork, whatever their pixel sizes: one's image is the other's resampled.
        bool drawsSameArtwork(const Key &other) const;
    };

    QImage image;
    QByteArray alpha;
    int alphaWidth = 1;
    int alphaHeight = 1;

    // None for an item without an asset, an asset without bytes, or a frame whose size is not finite and
    // positive. A frame running backwards counts by its extent.
    static std::optional<Key> key(const CanvasLayout::Item &item, const std::map<AssetName, QByteArray> &assets,
                                  bool plainColorsAreDisplayP3, double pixelsPerPoint);

    // Blocking, for worker threads: the artwork is drawn out of process. None when the bytes cannot be drawn or
    // the bitmap cannot be made. `canvasSize` (the frame's size in points) sets the alpha grid's size only.
    static std::optional<ArtworkRaster> make(const Key &key, QSizeF canvasSize);

    // Paints the fill over the rectangle with the painter's composition mode; nothing for no fill or when no
    // colour can be drawn. The canvas background is painted with it too.
    static void draw(const Fill &fill, const QRectF &rect, QPainter &painter);

    // Whether the artwork has coverage at a point in unit coordinates of the frame (top left (0, 0)). The cell
    // is found by truncating toward zero, so a point just left of the frame still tests the first column.
    bool covers(QPointF unitPoint) const;

private:
    static void drawBlurred(const ParametricShape &shape, bool plainColorsAreDisplayP3, QPainter &painter,
                            QSize pixels);
};

size_t qHash(const ArtworkRaster::Key &key, size_t seed = 0) noexcept;

} // namespace vorla
