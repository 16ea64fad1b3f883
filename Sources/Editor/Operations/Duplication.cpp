/*
 * Builds a batch that inserts a copy of each element and then moves the copies together. Each copy
 * is worked out against the batch's scratch document, because a copy made earlier shifts the
 * indices of what lies behind it. A copy is reported only once the batch has accepted its step.
 */
#include "Editor/Operations/Duplication.h"

#include "Editor/Operations/ScratchBatch.h"
#include "Editor/Operations/Transform.h"
#include <algorithm>

namespace vorla {

namespace {

// Pairs a step with the identity it creates, which the caller needs for the list of copies and for
// the move.
struct Copy {
    EditorCommand step;
    ElementID copy;
};

// The step that inserts a copy of the element directly in front of it, with fresh identities.
std::optional<Copy> copyCommand(const EditorDocument &document, const ElementID &element) {
    if (const GroupID *id = element.groupID()) {
        const std::optional<IconGroup> group = document.group(*id);
        if (!group)
            return std::nullopt;
        QList<LayerID> layerIDs;
        layerIDs.reserve(group->layers.size());
        for (qsizetype i = 0; i < group->layers.size(); ++i)
            layerIDs.append(LayerID::fresh());
        const GroupID fresh = GroupID::fresh();
        // Inserting at the original's own index puts the copy in front: a group at index 2 gives
        // its place to the copy and moves to 3.
        return Copy{EditorCommand::insertGroup(fresh, *group, layerIDs, document.groupIDs().indexOf(*id)), fresh};
    }
    if (const LayerID *id = element.layerID()) {
        const std::optional<EditorDocument::LayerIndex> at = document.index(*id);
        if (!at)
            return std::nullopt;
        const LayerID fresh = LayerID::fresh();
        // The copied layer keeps its image name, so it shares the asset with the original and no
        // asset step is needed.
        return Copy{EditorCommand::insertLayer(fresh, document.bundle().document.groups[at->group].layers[at->layer],
                                               document.groupIDs()[at->group], at->layer),
                    fresh};
    }
    const ReferenceID &id = *element.referenceID();
    const std::optional<Reference> reference = document.reference(id);
    const std::optional<QByteArray> image = document.referenceImage(id);
    if (!document.canEditReferences() || !reference || !image)
        return std::nullopt;
    const ReferenceID fresh = ReferenceID::fresh();
    return Copy{EditorCommand::insertReference(fresh, *reference, *image, document.referenceIDs().indexOf(id)), fresh};
}

} // namespace

std::optional<Copies> duplicateCommand(const EditorDocument &document, const QList<ElementID> &elements, QPointF offset,
                                       const Appearance &appearance) {
    ScratchBatch batch(document);
    QList<ElementID> copies;
    // Nothing here removes repeats, so an element listed twice is copied twice.
    for (const ElementID &element : elements) {
        if (std::optional<Copy> copy = copyCommand(batch.document(), element); copy && batch.add(copy->step))
            copies.append(copy->copy);
    }
    if (copies.isEmpty())
        return std::nullopt;
    // The copies exist only in the scratch document, so the move is built from that one. The
    // result of add is not checked: if the move is refused, the copies stay where they were
    // inserted.
    if (offset.x() != 0 || offset.y() != 0)
        batch.add(transformCommand(batch.document(), copies, CanvasTransform::move(offset), appearance));
    return Copies{std::move(batch).batch(), copies};
}

bool canDuplicate(const EditorDocument &document, const QList<ElementID> &elements) {
    // One element that can be copied is enough, as duplicateCommand skips the others.
    return std::ranges::any_of(elements, [&](const ElementID &element) {
        return document.contains(element) && (element.isGroupOrLayer() || document.canEditReferences());
    });
}

} // namespace vorla
