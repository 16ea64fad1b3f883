#include "Editor/EditorDocument.h"

namespace vorla {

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

} // namespace vorla
