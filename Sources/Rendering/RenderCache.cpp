/*
 * Keeps rendered images in a hash with a separate list of keys in order of use. digestOf() makes
 * the content part of a key, while find() and insert() move a key to the recent end and insert()
 * then evicts from the other. The hash, the list and the byte total must change together, or
 * eviction would look up keys that are gone.
 */
#include "Rendering/RenderCache.h"

#include "IconFormat/IconBundle.h"
#include "Rendering/AssetDigests.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace vorla {

namespace {

// Names in Unicode text order: canonically equivalent names are equal, the rest ordered by Unicode scalar value
// (not by UTF-16 code unit, which puts characters beyond the first plane before U+E000..U+FFFF).
QList<uint> orderKey(const QString &name) {
    // Composing first makes "e" with U+0301 equal to U+00E9. By scalar value U+FFFD sorts before
    // U+10000, whose first UTF-16 unit, 0xD800, would put it ahead.
    return name.normalized(QString::NormalizationForm_C).toUcs4();
}

} // namespace

QByteArray RenderCache::Key::digestOf(const IconBundle &bundle, const QString &toolVersion,
                                      AssetDigests &assetDigests) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(toolVersion.toUtf8());
    hash.addData(bundle.documentJSON());

    struct Entry {
        QList<uint> order;
        const QString *name;
        const QByteArray *bytes;
    };
    std::vector<Entry> entries;
    entries.reserve(bundle.assets.size());
    for (const auto &[name, bytes] : bundle.assets)
        entries.push_back({orderKey(name.rawValue), &name.rawValue, &bytes});
    // The sort is stable, so names with equal keys keep the order of the bundle's own container.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.order < b.order; });
    for (const Entry &entry : entries) {
        hash.addData(entry.name->toUtf8());
        char count[8];
        qToLittleEndian<qint64>(entry.bytes->size(), count);
        hash.addData(QByteArrayView(count, sizeof count));
        hash.addData(assetDigests.digest(*entry.bytes));
    }
    assetDigests.finishRound();
    return hash.result();
}

RenderCache::RenderCache(qint64 capacity, qint64 byteLimit)
    : m_capacity(std::max<qint64>(1, capacity)), m_byteLimit(byteLimit) {}

std::optional<RenderedImage> RenderCache::find(const Key &key) {
    const auto found = m_images.constFind(key);
    if (found == m_images.constEnd())
        return std::nullopt;
    touch(key);
    return *found;
}

void RenderCache::insert(const Key &key, const RenderedImage &image) {
    // The replaced image's size leaves the total before the new one is added: 1000 bytes with a
    // 300-byte image replaced by 500 gives 1200.
    if (const auto found = m_images.constFind(key); found != m_images.constEnd())
        m_bytes -= found->png.size();
    m_images.insert(key, image);
    m_bytes += image.png.size();
    touch(key);
    // The new key is already last, so it is never the one evicted. With a limit of 100, images of
    // 60 and 70 shrink to the 70 alone, while a single image of 150 stays.
    while (m_images.size() > m_capacity || (m_bytes > m_byteLimit && m_images.size() >= 2)) {
        const auto oldest = m_images.find(m_order.takeFirst());
        m_bytes -= oldest->png.size();
        m_images.erase(oldest);
    }
}

void RenderCache::remove(const Key &key) {
    const auto found = m_images.constFind(key);
    if (found == m_images.constEnd())
        return;
    m_bytes -= found->png.size();
    m_images.erase(found);
    m_order.removeOne(key);
}

void RenderCache::touch(const Key &key) {
    m_order.removeOne(key);
    m_order.append(key);
}

size_t qHash(const RenderCache::Key &key, size_t seed) noexcept {
    return qHashMulti(seed, key.digest, key.request);
}

} // namespace vorla
