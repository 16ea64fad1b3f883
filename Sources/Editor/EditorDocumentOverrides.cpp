#include "Editor/EditorDocument.h"
#include "Editor/SpecializableEditing.h"

namespace vorla {

namespace {

template <typename T>
void insertOverridden(QSet<Appearance> &appearances, const std::optional<Specializable<T>> &property) {
    if (property) {
        for (const Appearance &appearance : overriddenAppearances(*property))
            appearances.insert(appearance);
    }
}

} // namespace

QSet<Appearance> EditorDocument::overriddenAppearances(const std::optional<ElementID> &element) const {
    QSet<Appearance> appearances;
    if (!element) {
        insertOverridden(appearances, bundle().document.fill);
    } else if (const GroupID *groupID = element->groupID()) {
        if (const std::optional<IconGroup> group = this->group(*groupID)) {
            insertOverridden(appearances, group->hidden);
            insertOverridden(appearances, group->opacity);
            insertOverridden(appearances, group->blendMode);
            insertOverridden(appearances, group->position);
            insertOverridden(appearances, group->shadow);
            insertOverridden(appearances, group->translucency);
            insertOverridden(appearances, group->blurMaterial);
            insertOverridden(appearances, group->refractivity);
            insertOverridden(appearances, group->specular);
            insertOverridden(appearances, group->lighting);
        }
    } else if (const LayerID *layerID = element->layerID()) {
        if (const std::optional<IconLayer> layer = this->layer(*layerID)) {
            insertOverridden(appearances, layer->imageName);
            insertOverridden(appearances, layer->hidden);
            insertOverridden(appearances, layer->opacity);
            insertOverridden(appearances, layer->blendMode);
            insertOverridden(appearances, layer->fill);
            insertOverridden(appearances, layer->glass);
            insertOverridden(appearances, layer->position);
        }
    }
    return appearances;
}

} // namespace vorla
