#pragma once

#include "Platform/Path.h"
#include "Shapes/ParametricShape.h"
#include "Shapes/WidthProfile.h"

#include <QList>

#include <mutex>
#include <optional>

namespace vorla {

// The outlines of the strokes outlined last, and whether they fold, so that a stroke outlined again with the same
// geometry costs a lookup. A layer's stroke is: its asset is written and then drawn, and it is drawn again at each
// zoom, in each appearance and after each change of its paint, while the outline of a long pen path under a wide
// stroke costs tens of milliseconds. The least recently used stroke goes first, past `capacity` strokes or past
// `elementCapacity` path elements in all, centre lines and outlines (about 14 MB); a stroke larger than that is not
// kept. Safe to use from any thread.
class StrokeOutlineCache {
public:
    // Everything an outline is made from; compared in this order, the centre line last since it costs the most.
    struct Key {
        double width;
        ParametricShape::Stroke::Cap cap;
        ParametricShape::Stroke::Join join;
        double tolerance;
        std::optional<WidthProfile> profile;
        Path centreLine;

        bool operator==(const Key &) const = default;
    };

    static constexpr qsizetype capacity = 16;
    static constexpr qsizetype elementCapacity = 1 << 18;

    // The one strokeOutline() and strokeFolds() keep their results in.
    static StrokeOutlineCache &shared();

    std::optional<Path> outline(const Key &key);
    void keepOutline(const Key &key, const Path &outline);
    std::optional<bool> folds(const Key &key);
    void keepFolds(const Key &key, bool folds);

private:
    struct Entry {
        Key key;
        std::optional<Path> outline;
        std::optional<bool> folds;

        // What it holds, counted in path elements: its centre line's and its outline's.
        qsizetype elements() const;
    };

    // The entry for the key moved to the front, or none. Called locked, as keep() is.
    Entry *used(const Key &key);
    // Puts the entry at the front with what an entry for its key knew besides, then drops the least recently used
    // past the capacities; an entry holding more than all of them is dropped at once.
    void keep(Entry entry);

    std::mutex m_mutex;
    // Most recently used first.
    QList<Entry> m_entries;
    qsizetype m_elements = 0;
};

} // namespace vorla
