#pragma once

#include "IconFormat/IconBundle.h"
#include "Rendering/Rendition.h"
#include "Rendering/Tint.h"

namespace vorla {

// What a glass image shows. The tint is compared even for renditions that do not use it.
struct GlassContent {
    IconBundle bundle;
    Rendition rendition = Rendition::default_;
    Tint tint = Tint::standard();

    friend bool operator==(const GlassContent &, const GlassContent &) = default;
};

} // namespace vorla
