#pragma once

#include "App/Inspector/Differ.h"
#include "Editor/EditorDocument.h"
#include "Editor/ElementID.h"
#include "Editor/PropertyState.h"
#include "IconFormat/Appearance.h"

#include <QList>

#include <optional>
#include <type_traits>

namespace vorla {

// The identity the editor gives a group or a layer.
template <typename Owner> using IdentityOf = std::conditional_t<std::is_same_v<Owner, IconGroup>, GroupID, LayerID>;
// The model type a group or layer identity names.
template <typename ID> using OwnerOf = std::conditional_t<std::is_same_v<ID, GroupID>, IconGroup, IconLayer>;

// One property across the selected groups or layers: the state of the most recently selected one that the
// document still holds, and whether their values differ (one that cannot be read counts as having no value).
// Rows that compare parts of a value (an amount apart from its switch) use the readable values alone.
template <typename T> struct SelectionState {
    PropertyState<T> state;
    bool mixed;
    // The values that could be read, in selection order.
    QList<T> readable;

    // None when the document holds none of the elements.
    template <typename Owner>
    static std::optional<SelectionState> of(const EditorDocument &document, const QList<IdentityOf<Owner>> &ids,
                                            std::optional<Specializable<T>> Owner::*member,
                                            const Appearance &appearance) {
        std::optional<PropertyState<T>> last;
        QList<std::optional<T>> values;
        QList<T> readable;
        for (const IdentityOf<Owner> &id : ids) {
            if (const std::optional<Owner> owner = element(document, id)) {
                last = propertyState(*owner, member, appearance);
                values.append(last->value());
                if (values.back())
                    readable.append(*values.back());
            }
        }
        if (!last)
            return std::nullopt;
        return SelectionState{*last, differ(values), readable};
    }

    friend bool operator==(const SelectionState &, const SelectionState &) = default;

private:
    static std::optional<IconGroup> element(const EditorDocument &document, const GroupID &id) {
        return document.group(id);
    }
    static std::optional<IconLayer> element(const EditorDocument &document, const LayerID &id) {
        return document.layer(id);
    }
};

} // namespace vorla
