/*
 * Gathers the appearances for which an element, or the document itself when no element is given,
 * overrides a property. The owner's properties add to one shared set, so an appearance overridden
 * by several of them appears once. A reference, or an element that is not found, gives an empty
 * set.
 */
#include "Editor/EditorDocument.h"
#include "Editor/SpecializableEditing.h"

namespace vorla {

namespace {

template <typename Owner> void insertOverridden(QSet<Appearance> &appearances, const Owner &owner) {
    forEachProperty(owner, [&](const auto &, const auto &property) {
        // An unset property has no overrides and must not be dereferenced.
        if (property) {
            for (const Appearance &appearance : overriddenAppearances(*property))
                appearances.insert(appearance);
        }
    });
}

} // namespace

QSet<Appearance> EditorDocument::overriddenAppearances(const std::optional<ElementID> &element) const {
    QSet<Appearance> appearances;
    if (!element) {
        insertOverridden(appearances, bundle().document);
    } else if (const GroupID *groupID = element->groupID()) {
        if (const std::optional<IconGroup> group = this->group(*groupID))
            insertOverridden(appearances, *group);
    } else if (const LayerID *layerID = element->layerID()) {
        if (const std::optional<IconLayer> layer = this->layer(*layerID))
            insertOverridden(appearances, *layer);
    }
    return appearances;
}

} // namespace vorla
