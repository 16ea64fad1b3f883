/*
 * Builds the commands that give shape layers a new shape. The wanted shape is checked for finite
 * numbers, sanitized and compared with the one the layer shows; only a real difference is drawn to
 * SVG and turned into an asset command. The builder for many layers calls the single one for each
 * layer on the scratch batch's document, so each step starts from what the steps before it left.
 */
#include "Editor/Operations/ShapeEditing.h"

#include "Editor/GeometryRounding.h"
#include "Editor/Operations/OwnArtwork.h"
#include "Editor/Operations/ScratchBatch.h"

#include <cmath>

namespace vorla {

namespace {

// NaN anywhere makes a shape unequal to itself; infinities are looked for where an inspector field sizes it.
bool isFinite(const ParametricShape &shape) {
    const auto finiteOrNone = [](const std::optional<double> &value) { return !value || std::isfinite(*value); };
    const bool effectsFinite =
        !shape.effects || (finiteOrNone(shape.effects->layerBlur) && finiteOrNone(shape.effects->intensity) &&
                           finiteOrNone(shape.effects->spread));
    return shape == shape && std::isfinite(shape.size.width()) && std::isfinite(shape.size.height()) &&
           std::isfinite(shape.stroke.width) && effectsFinite;
}

} // namespace

std::optional<EditorCommand> setShapeCommand(const EditorDocument &document, const ParametricShape &shape,
                                             const LayerID &id) {
    if (!isFinite(shape))
        return std::nullopt;
    const ParametricShape sanitized = shape.sanitized();
    const std::optional<ParametricShape> current = document.shape(id);
    if (!current || sanitized == *current)
        return std::nullopt;
    // The artwork can be replaced only when one plain name holds for all appearances; a name set
    // per appearance gives null here and the edit is refused.
    const std::optional<IconLayer> original = document.layer(id);
    const AssetName *name = original && original->imageName ? original->imageName->plainValue() : nullptr;
    if (!name)
        return std::nullopt;
    IconLayer changed = *original;
    EditorCommand asset = ownArtworkCommand(document, sanitized.svg(), *name, changed);
    // ownArtworkCommand may alter the layer copy passed to it. An untouched copy needs no layer
    // command; otherwise the layer has to be written in the same batch, after the asset.
    if (changed == *original)
        return asset;
    return EditorCommand::batch({std::move(asset), EditorCommand::setLayer(id, changed)});
}

std::optional<EditorCommand> setShapesCommand(const EditorDocument &document, const QList<LayerID> &layers,
                                              const std::function<ParametricShape(const ParametricShape &)> &change) {
    ScratchBatch batch(document);
    for (const LayerID &id : layers) {
        // Read from the scratch document, not the original, so a layer listed twice has the second
        // change applied to the result of the first.
        if (const std::optional<ParametricShape> current = batch.document().shape(id))
            batch.add(setShapeCommand(batch.document(), change(*current), id));
    }
    return std::move(batch).batchOrNone();
}

} // namespace vorla
