#pragma once

#include "App/Canvas/ArtworkRaster.h"
#include "Editor/CanvasLayout.h"
#include "Editor/ElementID.h"
#include "Editor/Selection.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>

namespace vorla {

// What lies under a canvas point: reference pictures by their frames, artwork by the alpha grid of its
// raster, with a tolerance of 5 view points so that thin artwork can be hit. A layer whose raster is not
// made yet is hit anywhere in its frame. Reads only the layout and the alpha grids.
class CanvasHitTest {
public:
    // The raster a layer shows, or none while it is being made.
    using Rasters = std::function<const ArtworkRaster *(const LayerID &)>;

    static constexpr double tolerance = 5;

    CanvasHitTest(const CanvasLayout &layout, Rasters rasters, double scale);

    // Whether the point lies in the rectangle, its minimum edges included and its maximum ones not.
    static bool contains(const QRectF &rect, QPointF point);

    // The front-most element at the point: a shown, unlocked reference, else a layer that covers the point,
    // else one whose artwork lies within the tolerance. Never a group.
    std::optional<ElementID> element(QPointF point) const;
    // Whether the item's artwork lies within the tolerance of the point.
    bool isNear(const CanvasLayout::Item &item, QPointF point) const;
    // Every layer covering the point, front first, then every other layer near it.
    QList<LayerID> layers(QPointF point) const;
    // The layer under the point after the one selected alone (wrapping round), else the first under it.
    std::optional<ElementID> layerBehind(const Selection &selection, QPointF point) const;

private:
    // A shown item whose frame holds the point and whose raster (if made) covers it.
    bool coversExactly(const CanvasLayout::Item &item, QPointF point) const;
    bool rasterCovers(const CanvasLayout::Item &item, QPointF point) const;

    const CanvasLayout &m_layout;
    Rasters m_rasters;
    double m_scale;
};

} // namespace vorla
