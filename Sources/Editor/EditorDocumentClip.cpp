/*
 * Collects the selected elements into a clip that carries its own asset data. Groups are walked in
 * document order, whatever order the elements came in, assets are gathered from the layers that
 * were kept, and references come last. Nothing is returned when the clip ends up empty.
 */
#include "Editor/EditorDocument.h"
#include "Editor/SpecializableEditing.h"

#include <QSet>

namespace vorla {

std::optional<ElementClip> EditorDocument::clip(const QList<ElementID> &elements) const {
    const QSet<ElementID> selected(elements.begin(), elements.end());
    ElementClip clip;
    const auto copyAssets = [&](const IconLayer &layer) {
        if (!layer.imageName)
            return;
        for (const AssetName &name : allValues(*layer.imageName)) {
            // A name with no asset in the bundle is passed over, and its layer still goes into the
            // clip.
            if (const auto asset = m_bundle.assets.find(name); asset != m_bundle.assets.end())
                clip.assets.insert_or_assign(name.rawValue, asset->second);
        }
    };
    const QList<IconGroup> &groups = m_bundle.document.groups;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        ElementClip::Part part{groups[g], selected.contains(ElementID(m_groupIDs[g]))};
        // Selecting a group and one of its layers gives one whole part, so the layer is not copied
        // twice.
        if (!part.isWhole) {
            part.group.layers.clear();
            for (qsizetype l = 0; l < m_layerIDs[g].size(); ++l) {
                if (selected.contains(ElementID(m_layerIDs[g][l])))
                    part.group.layers.append(groups[g].layers[l]);
            }
            // A selected group is kept even with no layers; an unselected one needs a selected
            // layer.
            if (part.group.layers.isEmpty())
                continue;
        }
        for (const IconLayer &layer : part.group.layers)
            copyAssets(layer);
        clip.parts.append(std::move(part));
    }
    if (canEditReferences()) {
        for (const ReferenceID &id : m_referenceIDs) {
            if (!selected.contains(ElementID(id)))
                continue;
            if (const std::optional<QByteArray> image = referenceImage(id))
                clip.references.append(ElementClip::CopiedReference{*reference(id), *image});
        }
    }
    if (clip.isEmpty())
        return std::nullopt;
    return clip;
}

} // namespace vorla
