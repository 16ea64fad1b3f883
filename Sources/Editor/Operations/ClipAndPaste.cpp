/*
 * Gathers selected elements into a clip that carries the data of the assets they show, and builds
 * the command that puts such a clip, or one piece of pasted artwork, into a document. The document
 * passed in is only read: pasting collects its steps in a ScratchBatch, whose scratch document
 * shows the steps accepted so far, so each new step is tried against the ones before it. Assets
 * come first, because their final names must be known before the layers are rewritten to show
 * them. Groups and loose layers follow, then references.
 */
#include "Editor/Operations/ClipAndPaste.h"

#include "Editor/AssetNameIndex.h"
#include "Editor/Operations/Arrangement.h"
#include "Editor/Operations/Insertion.h"
#include "Editor/Operations/ScratchBatch.h"
#include "Editor/Selection.h"
#include "Editor/SpecializableEditing.h"

#include <QHash>
#include <QSet>

namespace vorla {

namespace {

// Where loose layers go: a group and the layer index of the next one.
struct LayerTarget {
    GroupID group;
    qsizetype index = 0;
};

// A name with no entry comes back unchanged, as happens for an image whose asset was not in the
// clip.
AssetName renamed(const AssetName &name, const QHash<QString, AssetName> &renames) {
    return renames.value(name.rawValue, name);
}

// The layer showing the pasted assets under the names they were given.
void renameImages(IconLayer &layer, const QHash<QString, AssetName> &renames) {
    if (!layer.imageName)
        return;
    if (const AssetName *plain = layer.imageName->plainValue()) {
        layer.imageName = Specializable<AssetName>::plain(renamed(*plain, renames));
        return;
    }
    // Reached only when there is no plain value, so the specializations are dereferenced without a
    // check. Only the value of each entry changes; whatever it applies to is kept.
    QList<Specialization<AssetName>> entries = *layer.imageName->specializations();
    for (Specialization<AssetName> &entry : entries)
        entry.value = renamed(entry.value, renames);
    layer.imageName = Specializable<AssetName>::specialized(entries);
}

// The target from the front-most selected group (its top) or layer (its own place).
std::optional<LayerTarget> selectedLayerTarget(const EditorDocument &document, const Selection &selection) {
    const QList<ElementID> ordered = selection.frontToBack(document);
    if (ordered.isEmpty())
        return std::nullopt;
    if (const GroupID *group = ordered.front().groupID())
        return LayerTarget{*group, 0};
    // Anything that is not a group is taken to be a layer, so this relies on frontToBack giving
    // groups and layers only.
    const LayerID &layer = *ordered.front().layerID();
    const std::optional<EditorDocument::LayerIndex> at = document.index(layer);
    if (!at)
        return std::nullopt;
    // Inserting at the layer's own index pushes that layer back by one, so the paste lands
    // directly in front of it.
    return LayerTarget{document.groupIDs()[at->group], at->layer};
}

} // namespace

std::optional<ElementClip> clip(const EditorDocument &document, const QList<ElementID> &elements) {
    // Used for membership only: the clip follows document order, not the order of the list, and an
    // element listed twice counts once.
    const QSet<ElementID> selected(elements.begin(), elements.end());
    ElementClip clip;
    const auto copyAssets = [&](const IconLayer &layer) {
        if (!layer.imageName)
            return;
        // An image name without an asset in the bundle is passed over. An asset shown by several
        // layers is stored once, since the map is keyed by name.
        for (const AssetName &name : allValues(*layer.imageName)) {
            if (const auto asset = document.bundle().assets.find(name); asset != document.bundle().assets.end())
                clip.assets.insert_or_assign(name.rawValue, asset->second);
        }
    };
    const QList<IconGroup> &groups = document.bundle().document.groups;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        // groups, groupIDs() and layerIDs() are parallel lists, so one index addresses the same
        // group in all three.
        ElementClip::Part part{groups[g], selected.contains(ElementID(document.groupIDs()[g]))};
        if (!part.isWhole) {
            // A partial copy keeps the group's own properties and drops just the layers, because
            // pasting needs the source placement to work out where each layer was.
            part.group.layers.clear();
            for (qsizetype l = 0; l < document.layerIDs()[g].size(); ++l) {
                if (selected.contains(ElementID(document.layerIDs()[g][l])))
                    part.group.layers.append(groups[g].layers[l]);
            }
            // Only an unselected group is dropped for having no layers; a selected empty group is
            // still copied as a whole one.
            if (part.group.layers.isEmpty())
                continue;
        }
        for (const IconLayer &layer : part.group.layers)
            copyAssets(layer);
        clip.parts.append(std::move(part));
    }
    if (document.canEditReferences()) {
        for (const ReferenceID &id : document.referenceIDs()) {
            if (!selected.contains(ElementID(id)))
                continue;
            if (const std::optional<QByteArray> image = document.referenceImage(id))
                clip.references.append(ElementClip::CopiedReference{*document.reference(id), *image});
        }
    }
    if (clip.isEmpty())
        return std::nullopt;
    return clip;
}

