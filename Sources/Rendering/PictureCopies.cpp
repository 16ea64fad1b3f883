#include "Rendering/PictureCopies.h"

#include "Platform/PictureDecoder.h"
#include "Platform/Raster.h"
#include "Rendering/AssetDigests.h"
#include "Rendering/CancellationError.h"

#include <algorithm>
#include <cmath>

namespace vorla {

PictureCopies::PictureCopies(AssetDigests &digests) : PictureCopies(digests, PictureDecoder::application()) {}

PictureCopies::PictureCopies(AssetDigests &digests, PictureDecoder &decoder) : m_digests(digests), m_decoder(decoder) {}

ScaledPictures::Copied PictureCopies::forRender(const IconBundle &bundle, const ExportRender &render,
                                                std::stop_token stop) {
    ScaledPictures::Copied scaled{bundle, {}};
    for (const auto &[name, need] : ScaledPictures::needs(bundle, {render})) {
        if (QByteArray made = copy(bundle.assets.at(name), need, stop); !made.isEmpty()) {
            scaled.bundle.assets[name] = std::move(made);
            scaled.needs.emplace(name, need);
        }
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
    // The crop is in the pixels the need was measured in: a picture of any other size is not the one it was for.
    const std::optional<QSizeF> natural = Raster::naturalSize(picture);
    if (!natural || natural->toSize() != need.layoutSize.toSize() || need.crop.isEmpty())
        return {};
    // Decoded no smaller than the copy needs: the crop's part of it at least the copy's pixels.
    const QSize target(int(std::ceil(natural->width() * need.pixels.width() / need.crop.width())),
                       int(std::ceil(natural->height() * need.pixels.height() / need.crop.height())));
    const QImage decoded = decoder.picture(picture, target, stop);
    if (stop.stop_requested())
        throw CancellationError();
    return ScaledPictures::copy(decoded, need);
}

} // namespace vorla
