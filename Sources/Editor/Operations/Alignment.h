#pragma once

#include "Editor/Align.h"
#include "Editor/EditorDocument.h"

namespace vorla {

class CanvasLayout;

// Lines the elements' frames in the layout up on the line of their union (of the canvas, for one element),
// or spaces three or more evenly; with the pixel grid, lines and left or top edges land on half points.
// None when nothing moves by more than 1e-4 or any element that would move cannot be moved.
std::optional<EditorCommand> alignCommand(const EditorDocument &document, const QList<ElementID> &elements, Align align,
                                          const CanvasLayout &layout, bool onPixelGrid);
std::optional<EditorCommand> distributeCommand(const EditorDocument &document, const QList<ElementID> &elements,
                                               Distribute distribute, const CanvasLayout &layout, bool onPixelGrid);

} // namespace vorla
