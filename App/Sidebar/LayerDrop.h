#pragma once

#include "Editor/EditorCommand.h"
#include "Editor/ElementID.h"

#include <QList>

#include <optional>

namespace vorla {

class EditorDocument;

// Where dragged rows of the layer list really go, and the command that puts them there. Dragged rows are all
// groups or all layers; groups move among groups, layers into a group or out into a new group of their own.
struct LayerDrop {
    EditorCommand command;
    // None for the top level (group rows), else the receiving group.
    std::optional<ElementID> parent;
    // Among the parent's children: group rows at the top level, layer rows in a group.
    qsizetype childIndex = 0;

    // The drop of `dragged` at a proposed position: `parent` none for the top level or the element of the row
    // proposed, `childIndex` -1 for a drop onto that row itself, `lowerHalf` whether the pointer is in the lower
    // half of a layer row. An unresolved position in the gap below a group's last layer means "after the group".
    // None when the position refuses the drag or nothing would move.
    static std::optional<LayerDrop> resolve(const EditorDocument &document, const QList<ElementID> &dragged,
                                            std::optional<ElementID> parent, qsizetype childIndex, bool lowerHalf,
                                            bool isResolved);
};

} // namespace vorla
