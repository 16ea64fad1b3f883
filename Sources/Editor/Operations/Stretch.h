#pragma once

#include "Editor/EditorDocument.h"

#include <QPointF>
#include <QRectF>

namespace vorla {

// Stretching: a shape gets a new size and keeps its stroke and blur widths; stretchable SVG artwork is
// redrawn at the new size.
bool canStretch(const EditorDocument &document, const LayerID &layer, const Appearance &appearance);
// Resizes the layer's artwork so that its drawing fills the rectangle (canvas points); `anchor`, in unit
// coordinates of the rectangle, places a drawing that comes out of another size. None for a rectangle
// narrower or lower than 1 point or not finite, artwork that cannot stretch, or nothing that changes.
std::optional<EditorCommand> stretchCommand(const EditorDocument &document, const LayerID &layer,
                                            const QRectF &rectangle, QPointF anchor, const Appearance &appearance);

} // namespace vorla
