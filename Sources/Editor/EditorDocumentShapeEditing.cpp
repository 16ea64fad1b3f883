/*
 * Reads and rewrites the shapes that layers display, looked up by asset name in m_shapeAssets. The
 * methods are const: they return commands, or none when there is nothing to do, and leave applying
 * them to the caller. setShapesCommand builds on shape() and setShapeCommand() layer by layer,
 * while both insertShapeCommand overloads end in one batch that adds an asset and a layer.
 */
#include "Editor/EditorDocument.h"

#include "Editor/GeometryRounding.h"

#include <cmath>

namespace vorla {

namespace {

// NaN anywhere makes a shape unequal to itself; infinities are looked for where an inspector field sizes it.
bool isFinite(const ParametricShape &shape) {
    // An absent effect value counts as finite; only one that is present and infinite or NaN
    // rejects the shape.
    const auto finiteOrNone = [](const std::optional<double> &value) { return !value || std::isfinite(*value); };
    const bool effectsFinite =
        !shape.effects || (finiteOrNone(shape.effects->layerBlur) && finiteOrNone(shape.effects->intensity) &&
                           finiteOrNone(shape.effects->spread));
    return shape == shape && std::isfinite(shape.size.width()) && std::isfinite(shape.size.height()) &&
           std::isfinite(shape.stroke.width) && effectsFinite;
}

} // namespace

// Gives a shape only when the layer's image name has a plain value and that name has an entry in
// m_shapeAssets.
std::optional<ParametricShape> EditorDocument::shape(const LayerID &id) const {
    const std::optional<IconLayer> found = layer(id);
    if (!found || !found->imageName)
        return std::nullopt;
    const AssetName *name = found->imageName->plainValue();
    if (!name)
        return std::nullopt;
    const auto shape = m_shapeAssets.find(*name);
    if (shape == m_shapeAssets.end())
        return std::nullopt;
    return shape->second;
}

std::optional<EditorCommand> EditorDocument::setShapeCommand(const ParametricShape &shape, const LayerID &id) const {
    if (!isFinite(shape))
        return std::nullopt;
    // Compared after sanitizing, so an edit that sanitizes back to the current shape produces no
    // command.
    const ParametricShape sanitized = shape.sanitized();
    const std::optional<ParametricShape> current = this->shape(id);
    if (!current || sanitized == *current)
        return std::nullopt;
    const std::optional<IconLayer> original = layer(id);
    const AssetName *name = original && original->imageName ? original->imageName->plainValue() : nullptr;
    if (!name)
        return std::nullopt;
    IconLayer changed = *original;
    // ownArtworkCommand may also alter `changed`; only then does the layer need a command of its
    // own, batched after the asset step.
    EditorCommand asset = ownArtworkCommand(sanitized.svg(), *name, changed);
    if (changed == *original)
        return asset;
    return EditorCommand::batch({std::move(asset), EditorCommand::setLayer(id, changed)});
}

std::optional<EditorCommand>
EditorDocument::setShapesCommand(const QList<LayerID> &layers,
                                 const std::function<ParametricShape(const ParametricShape &)> &change) const {
    // Steps are tried on a copy, so each layer is read after the earlier steps took effect. A step
    // the copy refuses is left out, and the rest still go into the batch.
    EditorDocument scratch = *this;
    std::vector<EditorCommand> steps;
    for (const LayerID &id : layers) {
        const std::optional<ParametricShape> current = scratch.shape(id);
        if (!current)
            continue;
        std::optional<EditorCommand> step = scratch.setShapeCommand(change(*current), id);
        if (step && scratch.tryApply(*step))
            steps.push_back(std::move(*step));
    }
    return EditorCommand::batchOrNone(std::move(steps));
}

// The translation counts from the canvas centre at 512, so a point at x = 612 gives 100. The
// identity is made here and returned beside the command, so the caller can address the new layer.
EditorDocument::NewLayer EditorDocument::insertShapeCommand(const ParametricShape &shape, const QString &name,
                                                            QPointF centeredAt, const Selection &selection) const {
    const AssetName asset = uniqueAssetName(name, QStringLiteral("svg"));
    IconLayer layer;
    layer.name = name;
    layer.imageName = Specializable<AssetName>::plain(asset);
    // Centred on the point when its group sits at the canvas centre at scale 1; another target group is
    // compensated where the layer goes in.
    layer.position = Specializable<Position>::plain(
        Position{1, Translation{roundedTranslation(centeredAt.x() - 512), roundedTranslation(centeredAt.y() - 512)}});
    const LayerID id = LayerID::fresh();
    return NewLayer{
        EditorCommand::batch({EditorCommand::setAsset(asset, shape.svg()), newLayerCommand(id, layer, selection)}), id};
}

EditorDocument::NewLayer EditorDocument::insertShapeCommand(ParametricShape::Preset preset,
                                                            const Selection &selection) const {
    return insertShapeCommand(preset.shape(), preset.title(), QPointF(512, 512), selection);
}

} // namespace vorla
