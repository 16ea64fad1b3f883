/*
 * Moves and scales groups, layers and references by a transform given in canvas coordinates. Each
 * element's stored placement is turned into a point or frame on the canvas, transformed there, and
 * turned back into the terms it is stored in; for a layer that means going through its group's
 * position both ways. Positions are read and written for one appearance. The list version and
 * canTransform are both built on the command for a single element, so they share its refusals.
 */
#include "Editor/Operations/Transform.h"
#include "IconFormat/IconCanvas.h"

#include "Editor/GeometryRounding.h"
#include "Editor/PropertyState.h"
#include "Editor/SpecializableEditing.h"

#include <cmath>

namespace vorla {

namespace {

const Position identityPosition{1, {0, 0}};

// Groups and layers keep their position under the same key.
bool keepsRawPosition(const JSONValue::Object &unknown) {
    // True when the position was kept as raw JSON because it could not be read. Such a position
    // must not pass for an unset one, or an edit would start from the identity and replace it.
    return PropertyState<Position>::isUnreadable(propertyFieldOf(&IconLayer::position).key, unknown);
}

bool isUsableScale(double scale) {
    return scale > 0 && std::isfinite(scale);
}

} // namespace

std::optional<Position> position(const std::optional<Specializable<Position>> &property,
                                 const JSONValue::Object &unknown, const Appearance &appearance) {
    if (keepsRawPosition(unknown))
        return std::nullopt;
    if (!property)
        return identityPosition;
    return property->value(appearance).value_or(identityPosition);
}

std::optional<Position> editablePosition(const std::optional<Specializable<Position>> &property,
                                         const JSONValue::Object &unknown) {
    if (keepsRawPosition(unknown))
        return std::nullopt;
    if (!property)
        return identityPosition;
    // Only a plain value qualifies: rewriting a per-appearance position plainly would drop the
    // values of the other appearances.
    if (const Position *plain = property->plainValue())
        return *plain;
    return std::nullopt;
}

std::optional<EditorCommand> transformCommand(const EditorDocument &document, const ElementID &element,
                                              const CanvasTransform &transform, const Appearance &appearance) {
    const double s = transform.scale;
    if (!isUsableScale(s))
        return std::nullopt;
    if (const GroupID *id = element.groupID()) {
        std::optional<IconGroup> group = document.group(*id);
        if (!group)
            return std::nullopt;
        const std::optional<Position> p = position(group->position, group->unknown, appearance);
        if (!p)
            return std::nullopt;
        // A group's translation is an offset from the canvas centre, so the centre is added before
        // the transform is applied and taken off again afterwards.
        const QPointF centre =
            transform.apply(QPointF(IconCanvas::centre + p->translation.x, IconCanvas::centre + p->translation.y));
        // The transform's scale multiplies the group's own: a group at 1.5 scaled by 2 ends at 3.
        // An unusable result gives none here.
        const std::optional<Position> moved =
            roundedPosition(s * p->scale, centre.x() - IconCanvas::centre, centre.y() - IconCanvas::centre);
        if (!moved)
            return std::nullopt;
        group->position = setting(group->position, *moved, appearance, identityPosition);
        return EditorCommand::setGroupProperties(*id, *group);
    }
    if (const LayerID *id = element.layerID()) {
        const std::optional<EditorDocument::LayerIndex> at = document.index(*id);
        if (!at)
            return std::nullopt;
        const IconGroup &group = document.bundle().document.groups[at->group];
        IconLayer layer = group.layers[at->layer];
        const std::optional<Position> gp = position(group.position, group.unknown, appearance);
        const std::optional<Position> lp = position(layer.position, layer.unknown, appearance);
        // A layer's translation is found by dividing by the group scale, which 0 would make
        // impossible.
        if (!gp || !lp || gp->scale == 0)
            return std::nullopt;
        // The layer's translation counts in group units. With a group translation of 10, a group
        // scale of 2 and a layer translation of 5, the layer's centre is 10 + 2 * 5 = 20 from the
        // canvas centre.
        const QPointF centre =
            transform.apply(QPointF(IconCanvas::centre + gp->translation.x + gp->scale * lp->translation.x,
                                    IconCanvas::centre + gp->translation.y + gp->scale * lp->translation.y));
        // The inverse of the step above: if the transform moves that centre from 20 to 26, the new
        // translation is (26 - 10) / 2 = 8. The group scale is not worked into the layer's scale,
        // as the group goes on applying it.
        const std::optional<Position> moved =
            roundedPosition(s * lp->scale, (centre.x() - IconCanvas::centre - gp->translation.x) / gp->scale,
                            (centre.y() - IconCanvas::centre - gp->translation.y) / gp->scale);
        if (!moved)
            return std::nullopt;
        layer.position = setting(layer.position, *moved, appearance, identityPosition);
        return EditorCommand::setLayer(*id, layer);
    }
    // What is neither a group nor a layer is taken to be a reference, which stores a frame on the
    // canvas and has no value per appearance.
    const ReferenceID &id = *element.referenceID();
    std::optional<Reference> reference = document.reference(id);
    if (!document.canEditReferences() || !reference || reference->isLocked)
        return std::nullopt;
    // Normalized so that the stored width and height are not negative.
    const QRectF frame = transform.apply(reference->frame).normalized();
    reference->frame = QRectF(roundedTranslation(frame.x()), roundedTranslation(frame.y()),
                              roundedTranslation(frame.width()), roundedTranslation(frame.height()));
    // Checked after rounding, on the very numbers that would be stored.
    if (!std::isfinite(reference->frame.x()) || !std::isfinite(reference->frame.y()) ||
        !std::isfinite(reference->frame.width()) || !std::isfinite(reference->frame.height()))
        return std::nullopt;
    return EditorCommand::setReference(id, *reference);
}

std::optional<EditorCommand> transformCommand(const EditorDocument &document, const QList<ElementID> &elements,
                                              const CanvasTransform &transform, const Appearance &appearance) {
    if (elements.size() == 1)
        return transformCommand(document, elements.front(), transform, appearance);
    if (elements.isEmpty())
        return std::nullopt;
    std::vector<EditorCommand> commands;
    commands.reserve(elements.size());
    for (const ElementID &element : elements) {
        // Every command is built from the same document and does not see the others. One refusal
        // drops the whole edit, so a selection is not moved in part.
        std::optional<EditorCommand> command = transformCommand(document, element, transform, appearance);
        if (!command)
            return std::nullopt;
        commands.push_back(std::move(*command));
    }
    return EditorCommand::batch(std::move(commands));
}

bool canTransform(const EditorDocument &document, const ElementID &element, const Appearance &appearance) {
    // Builds the command with a default transform and drops it, so the answer follows the same
    // checks as the edit. An actual transform can still be refused if its own scale is unusable or
    // its result is not finite.
    return transformCommand(document, element, CanvasTransform(), appearance).has_value();
}

bool canTransform(const EditorDocument &document, const QList<ElementID> &elements, const Appearance &appearance) {
    // all_of is true for an empty list, so emptiness has to be ruled out first.
    return !elements.isEmpty() && std::ranges::all_of(elements, [&](const ElementID &element) {
        return canTransform(document, element, appearance);
    });
}

} // namespace vorla
