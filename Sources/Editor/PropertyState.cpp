#include "Editor/PropertyState.h"

#include "Editor/IconDefaults.h"

namespace vorla {

PropertyState<double> opacityState(const IconGroup &group, const Appearance &appearance) {
    return {group.opacity, QStringLiteral("opacity"), group.unknown, IconDefaults::opacity, appearance};
}

PropertyState<BlendMode> blendModeState(const IconGroup &group, const Appearance &appearance) {
    return {group.blendMode, QStringLiteral("blend-mode"), group.unknown, IconDefaults::blendMode, appearance};
}

PropertyState<Shadow> shadowState(const IconGroup &group, const Appearance &appearance) {
    return {group.shadow, QStringLiteral("shadow"), group.unknown, IconDefaults::shadow, appearance};
}

PropertyState<Translucency> translucencyState(const IconGroup &group, const Appearance &appearance) {
    return {group.translucency, QStringLiteral("translucency"), group.unknown, IconDefaults::translucency, appearance};
}

PropertyState<Specular> specularState(const IconGroup &group, const Appearance &appearance) {
    return {group.specular, QStringLiteral("specular"), group.unknown, IconDefaults::specular, appearance};
}

PropertyState<Lighting> lightingState(const IconGroup &group, const Appearance &appearance) {
    return {group.lighting, QStringLiteral("lighting"), group.unknown, IconDefaults::lighting, appearance};
}

PropertyState<Refractivity> refractivityState(const IconGroup &group, const Appearance &appearance) {
    return {group.refractivity, QStringLiteral("refractivity"), group.unknown, IconDefaults::refractivity, appearance};
}

PropertyState<BlurMaterial> blurMaterialState(const IconGroup &group, const Appearance &appearance) {
    return {group.blurMaterial, QStringLiteral("blur-material"), group.unknown, IconDefaults::blurMaterial, appearance};
}

PropertyState<double> opacityState(const IconLayer &layer, const Appearance &appearance) {
    return {layer.opacity, QStringLiteral("opacity"), layer.unknown, IconDefaults::opacity, appearance};
}

PropertyState<BlendMode> blendModeState(const IconLayer &layer, const Appearance &appearance) {
    return {layer.blendMode, QStringLiteral("blend-mode"), layer.unknown, IconDefaults::blendMode, appearance};
}

PropertyState<bool> glassState(const IconLayer &layer, const Appearance &appearance) {
    return {layer.glass, QStringLiteral("glass"), layer.unknown, IconDefaults::layerGlass, appearance};
}

PropertyState<std::optional<Fill>> fillState(const IconLayer &layer, const Appearance &appearance) {
    return fillState(layer.fill, layer.unknown, appearance);
}

PropertyState<std::optional<Fill>> fillState(const IconDocument &document, const Appearance &appearance) {
    return fillState(document.fill, document.unknown, appearance);
}

PropertyState<std::optional<Fill>> fillState(const std::optional<Specializable<Fill>> &fill,
                                             const JSONValue::Object &unknown, const Appearance &appearance) {
    using State = PropertyState<std::optional<Fill>>;
    if (State::isUnreadable(QStringLiteral("fill"), unknown))
        return State::unreadable();
    return State::shown(fill ? fill->value(appearance) : std::nullopt, fill.has_value(),
                        AppearanceOverrides(fill, appearance));
}

std::optional<Specializable<Fill>> settingFill(const std::optional<Specializable<Fill>> &property,
                                               const std::optional<Fill> &fill, const Appearance &appearance) {
    const Specializable<Fill> result = setting(property, fill.value_or(Fill::noFill()), appearance, Fill::noFill());
    if (result == Specializable<Fill>::plain(Fill::noFill()))
        return std::nullopt;
    return result;
}

std::optional<std::optional<Specializable<Fill>>> settingBackground(const std::optional<Specializable<Fill>> &property,
                                                                    const std::optional<Fill> &fill,
                                                                    const Appearance &appearance) {
    const bool isLight = appearance.kind() == Appearance::Kind::light;
    if (fill) {
        if (property)
            return std::optional(setting(*property, *fill, appearance));
        if (isLight)
            return std::optional(Specializable<Fill>::plain(*fill));
        return std::nullopt;
    }
    if (!property)
        return std::optional<Specializable<Fill>>();
    if (property->isPlain() && isLight)
        return std::optional<Specializable<Fill>>();
    return std::nullopt;
}

} // namespace vorla
