#pragma once

#include "Editor/EditorDocument.h"
#include "Platform/Path.h"
#include "Shapes/PointPath.h"

namespace vorla {

// Point editing of a shape layer, in canvas points for the appearance.

// Whether the layer shows a shape and can be transformed in the appearance.
bool canEditPoints(const EditorDocument &document, const LayerID &layer, const Appearance &appearance);
// The shape's editable points, corner radii scaled with the drawing.
std::optional<PointPath> points(const EditorDocument &document, const LayerID &layer, const Appearance &appearance);
// The shape's outline, the centre line of its stroke.
std::optional<Path> strokeCenterLine(const EditorDocument &document, const LayerID &layer,
                                     const Appearance &appearance);
// Canvas points per shape unit.
std::optional<double> pointScale(const EditorDocument &document, const LayerID &layer, const Appearance &appearance);
// Makes the shape a pen path following the edited points, and moves the layer in every appearance so that
// the drawing stays where the points put it. None for a path below its minimum count or holding a number
// that is not finite, or when nothing changes.
std::optional<EditorCommand> pointsCommand(const EditorDocument &document, const LayerID &layer, const PointPath &path,
                                           const Appearance &appearance);

} // namespace vorla
