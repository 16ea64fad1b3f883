#pragma once

#include "Editor/ElementID.h"

#include <QHashFunctions>
#include <QList>

#include <optional>

namespace vorla {

class EditorDocument;

// What the user has selected in a document window: groups, layers and reference images in the order they
// were added, the last one being the focus; or the icon itself, which stands for the document's background
// and has no elements.
//
// add() keeps two invariants: no element appears twice, and a layer and the group that holds it are never
// selected together (the one added last wins). A selection built from one element or by assigning its
// fields is taken as it is. The selection knows nothing of the document until an operation is handed one.
struct Selection {
    QList<ElementID> elements;
    bool isIcon = false;

    Selection() = default;
    // That one element, or none.
    explicit Selection(const std::optional<ElementID> &element);
    // Each element added in order.
    Selection(const QList<ElementID> &elements, const EditorDocument &document);

    static Selection icon();

    // Drops the element itself and whatever it overlaps (its group, or its own layers), appends it as the
    // focus, and ends an icon selection.
    void add(const ElementID &element, const EditorDocument &document);
    // Removes a selected element (the icon selection stays as it was), else adds it.
    void toggle(const ElementID &element, const EditorDocument &document);

    // Without the elements the document no longer holds; order and isIcon kept.
    Selection existing(const EditorDocument &document) const;
    // Whether the element is selected or its group is.
    bool covers(const ElementID &element, const EditorDocument &document) const;
    // The selected groups and layers in document order, front first, each group before its own layers;
    // references and elements the document does not hold are left out.
    QList<ElementID> frontToBack(const EditorDocument &document) const;

    // True for the icon selection too: it has no elements.
    bool isEmpty() const { return elements.isEmpty(); }
    qsizetype count() const { return elements.size(); }
    // The element when there is exactly one.
    std::optional<ElementID> single() const;
    // The element added last.
    std::optional<ElementID> focus() const;
    bool contains(const ElementID &element) const { return elements.contains(element); }

    friend bool operator==(const Selection &, const Selection &) = default;

private:
    static bool overlaps(const ElementID &a, const ElementID &b, const EditorDocument &document);
};

size_t qHash(const Selection &selection, size_t seed = 0) noexcept;

} // namespace vorla
