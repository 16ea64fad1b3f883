/*
 * Turns a proposed drop position in the layer list into a move command and the place where the
 * rows will land. LayerDrop::resolve sorts the dragged elements by kind, moves the gap below a
 * group's last layer out to the top level, and hands over to droppingGroups or droppingLayers.
 * These build the command through the document's move functions, and dropOf pairs it with the
 * final parent and index. The document is only read; applying the command is left to the caller.
 */
#include "App/Sidebar/LayerDrop.h"

#include "Editor/EditorDocument.h"
#include "Editor/Operations/Arrangement.h"

namespace vorla {

namespace {

std::optional<LayerDrop> dropOf(const std::optional<EditorCommand> &command, std::optional<ElementID> parent,
                                qsizetype childIndex) {
    if (!command)
        return std::nullopt;
    return LayerDrop{*command, std::move(parent), childIndex};
}

std::optional<LayerDrop> droppingGroups(const EditorDocument &document, const QList<GroupID> &groups,
                                        const std::optional<ElementID> &parent, qsizetype childIndex) {
    if (!parent) {
        // A drop onto the top level itself, index -1, names no gap between groups and is refused.
        if (childIndex < 0)
            return std::nullopt;
        return dropOf(moveGroupsCommand(document, groups, childIndex), std::nullopt, childIndex);
    }
    const GroupID *group = parent->groupID();
    if (!group)
        return std::nullopt;
    const qsizetype index = document.groupIDs().indexOf(*group);
    if (index < 0)
        return std::nullopt;
    // Onto a group row or among its layers: before that group.
    return dropOf(moveGroupsCommand(document, groups, index), std::nullopt, index);
}

std::optional<LayerDrop> droppingLayers(const EditorDocument &document, const QList<LayerID> &layers,
                                        const std::optional<ElementID> &parent, qsizetype childIndex,
                                        bool lowerHalf) {
    if (!parent) {
        if (childIndex < 0)
            return std::nullopt;
        return dropOf(moveLayersCommand(document, layers, LayerDestination::newGroup(childIndex)), std::nullopt,
                      childIndex);
    }
    if (const GroupID *group = parent->groupID()) {
        // Onto the group's row (-1) means its first place, index 0.
        const qsizetype index = childIndex < 0 ? 0 : childIndex;
        return dropOf(moveLayersCommand(document, layers, LayerDestination::group(*group, index)), *group, index);
    }
    if (const LayerID *layer = parent->layerID()) {
        const std::optional<GroupID> group = document.groupContaining(*layer);
        if (!group)
            return std::nullopt;
        const qsizetype at = document.layerIDs(*group).indexOf(*layer);
        if (at < 0)
            return std::nullopt;
        // For a layer at index 2, the upper half gives 2, before it, and the lower half gives 3,
        // after it.
        const qsizetype index = lowerHalf ? at + 1 : at;
        return dropOf(moveLayersCommand(document, layers, LayerDestination::group(*group, index)), *group, index);
    }
    return std::nullopt;
}

} // namespace

std::optional<LayerDrop> LayerDrop::resolve(const EditorDocument &document, const QList<ElementID> &dragged,
                                            std::optional<ElementID> parent, qsizetype childIndex, bool lowerHalf,
                                            bool isResolved) {
    QList<GroupID> groups;
    QList<LayerID> layers;
    for (const ElementID &element : dragged) {
        if (const GroupID *group = element.groupID())
            groups.append(*group);
        else if (const LayerID *layer = element.layerID())
            layers.append(*layer);
    }
    // One group and two layers give counts of 1 and 2 against 3 dragged, so a mixed drag is
    // refused; a reference fits neither list and refuses it too. An empty drag would match both
    // counts, hence its own test.
    const bool allGroups = groups.size() == dragged.size(), allLayers = layers.size() == dragged.size();
    if (dragged.isEmpty() || (!allGroups && !allLayers))
        return std::nullopt;

    // The gap below an expanded group's last layer reads as "just after that group".
    if (!isResolved && parent && parent->groupID() && childIndex >= 1 &&
        childIndex == document.layerIDs(*parent->groupID()).size()) {
        // For a group at 1 with three layers, index 3 in it becomes index 2 at the top level. A
        // resolved position skips this, or a drop on the lower half of the last layer would leave
        // the group when accepted.
        childIndex = document.groupIDs().indexOf(*parent->groupID()) + 1;
        parent.reset();
    }
    if (allGroups)
        return droppingGroups(document, groups, parent, childIndex);
    return droppingLayers(document, layers, parent, childIndex, lowerHalf);
}

} // namespace vorla
