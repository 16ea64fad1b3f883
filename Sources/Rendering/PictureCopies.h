#pragma once

#include "IconFormat/IconBundle.h"
#include "Rendering/ExportPlan.h"
#include "Rendering/ScaledPictures.h"

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stop_token>
#include <vector>

namespace vorla {

class AssetDigests;
class PictureDecoder;

// The copies of pictures (ScaledPictures) made last, so that the renders of one picture at one size make it once: a
// document's six appearance previews, and the previews of each edit that leaves the picture as it was. A copy is
// known by the digest of its original, never by the original's bytes, so nothing of a closed document's pictures
// stays here but their small copies. Copies are looked up before anything waits: a known copy never waits for another
// picture's making, and a render asking for a copy on its way waits for that one alone. Pictures are decoded through
// the application's decoder, shared with the canvas, which bounds the memory of decodes running at once. Any thread
// may call it.
class PictureCopies {
public:
    static constexpr qsizetype kept = 8;

    // Digests of the originals come from `digests`, which the renderer keeps for its own cache key.
    explicit PictureCopies(AssetDigests &digests);
    PictureCopies(AssetDigests &digests, PictureDecoder &decoder);

    // The bundle with each picture of which `render` needs fewer pixels than it has replaced by its copy, remembered
    // or made now, and what each copy is of its original. Blocking while a picture is decoded; throws
    // CancellationError when `stop` is requested, abandoning a copy being made that no other render waits for.
    ScaledPictures::Copied forRender(const IconBundle &bundle, const ExportRender &render, std::stop_token stop = {});
    // How many copies were made so far.
    qint64 madeCount() const;

    // The copy of one picture, made now from one decode by `decoder` (ScaledPictures::copy), so that the picture is
    // decoded once with everyone else who needs it. Empty when the picture cannot be read or is not of the need's
    // layout size, and when its copy would be larger than a file the renderer tool reads; throws CancellationError
    // when `stop` is requested.
    static QByteArray made(const QByteArray &picture, const ScaledPictures::Need &need, PictureDecoder &decoder,
                           std::stop_token stop);

private:
    struct Entry {
        QByteArray digest;
        ScaledPictures::Need need;
        QByteArray copy;
    };
    struct Making {
        QByteArray digest;
        ScaledPictures::Need need;
        friend bool operator==(const Making &, const Making &) = default;
    };

    QByteArray copy(const QByteArray &picture, const ScaledPictures::Need &need, const std::stop_token &stop);
    const Entry *find(const QByteArray &digest, const ScaledPictures::Need &need) const;
    // The copy is no longer on its way: kept when it was made, and the renders waiting for it go on.
    void finishMaking(const Making &making, const QByteArray &made);

    AssetDigests &m_digests;
    PictureDecoder &m_decoder;
    mutable std::mutex m_mutex;
    std::condition_variable_any m_made;
    // The most recent first.
    std::deque<Entry> m_entries;
    // The copies being made now.
    std::vector<Making> m_making;
    qint64 m_madeCount = 0;
};

} // namespace vorla
