/*
 * Plans blur and glow changes for layers that have a parametric shape, returning commands and
 * leaving the document unchanged. The spread and intensity setters narrow the layers to blurred
 * ones and hand a per-shape change to setShapesCommand. Setting a blur and adding glows instead
 * build their steps on a scratch copy, because a step can depend on the ones before it. Layers
 * that do not qualify are skipped.
 */
#include "Editor/EditorDocument.h"

#include "Editor/AssetNameIndex.h"

#include <cmath>

namespace vorla {

namespace {

// No fill, an explicit noFill and a fill without colours all give nothing; a fill with several
// colours gives its first.
std::optional<IconColor> firstColor(const std::optional<Fill> &fill) {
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
    const std::optional<IconColor> color = document.glowColor(id);
    const std::optional<ParametricShape::Paints> paints = document.paints(id);
    const std::optional<IconLayer> layer = document.layer(id);
    const std::optional<EditorDocument::LayerIndex> index = document.index(id);
    // The glow's name is derived from one image name, so a layer whose image varies by appearance
    // has no plain value and gets no glow.
    const AssetName *image = layer && layer->imageName ? layer->imageName->plainValue() : nullptr;
    if (!shape || !color || !paints || !image || !index)
        return std::nullopt;

    ParametricShape glow = *shape;
    // Fill and stroke are painted where the source has them, so an outline-only shape gets an
    // outline glow.
    glow.paints = ParametricShape::Paints{paints->fill ? std::optional(Fill::solid(*color)) : std::nullopt,
                                          paints->stroke ? std::optional(Fill::solid(*color)) : std::nullopt,
                                          paints->strokePosition};
    // Blur and intensity are the fixed glow values, while a spread set on the source shape carries
    // over.
    glow.effects = ParametricShape::Effects{EditorDocument::glowBlur, EditorDocument::glowIntensity,
                                            shape->effects ? shape->effects->spread : std::nullopt};

    // Looked up in the document passed in, which already holds the glows made earlier in the same
    // run, so two layers sharing one image get different asset names.
    const AssetName asset = document.uniqueAssetName(
        AssetNameIndex::split(image->rawValue).base + QStringLiteral(" Glow"), QStringLiteral("svg"));
    IconLayer glowLayer = *layer;
    glowLayer.name = document.displayName(id) + QStringLiteral(" Glow");
    glowLayer.imageName = Specializable<AssetName>::plain(asset);
    glowLayer.glass = Specializable<bool>::plain(false);
    // The copy paints in its own colour; a shape that took its colour from the layer fill would otherwise be
    // tinted by that fill's shared value.
    if (!shape->paints)
        glowLayer.fill = EditorDocument::withoutSharedValue(layer->fill);

    const LayerID glowID = LayerID::fresh();
    // The asset is set before the layer that names it. Layers run front to back, so a source at
    // index 2 gets its glow at 3, behind it.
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

std::optional<EditorCommand> EditorDocument::setLayerBlurCommand(const QList<LayerID> &layers,
                                                                 std::optional<double> blur) const {
    if (blur && !std::isfinite(*blur))
        return std::nullopt;
    EditorDocument scratch = *this;
    std::vector<EditorCommand> steps;
    // A step is recorded once scratch has accepted it, so the batch replays steps that have
    // already worked in this order.
    const auto keep = [&](std::optional<EditorCommand> step) {
        if (step && scratch.tryApply(*step))
            steps.push_back(std::move(*step));
    };
    for (const LayerID &id : layers) {
        const std::optional<ParametricShape> current = scratch.shape(id);
        if (!current)
            continue;
        ParametricShape blurred = *current;
        blurred.setLayerBlur(blur);
        keep(scratch.setShapeCommand(blurred, id));
        // A new blur shows only when the layer is drawn flat.
        if (blur && !current->layerBlur()) {
            // Read after the shape step, because setLayer takes the whole layer and an earlier
            // reading would carry old values back.
            std::optional<IconLayer> layer = scratch.layer(id);
            const Specializable<bool> flat = Specializable<bool>::plain(false);
            if (layer && layer->glass != flat) {
                layer->glass = flat;
                keep(EditorCommand::setLayer(id, *layer));
            }
        }
    }
    return EditorCommand::batchOrNone(std::move(steps));
}

std::optional<EditorCommand> EditorDocument::setBlurSpreadCommand(const QList<LayerID> &layers, double spread) const {
    // NaN fails the comparison with 0 below and would turn into a spread of 0, so it is stopped
    // here. Negative spreads are raised to 0, so -3 is passed on as 0.
    if (!std::isfinite(spread))
        return std::nullopt;
    return setShapesCommand(blurredShapeLayers(*this, layers), [spread](ParametricShape shape) {
        shape.setBlurSpread(spread > 0 ? spread : 0);
        return shape;
    });
}

std::optional<EditorCommand> EditorDocument::setBlurIntensityCommand(const QList<LayerID> &layers,
                                                                     double intensity) const {
    if (!std::isfinite(intensity))
        return std::nullopt;
    return setShapesCommand(blurredShapeLayers(*this, layers), [intensity](ParametricShape shape) {
        shape.setBlurIntensity(intensity);
        return shape;
    });
}

// The fill wins over the stroke; a shape with noFill and a red stroke glows red.
std::optional<IconColor> EditorDocument::glowColor(const LayerID &id) const {
    const std::optional<ParametricShape::Paints> shown = paints(id);
    if (!shown)
        return std::nullopt;
    if (const std::optional<IconColor> fill = firstColor(shown->fill))
        return fill;
    return firstColor(shown->stroke);
}

std::optional<EditorDocument::NewGlows> EditorDocument::addGlowCommand(const QList<LayerID> &layers) const {
    EditorDocument scratch = *this;
    std::vector<EditorCommand> steps;
    QList<LayerID> glows;
    // Indexes follow the glows already added: with layers [a, b], the glow of a moves b from 1 to
    // 2, and the glow of b then lands at 3.
    for (const LayerID &id : layers) {
        std::optional<Glow> glow = glowCommand(scratch, id);
        if (glow && scratch.tryApply(glow->command)) {
            steps.push_back(std::move(glow->command));
            glows.append(glow->layer);
        }
    }
    if (steps.empty())
        return std::nullopt;
    return NewGlows{EditorCommand::batch(std::move(steps)), glows};
}

} // namespace vorla
