/*
 * Builds the rows in one pass over the document and keeps no link to it afterwards. rowOf fills
 * what every kind of element shares, and the constructor then adds what depends on the kind or on
 * solo: dimming, shape symbol, undrawn reason and lock. The lookup is a plain scan of the finished
 * lists.
 */
#include "App/Sidebar/LayerTree.h"

#include "App/Shell/Symbols.h"
#include "Editor/EditorDocument.h"

#include <QSet>

#include <algorithm>

namespace vorla {

namespace {

// The values follow the order of Row's members, so a change of that order must be made here too.
// Dimming, lock, symbol and undrawn reason start out unset, since they depend on the caller's
// group, kind and solo state.
LayerTree::Row rowOf(const EditorDocument &document, const ElementID &id, const Appearance &appearance,
                     bool isSoloed) {
    return LayerTree::Row{id,
                          document.displayName(id),
                          document.isHidden(id, appearance),
                          false,
                          document.visibilityVaries(id),
                          isSoloed,
                          std::nullopt,
                          std::nullopt,
                          {}};
}

} // namespace

LayerTree::LayerTree(const EditorDocument &document, const QList<ElementID> &soloed, const Appearance &appearance,
                     const QHash<LayerID, QString> &notDrawn) {
    const QSet<ElementID> solo(soloed.begin(), soloed.end());
    const bool soloActive = !solo.isEmpty();
    groups.reserve(document.groupIDs().size());
    for (qsizetype index = 0; index < document.groupIDs().size(); ++index) {
        // The document's two lists run in parallel: the layers of group 2 are at index 2 of
        // layerIDs.
        const GroupID &groupID = document.groupIDs()[index];
        const QList<LayerID> &layerIDs = document.layerIDs()[index];
        const bool groupSoloed = solo.contains(groupID);
        Group group{rowOf(document, groupID, appearance, groupSoloed), {}};
        // With only layer B of a group A, B soloed, the group and B stay bright and A is dimmed.
        group.row.isDimmed = soloActive && !groupSoloed &&
                             std::none_of(layerIDs.begin(), layerIDs.end(),
                                          [&](const LayerID &layer) { return solo.contains(layer); });
        group.layers.reserve(layerIDs.size());
        for (const LayerID &layerID : layerIDs) {
            const bool layerSoloed = solo.contains(layerID);
            Row row = rowOf(document, layerID, appearance, layerSoloed);
            // A soloed group keeps its layers bright, but a hidden group dims them even when they
            // are soloed themselves.
            row.isDimmed = group.row.isHidden || (soloActive && !groupSoloed && !layerSoloed);
            if (const std::optional<ParametricShape> shape = document.shape(layerID))
                row.shapeSymbol = Symbols::nameOf(*shape);
            row.notDrawn = notDrawn.value(layerID);
            group.layers.append(std::move(row));
        }
        groups.append(std::move(group));
    }
    const QList<Reference> stored = document.references();
    // The shorter list sets the count, so three IDs with two stored references give two rows and
    // neither index runs past its end.
    const qsizetype count = std::min(document.referenceIDs().size(), stored.size());
    references.reserve(count);
    for (qsizetype index = 0; index < count; ++index) {
        const ReferenceID &id = document.referenceIDs()[index];
        Row row = rowOf(document, id, appearance, solo.contains(id));
        row.isLocked = stored[index].isLocked;
        references.append(std::move(row));
    }
}

// The pointer leads into this tree's own lists, so it must not outlive the tree or a change to
// them. An element without a row gives null.
const LayerTree::Row *LayerTree::row(const ElementID &element) const {
    for (const Group &group : groups) {
        if (group.row.id == element)
            return &group.row;
        for (const Row &layer : group.layers)
            if (layer.id == element)
                return &layer;
    }
    for (const Row &reference : references)
        if (reference.id == element)
            return &reference;
    return nullptr;
}

} // namespace vorla
