/*
 * Maintains an ordered selection whose last element is the focus, and answers questions about it
 * against a document handed in with the call. The overlap rule between a group and its layers
 * rests on the document's parent lookup, so adding, covering and building from a list need the
 * document that holds the elements. Lookups that touch only the list, such as the focus or a
 * single element, need none.
 */
#include "Editor/Selection.h"

#include "Editor/EditorDocument.h"

#include <QSet>

namespace vorla {

Selection::Selection(const std::optional<ElementID> &element) {
    if (element)
        elements.append(*element);
}

// As adding each element in turn, in one pass from the back: an element stays unless a later one is the same,
// or overlaps it (a later layer of a group, or the later group of a layer).
Selection::Selection(const QList<ElementID> &elements, const EditorDocument &document) {
    QSet<ElementID> later;
    QSet<ElementID> groupsOfLaterLayers;
    QList<ElementID> kept;
    for (auto element = elements.crbegin(); element != elements.crend(); ++element) {
        const std::optional<ElementID> parent = document.parent(*element);
        // A group is checked against the parents of later layers; anything else is checked for its
        // own parent among the later elements.
        const bool overlapped =
            element->groupID() ? groupsOfLaterLayers.contains(*element) : parent && later.contains(*parent);
        if (!later.contains(*element) && !overlapped)
            kept.append(*element);
        // Dropped elements are recorded too, since adding them would already have removed earlier
        // ones. For layers a and b of group G, the list a, G, b ends as b alone: b drops G, yet G
        // had dropped a.
        later.insert(*element);
        if (parent)
            groupsOfLaterLayers.insert(*parent);
    }
    this->elements = QList<ElementID>(kept.crbegin(), kept.crend());
}

Selection Selection::icon() {
    Selection selection;
    selection.isIcon = true;
    return selection;
}

bool Selection::overlaps(const ElementID &a, const ElementID &b, const EditorDocument &document) {
    return document.parent(a) == b || document.parent(b) == a;
}

void Selection::add(const ElementID &element, const EditorDocument &document) {
    elements.removeIf(
        [&](const ElementID &selected) { return selected == element || overlaps(selected, element, document); });
    elements.append(element);
    isIcon = false;
}

void Selection::toggle(const ElementID &element, const EditorDocument &document) {
    if (elements.contains(element))
        elements.removeAll(element);
    else
        add(element, document);
}

Selection Selection::existing(const EditorDocument &document) const {
    Selection kept = *this;
    // If the focus goes, the last element left takes its place.
    kept.elements.removeIf([&](const ElementID &element) { return !document.contains(element); });
    return kept;
}

bool Selection::covers(const ElementID &element, const EditorDocument &document) const {
    if (contains(element))
        return true;
    const std::optional<ElementID> parent = document.parent(element);
    return parent && contains(*parent);
}

QList<ElementID> Selection::frontToBack(const EditorDocument &document) const {
    QList<ElementID> ordered;
    if (elements.isEmpty())
        return ordered;
    const QSet<ElementID> selected(elements.cbegin(), elements.cend());
    const QList<GroupID> &groupIDs = document.groupIDs();
    const QList<QList<LayerID>> &layerIDs = document.layerIDs();
    for (qsizetype groupIndex = 0; groupIndex < groupIDs.size(); ++groupIndex) {
        if (selected.contains(groupIDs[groupIndex]))
            ordered.append(groupIDs[groupIndex]);
        // The two lists run in parallel by group index; value() yields an empty list if there is
        // no entry for the group.
        for (const LayerID &layer : layerIDs.value(groupIndex)) {
            if (selected.contains(layer))
                ordered.append(layer);
        }
    }
    return ordered;
}

std::optional<ElementID> Selection::single() const {
    return elements.size() == 1 ? std::optional(elements.front()) : std::nullopt;
}

std::optional<ElementID> Selection::focus() const {
    return elements.isEmpty() ? std::nullopt : std::optional(elements.back());
}

size_t qHash(const Selection &selection, size_t seed) noexcept {
    // Hashes the fields that == compares, in list order, so equal selections hash alike.
    seed = qHashMulti(seed, selection.elements.size());
    for (const ElementID &element : selection.elements)
        seed = qHashMulti(seed, element);
    return qHashMulti(seed, selection.isIcon);
}

} // namespace vorla
