/*
 * Answers with the stored sizes while the asset bytes are unchanged, and otherwise has them worked
 * out with the previous run at hand.
 */
#include "App/Canvas/ArtworkSizeCache.h"

#include <algorithm>

namespace vorla {
namespace {

// Bytes shared between the bundles compare without being read.
bool sameAssets(const std::map<AssetName, QByteArray> &a, const std::map<AssetName, QByteArray> &b) {
    return std::ranges::equal(a, b, [](const auto &left, const auto &right) {
        return left.first == right.first && left.second.size() == right.second.size() &&
               (left.second.constData() == right.second.constData() || left.second == right.second);
    });
}

} // namespace

const ArtworkSizes &ArtworkSizeCache::sizes(const IconBundle &bundle) {
    if (sameAssets(bundle.assets, m_run.assets))
        return m_run.sizes;
    // The assets are replaced only after this call, because artworkSizes() is given the previous
    // run.
    m_run.sizes = artworkSizes(bundle, m_run);
    m_run.assets = bundle.assets;
    return m_run.sizes;
}

} // namespace vorla
