#pragma once

#include "App/Inspector/InspectorController.h"
#include "App/InspectorSections/SelectionState.h"
#include "Editor/PropertyState.h"
#include "Editor/SpecializableEditing.h"
#include "IconFormat/Appearance.h"
#include "IconFormat/Specializable.h"

#include <QList>
#include <QString>

#include <optional>
#include <type_traits>
#include <utility>

namespace vorla {

// How an inspector edit changes one per-appearance property of a group or layer for the edited appearance.
// A value the file holds and this app cannot read is never overwritten, and a written property stays in the
// file even when it equals the fallback its field table gives.
class PropertyWriter {
public:
    // Sets `change(current)` for the appearance, where current is the property's value there, else its
    // fallback. An owner whose property cannot be read is left as it is.
    template <typename Owner, typename T, typename Change>
    static void write(Owner &owner, std::optional<Specializable<T>> Owner::*member, const Appearance &appearance,
                      Change &&change) {
        if (propertyState(owner, member, appearance).kind() == PropertyState<T>::Kind::unreadable)
            return;
        const T fallback = propertyFieldOf(member).fallback.value();
        const std::optional<Specializable<T>> &property = owner.*member;
        const T current = property ? property->value(appearance).value_or(fallback) : fallback;
        owner.*member = setting(property, std::forward<Change>(change)(current), appearance, fallback);
    }

    // Writes the change into each listed group (or layer) the inspector's document holds, for the inspector's
    // edited appearance, as one edit named `name` plus the appearance's suffix; live while a gesture runs.
    template <typename Owner, typename T, typename Change>
    static void set(InspectorController &inspector, const QList<IdentityOf<Owner>> &ids,
                    std::optional<Specializable<T>> Owner::*member, const QString &name, bool live, Change change) {
        const Appearance appearance = inspector.appearance();
        const auto mutation = [member, appearance, change](Owner &owner) { write(owner, member, appearance, change); };
        if constexpr (std::is_same_v<Owner, IconGroup>)
            inspector.editGroups(ids, name, live, mutation);
        else
            inspector.editLayers(ids, name, live, mutation);
    }

    // The transform that sets a whole value, whatever the current one.
    template <typename T> static auto to(T value) {
        return [value = std::move(value)](const T &) { return value; };
    }
};

} // namespace vorla
