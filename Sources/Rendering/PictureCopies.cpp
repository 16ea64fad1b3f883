#include "Rendering/PictureCopies.h"

#include "Platform/PictureDecoder.h"
#include "Platform/Raster.h"
#include "Rendering/AssetDigests.h"
#include "Rendering/CancellationError.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>

namespace vorla {

PictureCopies::PictureCopies(AssetDigests &digests) : PictureCopies(digests, PictureDecoder::application()) {}

PictureCopies::PictureCopies(AssetDigests &digests, PictureDecoder &decoder) : m_digests(digests), m_decoder(decoder) {}

IconBundle PictureCopies::forRender(const IconBundle &bundle, const ExportRender &render, std::stop_token stop) {
    IconBundle scaled = bundle;
    for (const auto &[name, need] : ScaledPictures::needs(bundle, {render})) {
        if (QByteArray made = copy(bundle.assets.at(name), need, stop); !made.isEmpty())
            scaled.assets[name] = std::move(made);
    }
    return scaled;
}

qint64 PictureCopies::madeCount() const {
    const std::lock_guard lock(m_mutex);
    return m_madeCount;
}

const PictureCopies::Entry *PictureCopies::find(const QByteArray &digest, const ScaledPictures::Need &need) const {
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry &entry) { return entry.need == need && entry.digest == digest; });
    return found == m_entries.end() ? nullptr : &*found;
}

QByteArray PictureCopies::copy(const QByteArray &picture, const ScaledPictures::Need &need,
                               const std::stop_token &stop) {
    const Making making{m_digests.digest(picture), need};
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (const Entry *known = find(making.digest, need))
                return known->copy;
            if (std::find(m_making.begin(), m_making.end(), making) == m_making.end())
                break;
            // The same copy is on its way for another render: waited for, then looked up again (it stays unknown
            // when its maker was stopped or the picture is unreadable, and this render makes it).
            if (!m_made.wait(lock, stop,
                             [&] { return std::find(m_making.begin(), m_making.end(), making) == m_making.end(); }))
                throw CancellationError();
        }
        m_making.push_back(making);
    }
    QByteArray made;
    try {
        made = PictureCopies::made(picture, need, m_decoder, stop);
    } catch (...) {
        // Stopped, or out of memory: the renders waiting for this copy make it themselves.
        finishMaking(making, {});
        throw;
    }
    finishMaking(making, made);
    return made;
}

void PictureCopies::finishMaking(const Making &making, const QByteArray &made) {
    {
        const std::lock_guard lock(m_mutex);
        std::erase(m_making, making);
        if (!made.isEmpty()) {
            ++m_madeCount;
            m_entries.push_front({making.digest, making.need, made});
            if (m_entries.size() > size_t(kept))
                m_entries.pop_back();
        }
    }
    m_made.notify_all();
}

QByteArray PictureCopies::made(const QByteArray &picture, const ScaledPictures::Need &need, PictureDecoder &decoder,
                               std::stop_token stop) {
    const std::optional<QSizeF> natural = Raster::naturalSize(picture);
    if (!natural || natural->isEmpty())
        return {};
    // The picture at the copy's size: its sides halve apart while it is decoded, so it is drawn back to its aspect.
    const QSize size = QSize(int(std::ceil(natural->width())), int(std::ceil(natural->height())))
                           .scaled(need.longestSide, need.longestSide, Qt::KeepAspectRatio)
                           .expandedTo(QSize(1, 1));
    const QImage decoded = decoder.stretched(picture, size, stop);
    if (stop.stop_requested())
        throw CancellationError();
    if (decoded.isNull())
        return {};
    QByteArray lossless;
    QBuffer buffer(&lossless);
    // Read back at once and dropped: written uncompressed, which is fastest.
    if (!buffer.open(QIODevice::WriteOnly) || !decoded.save(&buffer, "PNG", 100))
        return {};
    return ScaledPictures::copy(lossless, need);
}

} // namespace vorla
