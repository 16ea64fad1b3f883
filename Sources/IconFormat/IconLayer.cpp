#include "IconFormat/IconLayer.h"

namespace vorla {

IconLayer IconLayer::fromJSON(const JSONValue &value) {
    ObjectReader reader(value);
    IconLayer layer;
    layer.name = reader.decode<QString>(QStringLiteral("name"));
    layer.imageName = reader.decodeSpecializable<AssetName>(QStringLiteral("image-name"));
    layer.hidden = reader.decodeSpecializable<bool>(QStringLiteral("hidden"));
    layer.opacity = reader.decodeSpecializable<double>(QStringLiteral("opacity"));
    layer.blendMode = reader.decodeSpecializable<BlendMode>(QStringLiteral("blend-mode"));
    layer.fill = reader.decodeSpecializable<Fill>(QStringLiteral("fill"));
    layer.glass = reader.decodeSpecializable<bool>(QStringLiteral("glass"));
    layer.position = reader.decodeSpecializable<Position>(QStringLiteral("position"));
    layer.unknown = reader.unknownKeys();
    return layer;
}

JSONValue IconLayer::toJSON() const {
    ObjectWriter writer;
    writer.encode(name, QStringLiteral("name"));
    writer.encodeSpecializable(imageName, QStringLiteral("image-name"));
    writer.encodeSpecializable(hidden, QStringLiteral("hidden"));
    writer.encodeSpecializable(opacity, QStringLiteral("opacity"));
    writer.encodeSpecializable(blendMode, QStringLiteral("blend-mode"));
    writer.encodeSpecializable(fill, QStringLiteral("fill"));
    writer.encodeSpecializable(glass, QStringLiteral("glass"));
    writer.encodeSpecializable(position, QStringLiteral("position"));
    writer.finish(unknown);
    return writer.result();
}

size_t qHash(const IconLayer &layer, size_t seed) noexcept {
    return qHashMulti(seed, layer.name.has_value(), layer.name.value_or(QString()), layer.imageName, layer.hidden,
                      layer.opacity, layer.blendMode, layer.fill, layer.glass, layer.position, layer.unknown);
}

} // namespace vorla