std::optional<PastedElements> pasteCommand(const EditorDocument &document, const ElementClip &clip,
                                           const Selection &selection) {
    if (!clip.hasSafeFileNames())
        return std::nullopt;
    ScratchBatch batch(document);
    const EditorDocument &scratch = batch.document();
    QList<ElementID> pasted;

    // Starts from the document's assets and is updated by hand after each addition, so two assets
    // of one clip cannot be given the same name.
    AssetNameIndex names(document.bundle().assets);
    QHash<QString, AssetName> renames;
    for (const auto &[name, data] : clip.assets) {
        AssetName target(name);
        if (const std::optional<AssetName> existing = names.find(name)) {
            // Compared in the scratch document because the match may be an asset this loop has
            // just added, which the original bundle lacks.
            if (scratch.bundle().assets.at(*existing) == data) {
                renames.insert(name, *existing);
                continue;
            }
            // For example, "Image.png" with other bytes splits into "Image" and "png", and a free
            // name is built from these two parts.
            const AssetNameIndex::SplitName split = AssetNameIndex::split(name);
            target = names.unique(split.base, split.extension);
        }
        // Gives up on the whole paste instead of skipping, since layers would otherwise show an
        // image that was never stored.
        if (!batch.add(EditorCommand::setAsset(target, data)))
            return std::nullopt;
        names.insert(target);
        renames.insert(name, target);
    }

    const std::optional<GroupID> selected = selectedGroup(document, selection);
    // New groups take the selected group's index, which pushes it back; with no selected group
    // they go to the front.
    qsizetype groupIndex = selected ? document.groupIDs().indexOf(*selected) : 0;
    std::optional<LayerTarget> layerTarget = selectedLayerTarget(document, selection);

    // Taken by value, because the layers are rewritten below and the clip must stay as it was for
    // another paste.
    for (ElementClip::Part part : clip.parts) {
        for (IconLayer &layer : part.group.layers)
            renameImages(layer, renames);
        if (!part.isWhole) {
            // Asked only when a loose part has no target, and against the scratch document,
            // because whole groups pasted earlier in this loop count towards the limit. Once set,
            // the target serves the later parts too.
            if (!layerTarget) {
                if (const std::optional<GroupID> full = frontmostGroupWhenFull(scratch))
                    layerTarget = LayerTarget{*full, 0};
            }
            const std::optional<IconGroup> target = layerTarget ? scratch.group(layerTarget->group) : std::nullopt;
            if (target) {
                for (const IconLayer &layer : part.group.layers) {
                    const LayerID id = LayerID::fresh();
                    if (!batch.add(EditorCommand::insertLayer(id,
                                                              keepingPlace(layer, part.group, *target).value_or(layer),
                                                              layerTarget->group, layerTarget->index)))
                        continue;
                    pasted.append(id);
                    // Advances only after an accepted layer, which keeps the clip order without
                    // gaps: from index 2, with the second of three layers refused, the others land
                    // at 2 and 3.
                    ++layerTarget->index;
                }
                continue;
            }
        }
        // A whole group, or loose layers with nowhere to go, become a new group carrying the source group's
        // placement, so every layer shows where it was.
        const GroupID id = GroupID::fresh();
        // One fresh identity per layer, in layer order. The layers' identities are not reported in
        // pasted, only the group's.
        QList<LayerID> layerIDs;
        layerIDs.reserve(part.group.layers.size());
        for (qsizetype i = 0; i < part.group.layers.size(); ++i)
            layerIDs.append(LayerID::fresh());
        if (!batch.add(EditorCommand::insertGroup(id, part.group, layerIDs, groupIndex)))
            continue;
        pasted.append(id);
        ++groupIndex;
    }

    if (scratch.canEditReferences()) {
        // Counted over the references pasted, so that one left out does not push the next out of range.
        qsizetype referenceIndex = 0;
        for (const ElementClip::CopiedReference &copied : clip.references) {
            Reference reference = copied.reference;
            // The reference keeps its image name if the picture can be stored under it; otherwise
            // it gets a free name with the same extension.
            if (!scratch.canStoreReferenceImage(copied.image, reference.image))
                reference.image = scratch.uniqueReferenceImageName(AssetNameIndex::split(reference.image).extension);
            const ReferenceID id = ReferenceID::fresh();
            if (!batch.add(EditorCommand::insertReference(id, reference, copied.image, referenceIndex)))
                continue;
            pasted.append(id);
            ++referenceIndex;
        }
    }

    if (pasted.isEmpty())
        return std::nullopt;
    return PastedElements{std::move(batch).batch(), pasted};
}

NewLayer pasteCommand(const EditorDocument &document, const PastedArtwork &artwork, const Selection &selection) {
    const bool isSvg = artwork.kind == PastedArtwork::Kind::svg;
    const AssetName name = isSvg ? uniqueAssetName(document, QStringLiteral("SVG Image"), QStringLiteral("svg"))
                                 : uniqueAssetName(document, QStringLiteral("Image"), QStringLiteral("png"));
    IconLayer layer;
    layer.name = AssetNameIndex::split(name.rawValue).base;
    layer.imageName = Specializable<AssetName>::plain(name);
    // Scale 1 with no offset, which shows the artwork at its natural size.
    layer.position = Specializable<Position>::plain(Position{1, {0, 0}});
    const LayerID id = LayerID::fresh();
    // The asset is set before the layer is inserted, so the image exists by the time a layer names
    // it.
    return NewLayer{EditorCommand::batch(
                        {EditorCommand::setAsset(name, artwork.data), newLayerCommand(document, id, layer, selection)}),
                    id};
}

} // namespace vorla
