#pragma once

#include "IconFormat/BlendMode.h"
#include "IconFormat/BlurMaterial.h"
#include "IconFormat/Lighting.h"
#include "IconFormat/Refractivity.h"
#include "IconFormat/Shadow.h"
#include "IconFormat/Specular.h"
#include "IconFormat/Translucency.h"

// The values shown for properties that are not set; the inspector also starts from them when it edits a
// property that is not set.
namespace vorla::IconDefaults {

inline constexpr double opacity = 1;
inline const BlendMode blendMode{BlendMode::Kind::normal};
inline const Shadow shadow{ShadowKind(ShadowKind::Kind::neutral), 0.6};
inline const Translucency translucency{true, 0.2};
inline const Specular specular{Specular::Kind::on};
inline const Lighting lighting{Lighting::Kind::individual};
inline const Refractivity refractivity{false, 0.5, 0.3};
inline const BlurMaterial blurMaterial = BlurMaterial::off();
// The amount the blur material takes when blur is switched on.
inline constexpr double blurAmount = 0.5;
inline constexpr bool layerGlass = true;

} // namespace vorla::IconDefaults
