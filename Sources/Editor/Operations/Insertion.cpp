/*
 * Chooses where new artwork goes and builds the commands that put it there, only reading the
 * document. newLayerCommand() tries the selection first, then the front-most shown group once the
 * limit is reached, and otherwise starts a new front group. Both insertShapeCommand() overloads
 * end in the same path: an unused asset name, a layer centred on the point, then one batch holding
 * asset and layer.
 */
#include "Editor/Operations/Insertion.h"

#include "Editor/AssetNameIndex.h"
#include "Editor/GeometryRounding.h"
#include "Editor/Operations/Arrangement.h"
#include "Editor/Selection.h"
#include "IconFormat/IconCanvas.h"

#include <algorithm>

namespace vorla {

namespace {

const Appearance light(Appearance::Kind::light);
const Appearance dark(Appearance::Kind::dark);
const Appearance tinted(Appearance::Kind::tinted);

// A group without a hidden value, or with none for this appearance, counts as shown.
bool isHiddenIn(const IconGroup &group, const Appearance &appearance) {
    return group.hidden && group.hidden->value(appearance).value_or(false);
}

bool isHiddenNowhere(const IconGroup &group) {
    return !isHiddenIn(group, light) && !isHiddenIn(group, dark) && !isHiddenIn(group, tinted);
}

} // namespace

AssetName uniqueAssetName(const EditorDocument &document, const QString &base, const QString &extension) {
    return AssetNameIndex(document.bundle().assets).unique(base, extension);
}

bool isShown(const IconGroup &group) {
    return !isHiddenIn(group, light) || !isHiddenIn(group, dark) || !isHiddenIn(group, tinted);
}

qsizetype shownGroupCount(const EditorDocument &document) {
    return std::ranges::count_if(document.bundle().document.groups, &isShown);
}

std::optional<GroupID> frontmostGroupWhenFull(const EditorDocument &document) {
    const QList<IconGroup> &groups = document.bundle().document.groups;
    std::optional<GroupID> firstShown;
    qsizetype shown = 0;
    std::optional<GroupID> firstHiddenNowhere;
    // The same index reads the group list and groupIDs(), so both must keep the same order. The
    // scan runs to the end because the total decides whether either candidate counts.
    for (qsizetype g = 0; g < groups.size(); ++g) {
        if (!isShown(groups[g]))
            continue;
        ++shown;
        if (!firstShown)
            firstShown = document.groupIDs()[g];
        if (!firstHiddenNowhere && isHiddenNowhere(groups[g]))
            firstHiddenNowhere = document.groupIDs()[g];
    }
    if (shown < maximumVisibleGroups)
        return std::nullopt;
    // With four shown groups, the first hidden only in dark and the second hidden nowhere, the
    // second is chosen, so the new artwork shows in all three appearances.
    return firstHiddenNowhere ? firstHiddenNowhere : firstShown;
}

std::optional<GroupID> selectedGroup(const EditorDocument &document, const Selection &selection) {
    const QList<ElementID> ordered = selection.frontToBack(document);
    if (ordered.isEmpty())
        return std::nullopt;
    if (const GroupID *group = ordered.front().groupID())
        return *group;
    // The dereference relies on frontToBack() giving only groups and layers.
    return document.groupContaining(*ordered.front().layerID());
}

EditorCommand newLayerCommand(const EditorDocument &document, const LayerID &id, const IconLayer &layer,
                              const Selection &selection) {
    std::optional<GroupID> target = selectedGroup(document, selection);
    if (!target)
        target = frontmostGroupWhenFull(document);
    if (target) {
        // A target that gives no group falls through to a new group below. Where keepingPlace()
        // has no answer the layer goes in with its position unchanged.
        if (const std::optional<IconGroup> group = document.group(*target)) {
            // Placed as it would be in a fresh group: centred on the canvas at its own size.
            return EditorCommand::insertLayer(id, keepingPlace(layer, IconGroup(), *group).value_or(layer), *target, 0);
        }
    }
    IconGroup group;
    group.layers = {layer};
    return EditorCommand::insertGroup(GroupID::fresh(), group, {id}, 0);
}

NewLayer insertShapeCommand(const EditorDocument &document, const ParametricShape &shape, const QString &name,
                            QPointF centeredAt, const Selection &selection) {
    const AssetName asset = uniqueAssetName(document, name, QStringLiteral("svg"));
    IconLayer layer;
    layer.name = name;
    layer.imageName = Specializable<AssetName>::plain(asset);
    // Centred on the point when its group sits at the canvas centre at scale 1; another target group is
    // compensated where the layer goes in.
    layer.position = Specializable<Position>::plain(
        Position{1, Translation{roundedTranslation(centeredAt.x() - IconCanvas::centre),
                                roundedTranslation(centeredAt.y() - IconCanvas::centre)}});
    // Made here rather than by the command, so that the caller gets the same identity the batch
    // inserts. In the batch the asset precedes the layer that names it.
    const LayerID id = LayerID::fresh();
    return NewLayer{EditorCommand::batch(
                        {EditorCommand::setAsset(asset, shape.svg()), newLayerCommand(document, id, layer, selection)}),
                    id};
}

NewLayer insertShapeCommand(const EditorDocument &document, ParametricShape::Preset preset,
                            const Selection &selection) {
    return insertShapeCommand(document, preset.shape(), preset.title(), QPointF(IconCanvas::centre, IconCanvas::centre),
                              selection);
}

} // namespace vorla
