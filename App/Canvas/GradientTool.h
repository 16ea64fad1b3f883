#pragma once

#include "Editor/CanvasLayout.h"
#include "Editor/EditorDocument.h"
#include "Editor/GradientEndFocus.h"
#include "IconFormat/Fill.h"

#include <QImage>
#include <QList>
#include <QPointF>

#include <optional>

namespace vorla {

// The parts of editing a linear gradient on the canvas that need no widget: which paint a layer edits, what a
// press takes, and the gradient image its preview shows.
class GradientTool {
public:
    // What a press on the gradient's marks takes.
    enum class Part { start, stop, line };

    // A layer's shape fill when it is a linear gradient, else its stroke paint when that is one, else the layer's
    // fill; the layer's fill too for a layer without a shape.
    static GradientTarget defaultTarget(const EditorDocument &document, const LayerID &layer);
    // The paint a target means: the layer's fill as laid out, or the shape's own fill or stroke paint.
    static std::optional<Fill> editedFill(const std::optional<EditorDocument> &document,
                                          const std::optional<CanvasLayout> &layout, const LayerID &layer,
                                          GradientTarget target);
    // The stop within 10 view points of the press first, then the start, then the line within 5; none elsewhere.
    static std::optional<Part> hit(QPointF view, QPointF start, QPointF stop);
    // From a point to the nearest point of the segment from a to b (to a when the segment has no length).
    static double distance(QPointF point, QPointF a, QPointF b);
    // The colours spread evenly along the orientation (unit points of the image, y down, the end colours
    // extended beyond the ends) where the mask is opaque. Colours that cannot be drawn are left out; a null
    // image for a null mask.
    static QImage preview(const QList<IconColor> &colors, const GradientOrientation &orientation, const QImage &mask);
};

} // namespace vorla
