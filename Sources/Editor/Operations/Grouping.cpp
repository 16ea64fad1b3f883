/*
 * Moves the listed layers, and the layers of listed groups, into a new group placed in front of
 * the front-most group they come from. A gathering pass decides whether this is possible and what
 * moves; canGroup stops there, while groupCommand turns the result into steps. Their order
 * matters: the new group must exist before layers move into it, and a source group may be removed
 * only after its layers have left.
 */
#include "Editor/Operations/Grouping.h"

#include "Editor/Operations/Arrangement.h"
#include "Editor/Operations/Transform.h"
#include "Editor/Selection.h"

#include <QSet>

namespace vorla {

namespace {

// What grouping gathers: the layers in document order, the group of the first and every group they come from.
struct Gathering {
    QList<LayerID> layers;
    GroupID front;
    QList<GroupID> sources;
};

std::optional<Gathering> gathering(const EditorDocument &document, const QList<ElementID> &elements) {
    Gathering gathered;
    for (const ElementID &element : Selection(elements, document).frontToBack(document)) {
        if (const GroupID *group = element.groupID())
            gathered.layers.append(document.layerIDs(*group));
        else
            gathered.layers.append(*element.layerID());
    }
    if (gathered.layers.isEmpty())
        return std::nullopt;
    // The front-most layer's group decides where the new group goes and whose placement it takes
    // over.
    const std::optional<EditorDocument::LayerIndex> first = document.index(gathered.layers.front());
    if (!first)
        return std::nullopt;
    gathered.front = document.groupIDs()[first->group];

    const QSet<LayerID> collected(gathered.layers.begin(), gathered.layers.end());
    for (qsizetype g = 0; g < document.groupIDs().size(); ++g) {
        if (std::ranges::any_of(document.layerIDs()[g], [&](const LayerID &id) { return collected.contains(id); }))
            gathered.sources.append(document.groupIDs()[g]);
    }
    // Grouping all layers of a single group would only replace it with a copy. With 3 layers in
    // one group, gathering 2 goes on and gathering 3 gives none; all layers of two groups go on as
    // well.
    if (gathered.sources.size() <= 1 && gathered.layers.size() == document.layerIDs(gathered.front).size())
        return std::nullopt;

    // Layers from other groups are compensated for their group's placement, which needs plain positions.
    const auto editable = [](const auto &element) {
        return editablePosition(element.position, element.unknown).has_value();
    };
    const IconGroup front = *document.group(gathered.front);
    for (const GroupID &source : gathered.sources) {
        // The new group copies the front group's placement, so layers from that group need no
        // compensation and no check.
        if (source == gathered.front)
            continue;
        if (!editable(front) || !editable(*document.group(source)))
            return std::nullopt;
        for (const LayerID &id : document.layerIDs(source)) {
            if (collected.contains(id) && !editable(*document.layer(id)))
                return std::nullopt;
        }
    }
    return gathered;
}

} // namespace

std::optional<NewGroup> groupCommand(const EditorDocument &document, const QList<ElementID> &elements) {
    const std::optional<Gathering> gathered = gathering(document, elements);
    if (!gathered)
        return std::nullopt;
    const qsizetype frontIndex = document.groupIDs().indexOf(gathered->front);
    // Copies the front group for its placement and other settings. The name, layers and hidden
    // flag are cleared, so the new group is not hidden even if the front one was.
    IconGroup group = document.bundle().document.groups[frontIndex];
    group.name.reset();
    group.layers.clear();
    group.hidden.reset();
    const GroupID id = GroupID::fresh();

    std::vector<EditorCommand> steps{EditorCommand::insertGroup(id, group, {}, frontIndex)};
    const QSet<LayerID> collected(gathered->layers.begin(), gathered->layers.end());
    for (qsizetype j = 0; j < gathered->layers.size(); ++j) {
        const LayerID &layer = gathered->layers[j];
        // Read from the unchanged document, whose indices do not shift while the steps are
        // collected.
        const std::optional<EditorDocument::LayerIndex> at = document.index(layer);
        if (!at)
            return std::nullopt;
        const IconGroup &source = document.bundle().document.groups[at->group];
        // The index equals the number of layers already moved, which keeps document order: the
        // third layer goes to index 2.
        steps.push_back(EditorCommand::moveLayer(layer, id, j));
        // No step is added when keepingPlace gives none, as for layers that come from the front
        // group itself.
        if (std::optional<IconLayer> placed = keepingPlace(source.layers[at->layer], source, group))
            steps.push_back(EditorCommand::setLayer(layer, std::move(*placed)));
    }
    for (const GroupID &source : gathered->sources) {
        const QList<LayerID> layers = document.layerIDs(source);
        // A source that keeps at least one layer stays; one left without layers is removed.
        if (std::ranges::all_of(layers, [&](const LayerID &layer) { return collected.contains(layer); }))
            steps.push_back(EditorCommand::removeGroup(source));
    }
    return NewGroup{EditorCommand::batch(std::move(steps)), id};
}

// Runs the same checks as groupCommand without building steps, so the two agree on what can be
// grouped.
bool canGroup(const EditorDocument &document, const QList<ElementID> &elements) {
    return gathering(document, elements).has_value();
}

} // namespace vorla
