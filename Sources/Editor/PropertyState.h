#pragma once

#include "Editor/AppearanceOverrides.h"
#include "IconFormat/Appearance.h"
#include "IconFormat/Fill.h"
#include "IconFormat/IconDocument.h"
#include "IconFormat/IconGroup.h"
#include "IconFormat/IconLayer.h"
#include "IconFormat/JSONValue.h"
#include "IconFormat/Specializable.h"

#include <QString>

#include <optional>

namespace vorla {

// One property as the inspector shows it for the appearance being edited: the value to show (the property's
// own for that appearance, else the default), whether the property is set at all, and its overrides; or
// unreadable, when the owner keeps the property's key among the keys it could not read.
template <typename T> class PropertyState {
public:
    enum class Kind { value, unreadable };

    static PropertyState shown(T value, bool isSet, AppearanceOverrides overrides) {
        return PropertyState(Shown{std::move(value), isSet, std::move(overrides)});
    }
    static PropertyState unreadable() { return PropertyState(std::nullopt); }

    // The key itself or the key + "-specializations" among the owner's unknown keys makes the property
    // unreadable, whatever the model holds: the format reader leaves a key there when its value fails to read.
    PropertyState(const std::optional<Specializable<T>> &property, const QString &key, const JSONValue::Object &unknown,
                  const T &defaultValue, const Appearance &appearance)
        : PropertyState(isUnreadable(key, unknown)
                            ? std::nullopt
                            : std::optional<Shown>(
                                  Shown{property ? property->value(appearance).value_or(defaultValue) : defaultValue,
                                        property.has_value(), AppearanceOverrides(property, appearance)})) {}

    // Whether the owner's unknown keys hold the property's key in either form.
    static bool isUnreadable(const QString &key, const JSONValue::Object &unknown) {
        return unknown.contains(key) || unknown.contains(specializationsKey(key));
    }

    Kind kind() const { return m_shown ? Kind::value : Kind::unreadable; }
    // The shown value; nothing when unreadable.
    std::optional<T> value() const { return m_shown ? std::optional<T>(m_shown->value) : std::nullopt; }
    // Whether the property is present in any form, even when the edited appearance resolves to nothing.
    bool isSet() const { return m_shown && m_shown->isSet; }
    AppearanceOverrides overrides() const { return m_shown ? m_shown->overrides : AppearanceOverrides::none(); }

    friend bool operator==(const PropertyState &, const PropertyState &) = default;

private:
    struct Shown {
        T value;
        bool isSet;
        AppearanceOverrides overrides;
        friend bool operator==(const Shown &, const Shown &) = default;
    };

    explicit PropertyState(std::optional<Shown> shown) : m_shown(std::move(shown)) {}

    std::optional<Shown> m_shown;
};

// The state of a property the inspector edits (`propertyState(group, &IconGroup::shadow, dark)`), with the key
// and the fallback of the owner's field table; only properties with a fallback have one.
template <typename Owner, typename T>
PropertyState<T> propertyState(const Owner &owner, std::optional<Specializable<T>> Owner::*member,
                               const Appearance &appearance) {
    const PropertyField<Owner, T> &field = propertyFieldOf(member);
    return PropertyState<T>(owner.*member, field.key, owner.unknown, field.fallback.value(), appearance);
}

PropertyState<std::optional<Fill>> fillState(const IconLayer &layer, const Appearance &appearance);
// The icon's background.
PropertyState<std::optional<Fill>> fillState(const IconDocument &document, const Appearance &appearance);

// A fill property's state: no default stands in, so the shown fill is absent when the appearance resolves
// to nothing.
PropertyState<std::optional<Fill>> fillState(const std::optional<Specializable<Fill>> &fill,
                                             const JSONValue::Object &unknown, const Appearance &appearance);

// The layer fill with `fill` set for the appearance; absent means the property is removed. An absent fill
// and noFill mean the same for a layer, so both sides count an absent one as plain noFill.
std::optional<Specializable<Fill>> settingFill(const std::optional<Specializable<Fill>> &property,
                                               const std::optional<Fill> &fill, const Appearance &appearance);

// The icon background with `fill` set for the appearance. The outer absence means the change cannot be made:
// an absent background shows differently per appearance (white for light, a built-in gradient for dark,
// nothing for tinted), so only light can go from no background to one, and only a plain background can be
// removed, from light. Otherwise the inner value is the new property; absent removes it.
std::optional<std::optional<Specializable<Fill>>> settingBackground(const std::optional<Specializable<Fill>> &property,
                                                                    const std::optional<Fill> &fill,
                                                                    const Appearance &appearance);

} // namespace vorla
