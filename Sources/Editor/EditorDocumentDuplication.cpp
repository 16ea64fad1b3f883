/*
 * Builds one batch command that duplicates the given elements and, for a non-zero offset, shifts
 * the copies. Steps are planned against a scratch document that takes them as they are found, so
 * indexes in a later step already count the earlier insertions. The document itself is left
 * unchanged; the caller gets the batch and the identities of the copies.
 */
#include "Editor/EditorDocument.h"

#include <algorithm>

namespace vorla {

namespace {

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
        // The group brings its layers by value, so one fresh identity is needed per layer.
        QList<LayerID> layerIDs;
        layerIDs.reserve(group->layers.size());
        for (qsizetype i = 0; i < group->layers.size(); ++i)
            layerIDs.append(LayerID::fresh());
        const GroupID fresh = GroupID::fresh();
        return Copy{EditorCommand::insertGroup(fresh, *group, layerIDs, document.groupIDs().indexOf(*id)), fresh};
    }
    if (const LayerID *id = element.layerID()) {
        const std::optional<EditorDocument::LayerIndex> at = document.index(*id);
        if (!at)
            return std::nullopt;
        const LayerID fresh = LayerID::fresh();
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

std::optional<EditorDocument::Copies> EditorDocument::duplicateCommand(const QList<ElementID> &elements, QPointF offset,
                                                                       const Appearance &appearance) const {
    EditorDocument scratch = *this;
    std::vector<EditorCommand> steps;
    QList<ElementID> copies;
    for (const ElementID &element : elements) {
        // With groups [A, B], A is copied to index 0, giving [A', A, B]; B is then found at index
        // 2 and the result is [A', A, B', B]. An element that is gone or refused is skipped
        // without stopping the rest.
        std::optional<Copy> copy = copyCommand(scratch, element);
        if (!copy || !scratch.tryApply(copy->step))
            continue;
        steps.push_back(std::move(copy->step));
        copies.append(copy->copy);
    }
    if (copies.isEmpty())
        return std::nullopt;
    // The move is planned on scratch because the copies exist there and not in this document.
    if (offset.x() != 0 || offset.y() != 0) {
        if (std::optional<EditorCommand> move =
                scratch.transformCommand(copies, CanvasTransform::move(offset), appearance))
            steps.push_back(std::move(*move));
    }
    return Copies{EditorCommand::batch(std::move(steps)), copies};
}

// One element that qualifies is enough, matching duplicateCommand, which skips those it cannot
// copy.
bool EditorDocument::canDuplicate(const QList<ElementID> &elements) const {
    return std::ranges::any_of(elements, [&](const ElementID &element) {
        return contains(element) && (element.isGroupOrLayer() || canEditReferences());
    });
}

} // namespace vorla
