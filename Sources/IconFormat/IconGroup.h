#pragma once

#include "IconFormat/BlendMode.h"
#include "IconFormat/BlurMaterial.h"
#include "IconFormat/IconDefaults.h"
#include "IconFormat/IconLayer.h"
#include "IconFormat/JSONValue.h"
#include "IconFormat/Lighting.h"
#include "IconFormat/ModelFields.h"
#include "IconFormat/Position.h"
#include "IconFormat/Refractivity.h"
#include "IconFormat/Shadow.h"
#include "IconFormat/Specializable.h"
#include "IconFormat/Specular.h"
#include "IconFormat/Translucency.h"

#include <QList>
#include <QString>

#include <optional>

namespace vorla {

// A group of layers, front-most layer first, carrying the Liquid Glass properties. Every property but the
// layers may be absent (not set); all but the name and the layers may take a value per appearance. Open JSON
// object: keys the model does not read, or cannot read, stay in `unknown`.
struct IconGroup {
    std::optional<QString> name;
    QList<IconLayer> layers;
    std::optional<Specializable<bool>> hidden;
    std::optional<Specializable<double>> opacity;
    std::optional<Specializable<BlendMode>> blendMode;
    std::optional<Specializable<Position>> position;
    std::optional<Specializable<Shadow>> shadow;
    std::optional<Specializable<Translucency>> translucency;
    std::optional<Specializable<BlurMaterial>> blurMaterial;
    std::optional<Specializable<Refractivity>> refractivity;
    std::optional<Specializable<Specular>> specular;
    std::optional<Specializable<Lighting>> lighting;
    JSONValue::Object unknown;

    // Fails when the value is not an object, or its "layers" is not a list of objects.
    static IconGroup fromJSON(const JSONValue &value);
    JSONValue toJSON() const;

    friend bool operator==(const IconGroup &, const IconGroup &) = default;
};

template <> struct ModelFields<IconGroup> {
    static const auto &all() {
        static const std::tuple table{
            optionalField(QStringLiteral("name"), &IconGroup::name),
            childrenField(QStringLiteral("layers"), &IconGroup::layers),
            propertyField(QStringLiteral("hidden"), &IconGroup::hidden),
            propertyField(QStringLiteral("opacity"), &IconGroup::opacity, IconDefaults::opacity),
            propertyField(QStringLiteral("blend-mode"), &IconGroup::blendMode, IconDefaults::blendMode),
            propertyField(QStringLiteral("position"), &IconGroup::position),
            propertyField(QStringLiteral("shadow"), &IconGroup::shadow, IconDefaults::shadow),
            propertyField(QStringLiteral("translucency"), &IconGroup::translucency, IconDefaults::translucency),
            propertyField(QStringLiteral("blur-material"), &IconGroup::blurMaterial, IconDefaults::blurMaterial),
            propertyField(QStringLiteral("refractivity"), &IconGroup::refractivity, IconDefaults::refractivity),
            propertyField(QStringLiteral("specular"), &IconGroup::specular, IconDefaults::specular),
            propertyField(QStringLiteral("lighting"), &IconGroup::lighting, IconDefaults::lighting),
        };
        return table;
    }
};

size_t qHash(const IconGroup &group, size_t seed = 0) noexcept;

} // namespace vorla
