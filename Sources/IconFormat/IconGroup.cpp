#include "IconFormat/IconGroup.h"

namespace vorla {

IconGroup IconGroup::fromJSON(const JSONValue &value) {
    ObjectReader reader(value);
    IconGroup group;
    group.name = reader.decode<QString>(QStringLiteral("name"));
    group.layers = reader.decodeStrict<QList<IconLayer>>(QStringLiteral("layers")).value_or(QList<IconLayer>());
    group.hidden = reader.decodeSpecializable<bool>(QStringLiteral("hidden"));
    group.opacity = reader.decodeSpecializable<double>(QStringLiteral("opacity"));
    group.blendMode = reader.decodeSpecializable<BlendMode>(QStringLiteral("blend-mode"));
    group.position = reader.decodeSpecializable<Position>(QStringLiteral("position"));
    group.shadow = reader.decodeSpecializable<Shadow>(QStringLiteral("shadow"));
    group.translucency = reader.decodeSpecializable<Translucency>(QStringLiteral("translucency"));
    group.blurMaterial = reader.decodeSpecializable<BlurMaterial>(QStringLiteral("blur-material"));
    group.refractivity = reader.decodeSpecializable<Refractivity>(QStringLiteral("refractivity"));
    group.specular = reader.decodeSpecializable<Specular>(QStringLiteral("specular"));
    group.lighting = reader.decodeSpecializable<Lighting>(QStringLiteral("lighting"));
    group.unknown = reader.unknownKeys();
    return group;
}

JSONValue IconGroup::toJSON() const {
    ObjectWriter writer;
    writer.encode(name, QStringLiteral("name"));
    writer.encode(layers, QStringLiteral("layers"));
    writer.encodeSpecializable(hidden, QStringLiteral("hidden"));
    writer.encodeSpecializable(opacity, QStringLiteral("opacity"));
    writer.encodeSpecializable(blendMode, QStringLiteral("blend-mode"));
    writer.encodeSpecializable(position, QStringLiteral("position"));
    writer.encodeSpecializable(shadow, QStringLiteral("shadow"));
    writer.encodeSpecializable(translucency, QStringLiteral("translucency"));
    writer.encodeSpecializable(blurMaterial, QStringLiteral("blur-material"));
    writer.encodeSpecializable(refractivity, QStringLiteral("refractivity"));
    writer.encodeSpecializable(specular, QStringLiteral("specular"));
    writer.encodeSpecializable(lighting, QStringLiteral("lighting"));
    writer.finish(unknown);
    return writer.result();
}

size_t qHash(const IconGroup &group, size_t seed) noexcept {
    seed = qHashMulti(seed, group.name.has_value(), group.name.value_or(QString()), group.layers, group.hidden,
                      group.opacity, group.blendMode, group.position, group.shadow, group.translucency);
    return qHashMulti(seed, group.blurMaterial, group.refractivity, group.specular, group.lighting, group.unknown);
}

} // namespace vorla
