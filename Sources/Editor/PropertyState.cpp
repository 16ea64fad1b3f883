/*
 * Reads fills for display and works out the property to store when one is set or cleared. The
 * fillState versions for a layer and for the document hand their parts to one function. The two
 * setters differ in what they allow: settingFill accepts every appearance, while settingBackground
 * can also refuse an edit.
 */
#include "Editor/PropertyState.h"

namespace vorla {

PropertyState<std::optional<Fill>> fillState(const IconLayer &layer, const Appearance &appearance) {
    return fillState(layer.fill, layer.unknown, appearance);
}

PropertyState<std::optional<Fill>> fillState(const IconDocument &document, const Appearance &appearance) {
    return fillState(document.fill, document.unknown, appearance);
}

PropertyState<std::optional<Fill>> fillState(const std::optional<Specializable<Fill>> &fill,
                                             const JSONValue::Object &unknown, const Appearance &appearance) {
    using State = PropertyState<std::optional<Fill>>;
    // Layers and the document keep their fill under the same key.
    if (State::isUnreadable(propertyFieldOf(&IconLayer::fill).key, unknown))
        return State::unreadable();
    // Whether the property is set is passed on apart from its value, as a fill that is set may
    // still have none for this appearance.
    return State::shown(fill ? fill->value(appearance) : std::nullopt, fill.has_value(),
                        AppearanceOverrides(fill, appearance));
}

std::optional<Specializable<Fill>> settingFill(const std::optional<Specializable<Fill>> &property,
                                               const std::optional<Fill> &fill, const Appearance &appearance) {
    // No fill is written as an explicit noFill, so one appearance can be without a fill while
    // others keep theirs.
    const Specializable<Fill> result = setting(property, fill.value_or(Fill::noFill()), appearance, Fill::noFill());
    // A plain noFill means the same as an unset property and is stored as unset, so that the state
    // has a single form.
    if (result == Specializable<Fill>::plain(Fill::noFill()))
        return std::nullopt;
    return result;
}

// The two optionals mean different things: an empty outer one refuses the edit, while a filled
// outer one holding an empty inner one leaves the background unset.
std::optional<std::optional<Specializable<Fill>>> settingBackground(const std::optional<Specializable<Fill>> &property,
                                                                    const std::optional<Fill> &fill,
                                                                    const Appearance &appearance) {
    const bool isLight = appearance.kind() == Appearance::Kind::light;
    if (fill) {
        if (property)
            return std::optional(setting(*property, *fill, appearance));
        // A first background can only be set in the light appearance, where it becomes the plain
        // value; for another appearance there is no base value yet to add it to.
        if (isLight)
            return std::optional(Specializable<Fill>::plain(*fill));
        return std::nullopt;
    }
    if (!property)
        return std::optional<Specializable<Fill>>();
    // Clearing removes the whole property, so it is allowed only where no other appearance has a
    // value of its own and the light one is being edited.
    if (property->isPlain() && isLight)
        return std::optional<Specializable<Fill>>();
    return std::nullopt;
}

} // namespace vorla
