#pragma once

#include "Editor/PropertyState.h"
#include "Editor/SpecializableEditing.h"
#include "IconFormat/Appearance.h"
#include "IconFormat/Specializable.h"

#include <optional>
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
};

} // namespace vorla
