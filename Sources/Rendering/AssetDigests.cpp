/*
 * Caches SHA-256 digests by buffer address, so shared bytes are hashed once while their entry
 * lasts. Each entry holds a reference to its buffer, which keeps the address from being reused and
 * makes edits elsewhere detach.
 */
#include "Rendering/AssetDigests.h"

#include <QCryptographicHash>

namespace vorla {

QByteArray AssetDigests::digest(const QByteArray &bytes) {
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_entries.find(bytes.constData());
        if (found != m_entries.end() && found->bytes.size() == bytes.size()) {
            found->lastRound = m_round;
            return found->digest;
        }
    }
    // Hashing runs unlocked so other threads are not held up; two may hash the same bytes, and
    // both are counted.
    const QByteArray computed = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    const std::lock_guard lock(m_mutex);
    ++m_hashCount;
    m_entries.insert(bytes.constData(), Entry{bytes, computed, m_round});
    return computed;
}

void AssetDigests::finishRound() {
    const std::lock_guard lock(m_mutex);
    // Drops entries unused for keptRounds rounds or held by nobody else.
    m_entries.removeIf([this](const auto &entry) {
        return m_round - entry.value().lastRound >= keptRounds || entry.value().bytes.isDetached();
    });
    ++m_round;
}

void AssetDigests::forgetUnheld() {
    const std::lock_guard lock(m_mutex);
    // Held here alone, the bytes cannot be shared again: nothing outside the lock can copy them meanwhile.
    m_entries.removeIf([](const auto &entry) { return entry.value().bytes.isDetached(); });
}

qint64 AssetDigests::hashCount() const {
    const std::lock_guard lock(m_mutex);
    return m_hashCount;
}

} // namespace vorla
