/*
 * Remembers stroke outlines and fold answers in one list under one mutex, the most recently used
 * entry first. Lookups and stores both find entries through used(), which moves a match to the
 * front. keep() merges what is known, then drops entries from the back until their number and
 * total elements fit.
 */
#include "Shapes/StrokeOutlineCache.h"

#include <algorithm>

namespace vorla {

StrokeOutlineCache &StrokeOutlineCache::shared() {
    // Never destroyed: a worker thread may still draw a stroke while the program's statics go.
    static auto *const cache = new StrokeOutlineCache;
    return *cache;
}

std::optional<Path> StrokeOutlineCache::outline(const Key &key) {
    const std::scoped_lock lock(m_mutex);
    const Entry *entry = used(key);
    // Also empty when only the fold answer was kept for this key.
    return entry ? entry->outline : std::nullopt;
}

void StrokeOutlineCache::keepOutline(const Key &key, const Path &outline) {
    const std::scoped_lock lock(m_mutex);
    keep(Entry{key, outline, std::nullopt});
}

std::optional<bool> StrokeOutlineCache::folds(const Key &key) {
    const std::scoped_lock lock(m_mutex);
    const Entry *entry = used(key);
    return entry ? entry->folds : std::nullopt;
}

void StrokeOutlineCache::keepFolds(const Key &key, bool folds) {
    const std::scoped_lock lock(m_mutex);
    keep(Entry{key, std::nullopt, folds});
}

qsizetype StrokeOutlineCache::Entry::elements() const {
    return key.centreLine.elements().size() + (outline ? outline->elements().size() : 0);
}

// Call with m_mutex held; the pointer holds only until m_entries next changes.
StrokeOutlineCache::Entry *StrokeOutlineCache::used(const Key &key) {
    const auto found = std::ranges::find(m_entries, key, &Entry::key);
    if (found == m_entries.end())
        return nullptr;
    m_entries.move(found - m_entries.begin(), 0);
    return &m_entries.front();
}

void StrokeOutlineCache::keep(Entry entry) {
    if (Entry *known = used(entry.key)) {
        // Keeping a fold answer thus preserves an earlier outline, and the reverse.
        entry.outline = entry.outline ? entry.outline : known->outline;
        entry.folds = entry.folds ? entry.folds : known->folds;
        // Subtract before removeFirst(), which destroys what known points to.
        m_elements -= known->elements();
        m_entries.removeFirst();
    }
    // Too large even alone: storing it would evict all the others first.
    if (entry.elements() > elementCapacity)
        return;
    m_elements += entry.elements();
    m_entries.prepend(std::move(entry));
    while (m_entries.size() > capacity || m_elements > elementCapacity) {
        m_elements -= m_entries.back().elements();
        m_entries.removeLast();
    }
}

} // namespace vorla
