#pragma once

#include "Rendering/RenderRequest.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vorla {

class AssetDigests;
class IconBundle;

// Rendered images by bundle content and request, least recently used evicted first.
//
// Invariants: order() holds every key of the cache exactly once, least recently used first; bytes() is the
// sum of the kept PNG sizes; after a store the count is at most the capacity, and the bytes are at most the
// byte limit unless a single image is left.
class RenderCache {
public:
    struct Key {
        // SHA-256 of the bundle's content and the tool version (digestOf()).
        QByteArray digest;
        RenderRequest request;

        // SHA-256 over the tool version (UTF-8), the bundle's "icon.json" as it would be saved, then for each
        // asset in Unicode order of its name: the name (UTF-8), its byte count as 8 bytes little-endian, and
        // the SHA-256 of its bytes, taken from `assetDigests` where they know it. Other files of the bundle are
        // left out. Throws IconFormatError when "icon.json" cannot be encoded.
        static QByteArray digestOf(const IconBundle &bundle, const QString &toolVersion, AssetDigests &assetDigests);

        friend bool operator==(const Key &, const Key &) = default;
    };

    // A capacity below 1 counts as 1.
    RenderCache(qint64 capacity, qint64 byteLimit);

    qint64 capacity() const { return m_capacity; }
    qint64 byteLimit() const { return m_byteLimit; }
    qint64 bytes() const { return m_bytes; }
    qsizetype count() const { return m_images.size(); }
    const QList<Key> &order() const { return m_order; }

    // The kept image, which becomes the most recently used; none when the key is not kept.
    std::optional<RenderedImage> find(const Key &key);
    // Keeps the image as the most recently used (replacing one under the same key) and evicts from the
    // least recently used end while over the capacity, or over the byte limit with two or more kept.
    void insert(const Key &key, const RenderedImage &image);
    // Forgets the key; evicts nothing else.
    void remove(const Key &key);

private:
    void touch(const Key &key);

    qint64 m_capacity;
    qint64 m_byteLimit;
    QHash<Key, RenderedImage> m_images;
    QList<Key> m_order;
    qint64 m_bytes = 0;
};

size_t qHash(const RenderCache::Key &key, size_t seed = 0) noexcept;

} // namespace vorla
