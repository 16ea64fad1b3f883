#pragma once

#include "App/Canvas/ArtworkRaster.h"
#include "Editor/ElementID.h"
#include "IconFormat/Fill.h"
#include "Shapes/ParametricShape.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>

#include <optional>

class QPainter;

namespace vorla {

class Path;

// The live look of a shape layer whose points or widths are dragged, standing in for the layer's raster: the
// shape's fill and stroke paints, each an image of the canvas square made once, shown through masks that
// follow the edited outline at every step. Only the masks change during a gesture.
//
// All in canvas points, y down. An inside or outside stroke is drawn at double width and cut to the inner or
// outer side of the outline.
class PointPreview {
public:
    // The paints are chosen as the layer's artwork shows them: a fill set on the layer stands in for the shape's
    // own colours (no fill and the no-fill case count as none); a shape without paints of its own takes the
    // layer's fill, white without one. With an outline colour the preview is a hairline of that colour.
    PointPreview(const ParametricShape &shape, const std::optional<Fill> &layerFill, const QRectF &frame,
                 const std::optional<QColor> &outline, const LayerID &layer,
                 const std::optional<ArtworkRaster::Key> &startKey);

    LayerID layer;
    // The key of the layer's raster when the preview was made; none when there was none.
    std::optional<ArtworkRaster::Key> startKey;
    // Width, ends and profile of the stroke mask; width editing replaces its profile at each step.
    ParametricShape::Stroke stroke;

    // Shapes the masks for an edited outline. `strokeScale` turns the stroke's width into canvas points;
    // `outlineWidth` is one view point in canvas points.
    void follow(const Path &path, double strokeScale, double outlineWidth);
    // Paints the preview with the painter's transform (canvas points).
    void paint(QPainter &painter) const;

    // The paint image of a fill: 256 × 256 pixels for the canvas square; a gradient runs across the frame (and
    // extends beyond it); white without a fill or for the no-fill case.
    static QImage previewFill(const std::optional<Fill> &fill, const QRectF &frame);
    // The canvas points per shape unit at which the layer's artwork draws the shape's stroke: the frame's width
    // over the width of the shape's drawing, 1 when that is not positive.
    static double strokeScale(const ParametricShape &shape, const QRectF &frame);

private:
    std::optional<QColor> m_outline;
    bool m_closed = true;
    QImage m_fill;
    QImage m_stroke;
    ParametricShape::StrokePosition m_position = ParametricShape::StrokePosition::center;
    QPainterPath m_path;
    // The stroke's outline along the path.
    QPainterPath m_band;
    double m_strokeWidth = 0;
    double m_outlineWidth = 1;
};

} // namespace vorla
