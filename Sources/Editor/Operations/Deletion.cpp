/*
 * Builds one batch that removes the listed groups, layers and references, then the assets that no
 * remaining layer shows. Groups are collected in a pass of their own, so that a layer can be
 * recognised as part of a deleted group wherever the two stand in the list. The document is only
 * read, so its indices stay valid while the steps are gathered.
 */
#include "Editor/Operations/Deletion.h"

#include "Editor/SpecializableEditing.h"

#include <QSet>

#include <set>
#include <vector>

namespace vorla {

namespace {

// Searches the list itself instead of using a set, so the steps come out in the order the elements
// were listed.
template <typename ID> void appendOnce(QList<ID> &list, const ID &id) {
    if (!list.contains(id))
        list.append(id);
}

void insertAssetNames(std::set<AssetName> &names, const IconLayer &layer) {
    if (layer.imageName) {
        for (const AssetName &name : allValues(*layer.imageName))
            names.insert(name);
    }
}

} // namespace

std::optional<EditorCommand> deleteCommand(const EditorDocument &document, const QList<ElementID> &elements) {
    QSet<GroupID> deletedGroups;
    QList<LayerID> deletedLayers;
    QList<ReferenceID> deletedReferences;
    for (const ElementID &element : elements) {
        if (const GroupID *group = element.groupID()) {
            if (document.contains(element))
                deletedGroups.insert(*group);
        }
    }
    // A layer inside a deleted group goes with its group; an element listed twice is removed once.
    for (const ElementID &element : elements) {
        if (const LayerID *layer = element.layerID()) {
            // A layer the document does not hold has no containing group and is ignored.
            const std::optional<GroupID> group = document.groupContaining(*layer);
            if (group && !deletedGroups.contains(*group))
                appendOnce(deletedLayers, *layer);
        } else if (const ReferenceID *reference = element.referenceID()) {
            if (document.canEditReferences() && document.contains(element))
                appendOnce(deletedReferences, *reference);
        }
    }

    std::vector<EditorCommand> commands;
    // None of these layers lies in a deleted group, so no step names a layer that another step has
    // already taken away.
    for (const LayerID &layer : deletedLayers)
        commands.push_back(EditorCommand::removeLayer(layer));
    // Walks the document's groups because a QSet has no defined order; the steps thus come out in
    // document order.
    for (const GroupID &group : document.groupIDs()) {
        if (deletedGroups.contains(group))
            commands.push_back(EditorCommand::removeGroup(group));
    }
    for (const ReferenceID &reference : deletedReferences)
        commands.push_back(EditorCommand::removeReference(reference));
    if (commands.empty())
        return std::nullopt;

    // Assets only the removed layers used go with them; assets no layer used are left alone.
    std::set<AssetName> inUse;
    std::set<AssetName> candidates;
    const QList<IconGroup> &groups = document.bundle().document.groups;
    for (qsizetype groupIndex = 0; groupIndex < groups.size(); ++groupIndex) {
        const bool groupDeleted = deletedGroups.contains(document.groupIDs().value(groupIndex));
        // value() gives an empty default for an index out of range, and the reference keeps the
        // returned copy alive for the loop body.
        const QList<LayerID> &layers = document.layerIDs().value(groupIndex);
        for (qsizetype layerIndex = 0; layerIndex < groups[groupIndex].layers.size(); ++layerIndex) {
            const bool removed = groupDeleted || deletedLayers.contains(layers.value(layerIndex));
            insertAssetNames(removed ? candidates : inUse, groups[groupIndex].layers[layerIndex]);
        }
    }
    for (const AssetName &name : candidates) {
        // A name can be in both sets: if two layers show "A.png" and one is deleted, it is a
        // candidate but still in use, and stays. A name without stored data needs no step.
        if (!inUse.contains(name) && document.bundle().assets.contains(name))
            commands.push_back(EditorCommand::setAsset(name, std::nullopt));
    }
    return EditorCommand::batch(std::move(commands));
}

std::optional<EditorCommand> deleteCommand(const EditorDocument &document, const ElementID &element) {
    return deleteCommand(document, QList<ElementID>{element});
}

} // namespace vorla
