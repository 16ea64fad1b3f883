#pragma once

#include "IconFormat/AssetName.h"
#include "IconFormat/BlendMode.h"
#include "IconFormat/Fill.h"
#include "IconFormat/IconDefaults.h"
#include "IconFormat/JSONValue.h"
#include "IconFormat/ModelFields.h"
#include "IconFormat/Position.h"
#include "IconFormat/Specializable.h"

#include <QString>

#include <optional>

namespace vorla {

// One layer of artwork in a group. Every property may be absent (not set); all but the name may take a value
// per appearance. Open JSON object: keys the model does not read, or cannot read, stay in `unknown`.
struct IconLayer {
    std::optional<QString> name;
    std::optional<Specializable<AssetName>> imageName;
    std::optional<Specializable<bool>> hidden;
    std::optional<Specializable<double>> opacity;
    std::optional<Specializable<BlendMode>> blendMode;
    std::optional<Specializable<Fill>> fill;
    // Whether the layer is drawn as Liquid Glass (false: drawn flat).
    std::optional<Specializable<bool>> glass;
    std::optional<Specializable<Position>> position;
    JSONValue::Object unknown;

    // Fails only when the value is not an object.
    static IconLayer fromJSON(const JSONValue &value);
    JSONValue toJSON() const;

    friend bool operator==(const IconLayer &, const IconLayer &) = default;
};

template <> struct ModelFields<IconLayer> {
    static const auto &all() {
        static const std::tuple table{
            optionalField(QStringLiteral("name"), &IconLayer::name),
            propertyField(QStringLiteral("image-name"), &IconLayer::imageName),
            propertyField(QStringLiteral("hidden"), &IconLayer::hidden),
            propertyField(QStringLiteral("opacity"), &IconLayer::opacity, IconDefaults::opacity),
            propertyField(QStringLiteral("blend-mode"), &IconLayer::blendMode, IconDefaults::blendMode),
            propertyField(QStringLiteral("fill"), &IconLayer::fill),
            propertyField(QStringLiteral("glass"), &IconLayer::glass, IconDefaults::layerGlass),
            propertyField(QStringLiteral("position"), &IconLayer::position),
        };
        return table;
    }
};

size_t qHash(const IconLayer &layer, size_t seed = 0) noexcept;

} // namespace vorla
