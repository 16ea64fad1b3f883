/*
 * Moves and scales groups, layers and references by turning a CanvasTransform into commands that
 * carry new positions or frames. transformCommand reads an element's position for one appearance,
 * maps its centre through the transform, converts the result back to the element's own terms and
 * rounds it. Anything unusable on the way gives no command. canTransform relies on that: it builds
 * a command with a default transform and keeps only whether there was one.
 */
#include "Editor/EditorDocument.h"
#include "Editor/GeometryRounding.h"
#include "Editor/SpecializableEditing.h"

#include <cmath>

namespace vorla {

namespace {

constexpr double canvasCentre = 512;

// Stands for a position that is not set: scale 1, no translation.
const Position identityPosition{1, {0, 0}};

// A position key among the unknown members means the position is not available in decoded form.
// Reporting the identity instead would misstate where the element sits, so callers give no
// position at all.
bool keepsRawPosition(const JSONValue::Object &unknown) {
    return unknown.contains(QStringLiteral("position")) || unknown.contains(QStringLiteral("position-specializations"));
}

// NaN fails the first comparison, so zero, negative, infinite and NaN scales are all refused.
bool isUsableScale(double scale) {
    return scale > 0 && std::isfinite(scale);
}

} // namespace

std::optional<Position> EditorDocument::position(const std::optional<Specializable<Position>> &property,
                                                 const JSONValue::Object &unknown, const Appearance &appearance) {
    if (keepsRawPosition(unknown))
        return std::nullopt;
    if (!property)
        return identityPosition;
    return property->value(appearance).value_or(identityPosition);
}

// Stricter than position(): a property without a plain value gives none, where position() would
// pick the value for one appearance.
std::optional<Position> EditorDocument::editablePosition(const std::optional<Specializable<Position>> &property,
                                                         const JSONValue::Object &unknown) {
    if (keepsRawPosition(unknown))
        return std::nullopt;
    if (!property)
        return identityPosition;
    if (const Position *plain = property->plainValue())
        return *plain;
    return std::nullopt;
}

std::optional<EditorCommand> EditorDocument::transformCommand(const ElementID &element,
                                                              const CanvasTransform &transform,
                                                              const Appearance &appearance) const {
    const double s = transform.scale;
    if (!isUsableScale(s))
        return std::nullopt;
    if (const GroupID *id = element.groupID()) {
        std::optional<IconGroup> group = this->group(*id);
        if (!group)
            return std::nullopt;
        const std::optional<Position> p = position(group->position, group->unknown, appearance);
        if (!p)
            return std::nullopt;
        // A group's translation is the offset of its centre from the canvas centre. With x = 100
        // the centre is at 612; a transform that takes it to 712 gives a new translation of 200.
        const QPointF centre =
            transform.apply(QPointF(canvasCentre + p->translation.x, canvasCentre + p->translation.y));
        const std::optional<Position> moved =
            roundedPosition(s * p->scale, centre.x() - canvasCentre, centre.y() - canvasCentre);
        if (!moved)
            return std::nullopt;
        group->position = setting(group->position, *moved, appearance, identityPosition);
        return EditorCommand::setGroupProperties(*id, *group);
    }
    if (const LayerID *id = element.layerID()) {
        const std::optional<LayerIndex> at = index(*id);
        if (!at)
            return std::nullopt;
        const IconGroup &group = m_bundle.document.groups[at->group];
        IconLayer layer = group.layers[at->layer];
        const std::optional<Position> gp = position(group.position, group.unknown, appearance);
        const std::optional<Position> lp = position(layer.position, layer.unknown, appearance);
        // The group's scale divides the layer's translation below, so zero has to be ruled out
        // first.
        if (!gp || !lp || gp->scale == 0)
            return std::nullopt;
        // A layer's translation is measured inside its group and grows with the group's scale.
        // Group translation 100, group scale 2 and layer translation 50 put the centre at 512 +
        // 100 + 2 * 50 = 712.
        const QPointF centre =
            transform.apply(QPointF(canvasCentre + gp->translation.x + gp->scale * lp->translation.x,
                                    canvasCentre + gp->translation.y + gp->scale * lp->translation.y));
        // Undoes the group's placement: a centre at 712 gives (712 - 512 - 100) / 2 = 50 again.
        // The layer's scale takes only the factor s, because the group's scale still applies on
        // top of it.
        const std::optional<Position> moved =
            roundedPosition(s * lp->scale, (centre.x() - canvasCentre - gp->translation.x) / gp->scale,
                            (centre.y() - canvasCentre - gp->translation.y) / gp->scale);
        if (!moved)
            return std::nullopt;
        layer.position = setting(layer.position, *moved, appearance, identityPosition);
        return EditorCommand::setLayer(*id, layer);
    }
    // Neither a group nor a layer, so the element holds a reference identity and the pointer is
    // not null.
    const ReferenceID &id = *element.referenceID();
    std::optional<Reference> reference = this->reference(id);
    if (!canEditReferences() || !reference || reference->isLocked)
        return std::nullopt;
    // Normalizing turns a negative width or height into a positive one over the same area.
    const QRectF frame = transform.apply(reference->frame).normalized();
    reference->frame = QRectF(roundedTranslation(frame.x()), roundedTranslation(frame.y()),
                              roundedTranslation(frame.width()), roundedTranslation(frame.height()));
    // Checked after rounding, on the values that would be stored; overflow in the transform ends
    // here.
    if (!std::isfinite(reference->frame.x()) || !std::isfinite(reference->frame.y()) ||
        !std::isfinite(reference->frame.width()) || !std::isfinite(reference->frame.height()))
        return std::nullopt;
    return EditorCommand::setReference(id, *reference);
}

std::optional<EditorCommand> EditorDocument::transformCommand(const QList<ElementID> &elements,
                                                              const CanvasTransform &transform,
                                                              const Appearance &appearance) const {
    // A single element gets its bare command rather than a batch of one.
    if (elements.size() == 1)
        return transformCommand(elements.front(), transform, appearance);
    if (elements.isEmpty())
        return std::nullopt;
    std::vector<EditorCommand> commands;
    commands.reserve(elements.size());
    for (const ElementID &element : elements) {
        // One element that cannot be transformed cancels the whole change, so a selection never
        // moves in part. Every command is computed from the unchanged document, not from the
        // result of the ones before it.
        std::optional<EditorCommand> command = transformCommand(element, transform, appearance);
        if (!command)
            return std::nullopt;
        commands.push_back(std::move(*command));
    }
    return EditorCommand::batch(std::move(commands));
}

bool EditorDocument::canTransform(const ElementID &element, const Appearance &appearance) const {
    return transformCommand(element, CanvasTransform(), appearance).has_value();
}

bool EditorDocument::canTransform(const QList<ElementID> &elements, const Appearance &appearance) const {
    // all_of is true for an empty list, so emptiness is tested separately.
    return !elements.isEmpty() &&
           std::ranges::all_of(elements, [&](const ElementID &element) { return canTransform(element, appearance); });
}

} // namespace vorla
