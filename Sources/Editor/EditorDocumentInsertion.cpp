#include "Editor/AssetNameIndex.h"
#include "Editor/EditorDocument.h"

#include <algorithm>

namespace vorla {

namespace {

const Appearance light(Appearance::Kind::light);
const Appearance dark(Appearance::Kind::dark);
const Appearance tinted(Appearance::Kind::tinted);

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

bool EditorDocument::isShown(const IconGroup &group) {
    return !isHiddenIn(group, light) || !isHiddenIn(group, dark) || !isHiddenIn(group, tinted);
}

qsizetype EditorDocument::shownGroupCount() const {
    return std::ranges::count_if(m_bundle.document.groups, &EditorDocument::isShown);
}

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

} // namespace vorla
