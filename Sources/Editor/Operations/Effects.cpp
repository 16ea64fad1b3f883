/*
 * Edits the layer blur of shape layers and adds glows, which are blurred copies of a shape in new
 * layers behind the originals. Blur changes and glows go one layer at a time through a
 * ScratchBatch, so each layer is read with the earlier steps applied. Spread and intensity instead
 * pass an edit function to setShapesCommand, after the layers without a blur have been filtered
 * out. Layers that have no shape are skipped throughout.
 */
#include "Editor/Operations/Effects.h"

#include "Editor/AssetNameIndex.h"
#include "Editor/Operations/Insertion.h"
#include "Editor/Operations/PaintEditing.h"
#include "Editor/Operations/ScratchBatch.h"
#include "Editor/Operations/ShapeEditing.h"

#include <cmath>

namespace vorla {

namespace {

std::optional<IconColor> firstColor(const std::optional<Fill> &fill) {
    // The test for an empty list must come before front(), which is undefined on one. A fill with
    // several colours, such as a gradient, gives its first.
    if (!fill || fill->kind() == Fill::Kind::noFill || fill->colors().isEmpty())
        return std::nullopt;
    return fill->colors().front();
}

struct Glow {
    EditorCommand command;
    LayerID layer;
};

// A blurred copy of the layer's shape in its glow colour, as a new layer directly behind it.
std::optional<Glow> glowCommand(const EditorDocument &document, const LayerID &id) {
    const std::optional<ParametricShape> shape = document.shape(id);
    const std::optional<IconColor> color = glowColor(document, id);
    const std::optional<ParametricShape::Paints> shown = paints(document, id);
    const std::optional<IconLayer> layer = document.layer(id);
    const std::optional<EditorDocument::LayerIndex> index = document.index(id);
    // The glow's asset name is derived from the layer's image name, so a layer whose image differs
    // by appearance gets no glow.
    const AssetName *image = layer && layer->imageName ? layer->imageName->plainValue() : nullptr;
    if (!shape || !color || !shown || !image || !index)
        return std::nullopt;

    ParametricShape glow = *shape;
    // Fill and stroke are painted only where the layer shows them, so the glow keeps the outline
    // of the original: a shape with just a stroke glows as a stroke. Both take the one glow
    // colour.
    glow.paints = ParametricShape::Paints{shown->fill ? std::optional(Fill::solid(*color)) : std::nullopt,
                                          shown->stroke ? std::optional(Fill::solid(*color)) : std::nullopt,
                                          shown->strokePosition};
    // Blur and intensity are the fixed glow values, while a spread set on the original is carried
    // over.
    glow.effects =
        ParametricShape::Effects{glowBlur, glowIntensity, shape->effects ? shape->effects->spread : std::nullopt};

    // For example, "Star.svg" has the base "Star", so its glow asks for "Star Glow" with the
    // extension svg.
    const AssetName asset = uniqueAssetName(
        document, AssetNameIndex::split(image->rawValue).base + QStringLiteral(" Glow"), QStringLiteral("svg"));
    // Starts as a copy of the layer, so that its position and other settings match, and then
    // replaces what must differ.
    IconLayer glowLayer = *layer;
    glowLayer.name = document.displayName(id) + QStringLiteral(" Glow");
    glowLayer.imageName = Specializable<AssetName>::plain(asset);
    glowLayer.glass = Specializable<bool>::plain(false);
    // The copy paints in its own colour; a shape that took its colour from the layer fill would otherwise be
    // tinted by that fill's shared value.
    if (!shape->paints)
        glowLayer.fill = withoutSharedValue(layer->fill);

    const LayerID glowID = LayerID::fresh();
    // Index 0 is the front of a group, so one more than the layer's index is directly behind it.
    // The asset is set first so that the new layer has an image to show.
    return Glow{EditorCommand::batch({EditorCommand::setAsset(asset, glow.svg()),
                                      EditorCommand::insertLayer(glowID, glowLayer, document.groupIDs()[index->group],
                                                                 index->layer + 1)}),
                glowID};
}

// The listed layers whose shape has a layer blur: spread and intensity mean nothing without one.
QList<LayerID> blurredShapeLayers(const EditorDocument &document, const QList<LayerID> &layers) {
    QList<LayerID> blurred;
    for (const LayerID &id : layers) {
        if (const std::optional<ParametricShape> shape = document.shape(id); shape && shape->layerBlur())
            blurred.append(id);
    }
    return blurred;
}

} // namespace

std::optional<EditorCommand> setLayerBlurCommand(const EditorDocument &document, const QList<LayerID> &layers,
                                                 std::optional<double> blur) {
    // No value is let through, since it means removing the blur.
    if (blur && !std::isfinite(*blur))
        return std::nullopt;
    ScratchBatch batch(document);
    for (const LayerID &id : layers) {
        const std::optional<ParametricShape> current = batch.document().shape(id);
        if (!current)
            continue;
        ParametricShape blurred = *current;
        blurred.setLayerBlur(blur);
        batch.add(setShapeCommand(batch.document(), blurred, id));
        // A new blur shows only when the layer is drawn flat.
        if (blur && !current->layerBlur()) {
            // setLayer writes the whole layer, so it is read again after the shape step; a copy
            // taken earlier could put back what that step changed. A layer that was already
            // blurred does not get here, so changing its blur from 4 to 8 leaves its glass setting
            // alone.
            std::optional<IconLayer> layer = batch.document().layer(id);
            const Specializable<bool> flat = Specializable<bool>::plain(false);
            if (layer && layer->glass != flat) {
                layer->glass = flat;
                batch.add(EditorCommand::setLayer(id, *layer));
            }
        }
    }
    return std::move(batch).batchOrNone();
}

std::optional<EditorCommand> setBlurSpreadCommand(const EditorDocument &document, const QList<LayerID> &layers,
                                                  double spread) {
    if (!std::isfinite(spread))
        return std::nullopt;
    return setShapesCommand(document, blurredShapeLayers(document, layers), [spread](ParametricShape shape) {
        // Values below zero are raised to it, so -3 is passed on as 0.
        shape.setBlurSpread(spread > 0 ? spread : 0);
        return shape;
    });
}

std::optional<EditorCommand> setBlurIntensityCommand(const EditorDocument &document, const QList<LayerID> &layers,
                                                     double intensity) {
    if (!std::isfinite(intensity))
        return std::nullopt;
    return setShapesCommand(document, blurredShapeLayers(document, layers), [intensity](ParametricShape shape) {
        // Passed on as given; only the check for a finite number is made here.
        shape.setBlurIntensity(intensity);
        return shape;
    });
}

std::optional<IconColor> glowColor(const EditorDocument &document, const LayerID &id) {
    const std::optional<ParametricShape::Paints> shown = paints(document, id);
    if (!shown)
        return std::nullopt;
    // A fill of kind noFill counts as having no colour, so a shape with only an outline glows in
    // its stroke's colour.
    if (const std::optional<IconColor> fill = firstColor(shown->fill))
        return fill;
    return firstColor(shown->stroke);
}

std::optional<NewGlows> addGlowCommand(const EditorDocument &document, const QList<LayerID> &layers) {
    ScratchBatch batch(document);
    QList<LayerID> glows;
    for (const LayerID &id : layers) {
        // Built from the scratch document, where the assets and layers of earlier glows already
        // exist. Two layers whose images share a base name therefore get different glow assets,
        // and the insertion index allows for glows added before.
        if (std::optional<Glow> glow = glowCommand(batch.document(), id); glow && batch.add(glow->command))
            glows.append(glow->layer);
    }
    if (batch.isEmpty())
        return std::nullopt;
    return NewGlows{std::move(batch).batch(), glows};
}

} // namespace vorla
