#include "Rendering/PictureCopies.h"

namespace vorla {

ScaledPictures::Copied PictureCopies::forRender(const IconBundle &bundle, const ExportRender &render) {
    ScaledPictures::Copied scaled{bundle, {}};
    for (const auto &[name, need] : ScaledPictures::needs(bundle, {render})) {
        if (QByteArray made = copy(bundle.assets.at(name), need); !made.isEmpty()) {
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

const PictureCopies::Entry *PictureCopies::find(const QByteArray &picture, const ScaledPictures::Need &need) const {
    for (const Entry &entry : m_entries) {
        // The bytes are shared between a document's versions, so the same picture is mostly the same bytes.
        if (entry.need == need && (entry.picture.constData() == picture.constData() || entry.picture == picture))
            return &entry;
    }
    return nullptr;
}

QByteArray PictureCopies::copy(const QByteArray &picture, const ScaledPictures::Need &need) {
    const std::lock_guard making(m_making);
    {
        const std::lock_guard lock(m_mutex);
        if (const Entry *known = find(picture, need))
            return known->copy;
    }
    QByteArray made = ScaledPictures::copy(picture, need);
    const std::lock_guard lock(m_mutex);
    ++m_madeCount;
    m_entries.push_front({picture, need, made});
    if (m_entries.size() > size_t(kept))
        m_entries.pop_back();
    return made;
}

} // namespace vorla
