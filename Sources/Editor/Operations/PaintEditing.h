#pragma once

#include "Editor/EditorDocument.h"

#include <functional>

namespace vorla {

// The shape's own paints, or for a shape without any the paints its layer's light fill gives it.
std::optional<ParametricShape::Paints> paints(const EditorDocument &document, const LayerID &layer);
// The layer fill without the value every appearance shares (the default and light entries), dark and
// tinted keeping what that default showed them; entries carrying unknown keys are always kept.
std::optional<Specializable<Fill>> withoutSharedValue(const std::optional<Specializable<Fill>> &fill);
// Gives the layer's shape these paints; a shape without paints of its own also stops taking the shared
// value of its layer fill. Always a batch: the asset step when the shape changes, then the layer step when
// the layer changes.
std::optional<EditorCommand> setPaintsCommand(const EditorDocument &document, const ParametricShape::Paints &paints,
                                              const LayerID &layer);
// One batch over the listed shape layers, `change` making new paints from each layer's paints and shape, each
// step built on the document as the steps before it left it.
std::optional<EditorCommand> setPaintsCommand(
    const EditorDocument &document, const QList<LayerID> &layers,
    const std::function<ParametricShape::Paints(const ParametricShape::Paints &, const ParametricShape &)> &change);

} // namespace vorla
