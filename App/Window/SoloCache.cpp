/*
 * Keeps one solo view together with the document and elements it was made from, and rebuilds it
 * when either differs.
 */
#include "App/Window/SoloCache.h"

#include "App/Canvas/CanvasSignposter.h"

namespace vorla {

// The result refers into the entry, so it lasts only until a call that rebuilds the view.
const EditorDocument &SoloCache::view(const EditorDocument &document, const QList<ElementID> &soloing) {
    if (m_entry && m_entry->soloing == soloing && m_entry->document == document)
        return m_entry->view;
    const Signposter::Interval interval = CanvasSignposter::shared().beginInterval(QStringLiteral("Solo"));
    m_entry.reset();
    m_entry.emplace(Entry{soloing, document, document.soloed(soloing)});
    ++m_builds;
    return m_entry->view;
}

std::optional<IconBundle> SoloCache::documentOf(const IconBundle &viewBundle) const {
    if (m_entry && m_entry->view.bundle() == viewBundle)
        return m_entry->document.bundle();
    return std::nullopt;
}

} // namespace vorla
