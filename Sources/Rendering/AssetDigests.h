#pragma once

#include <QByteArray>
#include <QHash>
#include <QtGlobal>

#include <mutex>

namespace vorla {

// SHA-256 digests of asset bytes, remembered by the buffer that holds the bytes: an edit never changes a shared
// buffer, it makes a new one, so a bundle digested again after a one-asset edit hashes only that asset. Each
// remembered digest keeps its bytes, so that their buffer cannot be freed and reused for other bytes meanwhile, but
// only while someone else holds them too: bytes held here alone can never be asked for again, and keeping them would
// keep a closed document's pictures in memory. A digest that the last `keptRounds` rounds did not ask for is
// forgotten as well. Safe to use from several threads; the hashing itself runs outside the lock.
class AssetDigests {
public:
    static constexpr qint64 keptRounds = 4;

    QByteArray digest(const QByteArray &bytes);
    // Ends a round (typically one bundle digested) and forgets what the last rounds did not use and what nothing else
    // holds.
    void finishRound();
    // Forgets the digests of bytes that nothing else holds any longer, freeing those bytes.
    void forgetUnheld();
    // How many times bytes were hashed so far.
    qint64 hashCount() const;

private:
    struct Entry {
        QByteArray bytes;
        QByteArray digest;
        qint64 lastRound = 0;
    };

    mutable std::mutex m_mutex;
    QHash<const char *, Entry> m_entries;
    qint64 m_round = 0;
    qint64 m_hashCount = 0;
};

} // namespace vorla
