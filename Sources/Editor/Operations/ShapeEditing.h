#pragma once

#include "Editor/EditorDocument.h"

#include <functional>

namespace vorla {

// Content edits of shape layers. Builders give none when there is nothing to do; builders over many layers
// build each step on the document as the steps before it left it, and skip a layer whose step is refused.

// Makes the layer show the shape, sanitized, regenerating the asset (a copy of its own when shared). None
// when the layer shows no shape, the shape comes out as it is, or it holds a number that is not finite
// where it is sized (size, stroke width, effects) or a NaN anywhere.
std::optional<EditorCommand> setShapeCommand(const EditorDocument &document, const ParametricShape &shape,
                                             const LayerID &layer);
// One batch changing the shape of every listed shape layer in turn; layers that are no shape layers, do not
// change or are refused are left out.
std::optional<EditorCommand> setShapesCommand(const EditorDocument &document, const QList<LayerID> &layers,
                                              const std::function<ParametricShape(const ParametricShape &)> &change);

} // namespace vorla
