#pragma once

#include "IconFormat/IconBundle.h"
#include "Rendering/ExportPlan.h"
#include "Rendering/ScaledPictures.h"

#include <QByteArray>

#include <deque>
#include <mutex>

namespace vorla {

// The copies of pictures (ScaledPictures) made last, so that the renders of one picture at one size decode it
// once: a document's six appearance previews, and the previews of each edit that leaves the picture as it was. Copies
// are made one at a time, so memory holds one decoded picture at most however many renders ask at once. Any thread
// may call it.
class PictureCopies {
public:
    static constexpr qsizetype kept = 8;

    // The bundle with each picture of which `render` needs fewer pixels than it has replaced by its copy, remembered
    // or made now, and what each copy is of its original. Blocking while a picture is decoded.
    ScaledPictures::Copied forRender(const IconBundle &bundle, const ExportRender &render);
    // How many copies were made so far.
    qint64 madeCount() const;

private:
    struct Entry {
        QByteArray picture;
        ScaledPictures::Need need;
        QByteArray copy;
    };

    QByteArray copy(const QByteArray &picture, const ScaledPictures::Need &need);
    const Entry *find(const QByteArray &picture, const ScaledPictures::Need &need) const;

    mutable std::mutex m_mutex;
    // Held while a copy is made, so that a render asking for the same one waits for it instead of decoding it again.
    std::mutex m_making;
    // The most recent first.
    std::deque<Entry> m_entries;
    qint64 m_madeCount = 0;
};

} // namespace vorla
