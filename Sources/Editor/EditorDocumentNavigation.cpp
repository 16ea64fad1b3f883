/*
 * Steps through the element tree and builds a view with chosen elements soloed. Movement runs on
 * lists in front-to-back order: sibling wraps around at the ends, firstChild goes from a group to
 * its front layer and parent goes back up. Soloing changes a copy through one batch of visibility
 * commands, so this document keeps its own hidden values.
 */
#include "Editor/EditorDocument.h"
#include "Editor/EditorError.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace vorla {

std::optional<ElementID> EditorDocument::sibling(const std::optional<ElementID> &element, bool towardFront) const {
    // Groups step among groups; anything else steps through every layer, group by group.
    QList<ElementID> candidates;
    if (element && element->groupID()) {
        for (const GroupID &group : groupIDs())
            candidates.append(group);
    } else {
        for (const QList<LayerID> &layers : layerIDs()) {
            for (const LayerID &layer : layers)
                candidates.append(layer);
        }
    }
    if (candidates.isEmpty())
        return std::nullopt;
    const qsizetype position = element ? candidates.indexOf(*element) : -1;
    // No element, or one that is not among the candidates, such as a reference, starts at an end:
    // the back when stepping toward the front, otherwise the front.
    if (position < 0)
        return towardFront ? candidates.back() : candidates.front();
    const qsizetype count = candidates.size();
    // Adding count keeps the left side from going negative, where % would give a negative index:
    // with 3 candidates, position 0 toward the front gives (0 + 3 - 1) % 3 = 2.
    return candidates[towardFront ? (position + count - 1) % count : (position + 1) % count];
}

std::optional<ElementID> EditorDocument::firstChild(const ElementID &element) const {
    const GroupID *group = element.groupID();
    if (!group)
        return std::nullopt;
    const QList<LayerID> layers = layerIDs(*group);
    return layers.isEmpty() ? std::nullopt : std::optional<ElementID>(layers.front());
}

std::optional<ElementID> EditorDocument::parent(const ElementID &element) const {
    const LayerID *layer = element.layerID();
    if (!layer)
        return std::nullopt;
    const std::optional<GroupID> group = groupContaining(*layer);
    return group ? std::optional<ElementID>(*group) : std::nullopt;
}

EditorDocument EditorDocument::soloed(const QList<ElementID> &elements) const {
    QSet<GroupID> soloedGroups;
    QSet<LayerID> soloedLayers;
    for (const ElementID &element : elements) {
        if (!contains(element))
            continue;
        if (const GroupID *group = element.groupID())
            soloedGroups.insert(*group);
        else if (const LayerID *layer = element.layerID())
            soloedLayers.insert(*layer);
    }
    // With nothing to solo, the loop below would hide all groups, so the document is returned as
    // it is.
    if (soloedGroups.isEmpty() && soloedLayers.isEmpty())
        return *this;

    // Plain values throughout, so the solo view shows the same elements in every appearance.
    const auto plain = [](bool hidden) { return Specializable<bool>::plain(hidden); };
    std::vector<EditorCommand> commands;
    for (qsizetype index = 0; index < groupIDs().size(); ++index) {
        const GroupID &group = groupIDs()[index];
        const QList<LayerID> &layers = layerIDs()[index];
        const bool groupSoloed = soloedGroups.contains(group);
        const bool hasSoloedLayer =
            std::ranges::any_of(layers, [&](const LayerID &layer) { return soloedLayers.contains(layer); });
        // A group stays visible for its own sake or for a soloed layer inside it. Soloing one
        // layer of group B shows B and hides the other groups.
        commands.push_back(EditorCommand::setHidden(group, plain(!groupSoloed && !hasSoloedLayer)));
        // A soloed group leaves the hidden values of its layers alone, even if one of them is
        // soloed too; a hidden group needs no work on its layers.
        if (groupSoloed || !hasSoloedLayer)
            continue;
        for (const LayerID &layer : layers)
            commands.push_back(EditorCommand::setHidden(layer, plain(!soloedLayers.contains(layer))));
    }
    EditorDocument copy = *this;
    try {
        copy.apply(EditorCommand::batch(std::move(commands)));
    } catch (const EditorError &) {
        return *this;
    }
    return copy;
}

EditorDocument EditorDocument::soloed(const ElementID &element) const {
    return soloed(QList<ElementID>{element});
}

} // namespace vorla
