#pragma once

#include "Editor/CanvasTransform.h"
#include "Editor/EditorDocument.h"

namespace vorla {

// The position for the appearance: none when the owner keeps its position as unreadable JSON; the
// identity (scale 1 at (0, 0)) when unset or without a value for the appearance.
std::optional<Position> position(const std::optional<Specializable<Position>> &property,
                                 const JSONValue::Object &unknown, const Appearance &appearance);
// As position(), but also none for a per-appearance position: the one that may be rewritten plainly.
std::optional<Position> editablePosition(const std::optional<Specializable<Position>> &property,
                                         const JSONValue::Object &unknown);
// Writes the transformed placement of a group, layer or reference for the appearance only. None for a
// scale that is not finite and greater than 0, an element that is missing, unreadably placed, in a group
// of scale 0, a locked reference or any reference of a read-only sidecar, and a placement that would not
// be finite. For several elements, none unless every one can be transformed; one element's command alone.
// Geometry written is rounded as GeometryRounding.h says.
std::optional<EditorCommand> transformCommand(const EditorDocument &document, const ElementID &element,
                                              const CanvasTransform &transform, const Appearance &appearance);
std::optional<EditorCommand> transformCommand(const EditorDocument &document, const QList<ElementID> &elements,
                                              const CanvasTransform &transform, const Appearance &appearance);
bool canTransform(const EditorDocument &document, const ElementID &element, const Appearance &appearance);
bool canTransform(const EditorDocument &document, const QList<ElementID> &elements, const Appearance &appearance);

} // namespace vorla
