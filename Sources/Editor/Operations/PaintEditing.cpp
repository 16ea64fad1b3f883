/*
 * Reads a shape's fill and stroke paints and builds the commands that change them. A shape without
 * its own paints borrows one from its layer's light fill; when it is given paints, the shared part
 * of that fill is taken off the layer in the same batch. The many-layer form repeats the
 * single-layer one on a scratch document, so later layers see what earlier steps did.
 */
#include "Editor/Operations/PaintEditing.h"

#include "Editor/GradientEditing.h"
#include "Editor/Operations/OwnArtwork.h"
#include "Editor/Operations/ScratchBatch.h"

namespace vorla {

namespace {

// The one paint a layer fill gives a shape without paints of its own: what the canvas draws for the fill,
// reduced to what a shape paint can hold, and white where the fill paints nothing.
Fill paintFromLayerFill(const std::optional<Fill> &fill) {
    if (!fill)
        return Fill::solid(IconColor::white());
    switch (fill->kind()) {
    case Fill::Kind::solid:
        return *fill;
    // Reads the first colour unchecked, so an automatic gradient must carry at least one.
    case Fill::Kind::automaticGradient:
        return automaticGradientAsLinear(fill->colors().front());
    case Fill::Kind::linearGradient:
        // Only the end colours survive: red, green, blue becomes red to blue with the same
        // orientation. A single colour turns solid, and no colour falls through to white.
        if (fill->colors().size() >= 2)
            return Fill::linearGradient({fill->colors().front(), fill->colors().back()}, fill->orientation());
        if (fill->colors().size() == 1)
            return Fill::solid(fill->colors().front());
        break;
    case Fill::Kind::noFill:
        break;
    }
    return Fill::solid(IconColor::white());
}

// An entry with unknown keys is not shared even for light, since dropping it would lose those
// keys.
bool isSharedEntry(const Specialization<Fill> &entry) {
    return entry.unknown.empty() && (!entry.appearance || entry.appearance->kind() == Appearance::Kind::light);
}

} // namespace

std::optional<ParametricShape::Paints> paints(const EditorDocument &document, const LayerID &id) {
    const std::optional<ParametricShape> found = document.shape(id);
    if (!found)
        return std::nullopt;
    if (found->paints)
        return found->paints;
    const std::optional<IconLayer> owner = document.layer(id);
    std::optional<Fill> light;
    if (owner && owner->fill)
        light = owner->fill->value(Appearance(Appearance::Kind::light));
    const Fill paint = paintFromLayerFill(light);
    // The borrowed paint goes to the stroke of a stroked shape and to the fill of any other,
    // leaving the other paint empty.
    if (found->isStroked())
        return ParametricShape::Paints{std::nullopt, paint, ParametricShape::StrokePosition::center};
    return ParametricShape::Paints{paint, std::nullopt, ParametricShape::StrokePosition::center};
}

std::optional<Specializable<Fill>> withoutSharedValue(const std::optional<Specializable<Fill>> &fill) {
    // A plain value is shared by every appearance, so nothing of it remains.
    if (!fill || fill->isPlain())
        return std::nullopt;
    const QList<Specialization<Fill>> &entries = *fill->specializations();
    QList<Specialization<Fill>> kept;
    std::optional<Fill> defaultValue;
    std::optional<Fill> lightValue;
    for (const Specialization<Fill> &entry : entries) {
        if (!isSharedEntry(entry)) {
            kept.append(entry);
            continue;
        }
        // Among duplicate entries the first one counts.
        std::optional<Fill> &value = entry.appearance ? lightValue : defaultValue;
        if (!value)
            value = entry.value;
    }
    // With default red, light blue and dark green, dark stays green and tinted gains a red entry.
    // Without a light entry, or with one equal to the default, nothing is added and the default
    // goes for dark and tinted too.
    if (defaultValue && lightValue && *defaultValue != *lightValue) {
        // Those appearances showed the default; keep them showing it once it is gone.
        for (const Appearance::Kind kind : {Appearance::Kind::dark, Appearance::Kind::tinted}) {
            const Appearance appearance(kind);
            const bool hasEntry = std::ranges::any_of(
                kept, [&](const Specialization<Fill> &entry) { return entry.appearance == appearance; });
            if (!hasEntry)
                kept.append(Specialization<Fill>{appearance, *defaultValue, {}});
        }
    }
    if (kept.isEmpty())
        return std::nullopt;
    return Specializable<Fill>::specialized(kept);
}

std::optional<EditorCommand> setPaintsCommand(const EditorDocument &document, const ParametricShape::Paints &paints,
                                              const LayerID &id) {
    const std::optional<ParametricShape> current = document.shape(id);
    const std::optional<IconLayer> original = document.layer(id);
    // A specialized image name gives no single asset to write to, so such a layer gets no command.
    const AssetName *name = original && original->imageName ? original->imageName->plainValue() : nullptr;
    if (!current || !name)
        return std::nullopt;
    ParametricShape painted = *current;
    painted.paints = paints;
    // Sanitized before the comparison below, so that paints which come out the same as the present
    // ones make no step.
    painted = painted.sanitized();
    IconLayer changed = *original;
    if (!current->paints)
        changed.fill = withoutSharedValue(original->fill);
    if (painted == *current && changed == *original)
        return std::nullopt;
    std::vector<EditorCommand> steps;
    // Must run before the layer comparison: ownArtworkCommand() may point the layer at a fresh
    // asset, which then makes the layer step necessary.
    if (painted != *current)
        steps.push_back(ownArtworkCommand(document, painted.svg(), *name, changed));
    if (changed != *original)
        steps.push_back(EditorCommand::setLayer(id, changed));
    return EditorCommand::batch(std::move(steps));
}

std::optional<EditorCommand> setPaintsCommand(
    const EditorDocument &document, const QList<LayerID> &layers,
    const std::function<ParametricShape::Paints(const ParametricShape::Paints &, const ParametricShape &)> &change) {
    // Matters when two listed layers share an asset: the first moves to a fresh one, and the
    // second, now the only user, writes in place. Built on the original document, both would pick
    // the same fresh name.
    ScratchBatch batch(document);
    for (const LayerID &id : layers) {
        const std::optional<ParametricShape::Paints> current = paints(batch.document(), id);
        const std::optional<ParametricShape> shape = batch.document().shape(id);
        if (current && shape)
            batch.add(setPaintsCommand(batch.document(), change(*current, *shape), id));
    }
    return std::move(batch).batchOrNone();
}

} // namespace vorla
