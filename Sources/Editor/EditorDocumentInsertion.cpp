/*
 * Decides where a new or pasted layer goes. The selected group comes first, then an existing group
 * near the front when the document already shows its maximum, and otherwise a new group at the
 * front. Visibility is judged over the light, dark and tinted appearances. Pasted artwork is
 * wrapped in a layer and placed through newLayerCommand, so it follows the same order.
 */
#include "Editor/AssetNameIndex.h"
#include "Editor/EditorDocument.h"
#include "Editor/Selection.h"

#include <algorithm>

namespace vorla {

namespace {

const Appearance light(Appearance::Kind::light);
const Appearance dark(Appearance::Kind::dark);
const Appearance tinted(Appearance::Kind::tinted);

// A group without a hidden property, or without a value for this appearance, counts as visible.
bool isHiddenIn(const IconGroup &group, const Appearance &appearance) {
    return group.hidden && group.hidden->value(appearance).value_or(false);
}

bool isHiddenNowhere(const IconGroup &group) {
    return !isHiddenIn(group, light) && !isHiddenIn(group, dark) && !isHiddenIn(group, tinted);
}

} // namespace

AssetName EditorDocument::uniqueAssetName(const QString &base, const QString &extension) const {
    return AssetNameIndex(m_bundle.assets).unique(base, extension);
}

// Being visible in one appearance is enough, so a group hidden in light and dark alone still
// counts toward the maximum.
bool EditorDocument::isShown(const IconGroup &group) {
    return !isHiddenIn(group, light) || !isHiddenIn(group, dark) || !isHiddenIn(group, tinted);
}

qsizetype EditorDocument::shownGroupCount() const {
    return std::ranges::count_if(m_bundle.document.groups, &EditorDocument::isShown);
}

// A group hidden in none of the three appearances is preferred, as it hides its layers in none of
// them either. At the maximum, with A hidden in dark and B hidden nowhere, B is returned though A
// is in front.
std::optional<GroupID> EditorDocument::frontmostGroupWhenFull() const {
    const QList<IconGroup> &groups = m_bundle.document.groups;
    std::optional<GroupID> firstShown;
    qsizetype shown = 0;
    std::optional<GroupID> firstHiddenNowhere;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        if (!isShown(groups[g]))
            continue;
        ++shown;
        if (!firstShown)
            firstShown = m_groupIDs[g];
        if (!firstHiddenNowhere && isHiddenNowhere(groups[g]))
            firstHiddenNowhere = m_groupIDs[g];
    }
    if (shown < maximumVisibleGroups)
        return std::nullopt;
    return firstHiddenNowhere ? firstHiddenNowhere : firstShown;
}

std::optional<GroupID> EditorDocument::selectedGroup(const Selection &selection) const {
    const QList<ElementID> ordered = selection.frontToBack(*this);
    if (ordered.isEmpty())
        return std::nullopt;
    if (const GroupID *group = ordered.front().groupID())
        return *group;
    // The ordered selection is expected to hold groups and layers, since a front element that is
    // not a group is read as a layer.
    return groupContaining(*ordered.front().layerID());
}

EditorCommand EditorDocument::newLayerCommand(const LayerID &id, const IconLayer &layer,
                                              const Selection &selection) const {
    std::optional<GroupID> target = selectedGroup(selection);
    if (!target)
        target = frontmostGroupWhenFull();
    if (target) {
        if (const std::optional<IconGroup> group = this->group(*target)) {
            // Placed as it would be in a fresh group: centred on the canvas at its own size.
            return EditorCommand::insertLayer(id, keepingPlace(layer, IconGroup(), *group).value_or(layer), *target, 0);
        }
    }
    IconGroup group;
    group.layers = {layer};
    return EditorCommand::insertGroup(GroupID::fresh(), group, {id}, 0);
}

EditorDocument::NewLayer EditorDocument::pasteCommand(const PastedArtwork &artwork, const Selection &selection) const {
    const bool isSvg = artwork.kind == PastedArtwork::Kind::svg;
    const AssetName name = isSvg ? uniqueAssetName(QStringLiteral("SVG Image"), QStringLiteral("svg"))
                                 : uniqueAssetName(QStringLiteral("Image"), QStringLiteral("png"));
    IconLayer layer;
    layer.name = AssetNameIndex::split(name.rawValue).base;
    layer.imageName = Specializable<AssetName>::plain(name);
    layer.position = Specializable<Position>::plain(Position{1, {0, 0}});
    const LayerID id = LayerID::fresh();
    // The asset comes first so that the layer's image name has its data when the layer is
    // inserted.
    return NewLayer{
        EditorCommand::batch({EditorCommand::setAsset(name, artwork.data), newLayerCommand(id, layer, selection)}), id};
}

} // namespace vorla
