/*
 * Turns a clip into one batch that adds its assets, then its groups and layers, then its
 * references. Steps are applied to a scratch document as they are planned, so later checks reflect
 * what the paste has already added. Assets go first and yield a table of renames, with which the
 * layers are rewritten before insertion. A refused asset ends the paste, while a refused element
 * is left out.
 */
#include "Editor/AssetNameIndex.h"
#include "Editor/EditorDocument.h"
#include "Editor/Selection.h"

#include <QHash>

namespace vorla {

namespace {

// Where loose layers go: a group and the layer index of the next one.
struct LayerTarget {
    // Held as an identity and not an index, so the target stays right when new groups are inserted
    // in front of it.
    GroupID group;
    qsizetype index = 0;
};

// A name that is not in the table is kept as it is.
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
    // An image name holds either one plain value or a list of entries; the plain case has returned
    // above, so the list can be read here.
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
    const LayerID &layer = *ordered.front().layerID();
    const std::optional<EditorDocument::LayerIndex> at = document.index(layer);
    if (!at)
        return std::nullopt;
    return LayerTarget{document.groupIDs()[at->group], at->layer};
}

} // namespace

std::optional<EditorDocument::PastedElements> EditorDocument::pasteCommand(const ElementClip &clip,
                                                                           const Selection &selection) const {
    if (!clip.hasSafeFileNames())
        return std::nullopt;
    EditorDocument scratch = *this;
    std::vector<EditorCommand> steps;
    QList<ElementID> pasted;

    AssetNameIndex names(m_bundle.assets);
    QHash<QString, AssetName> renames;
    for (const auto &[name, data] : clip.assets) {
        AssetName target(name);
        if (const std::optional<AssetName> existing = names.find(name)) {
            // Equal data under a taken name shares the existing asset. Different data gets a new
            // unique name, as overwriting would change the image of layers already in the
            // document.
            if (scratch.bundle().assets.at(*existing) == data) {
                renames.insert(name, *existing);
                continue;
            }
            const AssetNameIndex::SplitName split = AssetNameIndex::split(name);
            target = names.unique(split.base, split.extension);
        }
        const EditorCommand step = EditorCommand::setAsset(target, data);
        if (!scratch.tryApply(step))
            return std::nullopt;
        steps.push_back(step);
        // Names given out during this paste are indexed too, so later clip assets are checked
        // against them.
        names.insert(target);
        renames.insert(name, target);
    }

    const std::optional<GroupID> selected = selectedGroup(selection);
    // Groups go in front of the selected one in clip order: with it at index 2, two pasted groups
    // take 2 and 3 and it ends at 4. With no group selected they start at the front.
    qsizetype groupIndex = selected ? m_groupIDs.indexOf(*selected) : 0;
    std::optional<LayerTarget> layerTarget = selectedLayerTarget(*this, selection);

    for (ElementClip::Part part : clip.parts) {
        for (IconLayer &layer : part.group.layers)
            renameImages(layer, renames);
        if (!part.isWhole) {
            if (!layerTarget) {
                // Asked again for later parts until a target exists, since groups added by earlier
                // parts can bring the document to its maximum.
                if (const std::optional<GroupID> full = scratch.frontmostGroupWhenFull())
                    layerTarget = LayerTarget{*full, 0};
            }
            const std::optional<IconGroup> target = layerTarget ? scratch.group(layerTarget->group) : std::nullopt;
            if (target) {
                for (const IconLayer &layer : part.group.layers) {
                    const LayerID id = LayerID::fresh();
                    const EditorCommand step =
                        EditorCommand::insertLayer(id, keepingPlace(layer, part.group, *target).value_or(layer),
                                                   layerTarget->group, layerTarget->index);
                    if (!scratch.tryApply(step))
                        continue;
                    steps.push_back(step);
                    pasted.append(id);
                    // Moves past the layer just inserted: from index 1, two layers land at 1 and 2
                    // and keep their order, and a later loose part continues at 3.
                    ++layerTarget->index;
                }
                continue;
            }
        }
        // A whole group, or loose layers with nowhere to go, become a new group carrying the source group's
        // placement, so every layer shows where it was.
        const GroupID id = GroupID::fresh();
        QList<LayerID> layerIDs;
        layerIDs.reserve(part.group.layers.size());
        for (qsizetype i = 0; i < part.group.layers.size(); ++i)
            layerIDs.append(LayerID::fresh());
        const EditorCommand step = EditorCommand::insertGroup(id, part.group, layerIDs, groupIndex);
        if (!scratch.tryApply(step))
            continue;
        steps.push_back(step);
        pasted.append(id);
        ++groupIndex;
    }

    if (scratch.canEditReferences()) {
        // Counted over the references pasted, so that one left out does not push the next out of range.
        qsizetype referenceIndex = 0;
        for (const ElementClip::CopiedReference &copied : clip.references) {
            Reference reference = copied.reference;
            // A reference whose image cannot be stored under its own name takes a new unique one
            // with the same extension.
            if (!scratch.canStoreReferenceImage(copied.image, reference.image))
                reference.image = scratch.uniqueReferenceImageName(AssetNameIndex::split(reference.image).extension);
            const ReferenceID id = ReferenceID::fresh();
            const EditorCommand step = EditorCommand::insertReference(id, reference, copied.image, referenceIndex);
            if (!scratch.tryApply(step))
                continue;
            steps.push_back(step);
            pasted.append(id);
            ++referenceIndex;
        }
    }

    // Asset steps alone are dropped, so a clip whose elements were all refused adds nothing.
    if (pasted.isEmpty())
        return std::nullopt;
    return PastedElements{EditorCommand::batch(std::move(steps)), pasted};
}

} // namespace vorla
