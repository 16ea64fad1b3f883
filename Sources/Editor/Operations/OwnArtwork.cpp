/*
 * Replaces the SVG behind one layer without altering other layers that show the same asset. The
 * users are counted over the whole document, and a shared asset leads to a fresh copy.
 */
#include "Editor/Operations/OwnArtwork.h"

#include "Editor/AssetNameIndex.h"
#include "Editor/Operations/Insertion.h"

namespace vorla {

namespace {

bool uses(const IconLayer &layer, const AssetName &name) {
    if (!layer.imageName)
        return false;
    if (const AssetName *single = layer.imageName->plainValue())
        return *single == name;
    // A name that is not plain has specializations, so the pointer can be read.
    const QList<Specialization<AssetName>> &entries = *layer.imageName->specializations();
    return std::ranges::any_of(entries, [&](const Specialization<AssetName> &entry) { return entry.value == name; });
}

} // namespace

EditorCommand ownArtworkCommand(const EditorDocument &document, const QByteArray &bytes, const AssetName &replacing,
                                IconLayer &layer) {
    // Counts layers, not entries, and includes the edited layer itself: one user means nobody else
    // is affected.
    qsizetype users = 0;
    for (const IconGroup &group : document.bundle().document.groups)
        users += std::ranges::count_if(group.layers, [&](const IconLayer &each) { return uses(each, replacing); });
    if (users < 2)
        return EditorCommand::setAsset(replacing, bytes);
    // Every caller writes SVG, whatever the shared asset was.
    const AssetName fresh =
        uniqueAssetName(document, AssetNameIndex::split(replacing.rawValue).base, QStringLiteral("svg"));
    // The caller must write this layer back, or the fresh asset stays without a user.
    layer.imageName = Specializable<AssetName>::plain(fresh);
    return EditorCommand::setAsset(fresh, bytes);
}

} // namespace vorla
