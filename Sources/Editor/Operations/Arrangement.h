#pragma once

#include "Editor/Arrangement.h"
#include "Editor/EditorDocument.h"
#include "Editor/LayerDestination.h"

namespace vorla {

// Restacks the selected groups among all groups and the selected layers within their own groups;
// references are ignored. None when nothing moves.
std::optional<EditorCommand> arrangeCommand(const EditorDocument &document, const QList<ElementID> &elements,
                                            Arrangement arrangement);
std::optional<EditorCommand> arrangeCommand(const EditorDocument &document, const ElementID &element,
                                            Arrangement arrangement);
// Moves a group before the group at index `before` (the group count: to the back). A single moveGroup.
std::optional<EditorCommand> moveGroupCommand(const EditorDocument &document, const GroupID &id, qsizetype before);
// Moves the groups, in document order and together, before the first unlisted group at or after `before`.
std::optional<EditorCommand> moveGroupsCommand(const EditorDocument &document, const QList<GroupID> &ids,
                                               qsizetype before);
// A single moveLayer within the layer's own group; a batch (with the position kept) otherwise.
std::optional<EditorCommand> moveLayerCommand(const EditorDocument &document, const LayerID &id,
                                              const LayerDestination &destination);
std::optional<EditorCommand> moveLayersCommand(const EditorDocument &document, const QList<LayerID> &ids,
                                               const LayerDestination &destination);
// The layer with a plain position that keeps its place and size on the canvas when it moves from one group
// to the other; none when the groups are placed alike or a position is per appearance, unreadable or
// cannot be compensated.
std::optional<IconLayer> keepingPlace(const IconLayer &layer, const IconGroup &from, const IconGroup &to);

} // namespace vorla
