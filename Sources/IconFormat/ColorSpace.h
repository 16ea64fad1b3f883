#pragma once

#include "IconFormat/TextEnumeration.h"

#include <optional>

namespace vorla {

struct ColorSpaceCases {
    enum class Kind { sRGB, displayP3, extendedSRGB, extendedGray, other };
    static constexpr const char *names[] = {"srgb", "display-p3", "extended-srgb", "extended-gray"};
};

// The colour space named at the start of a colour text.
class ColorSpace : public TextEnumeration<ColorSpace, ColorSpaceCases> {
public:
    using TextEnumeration::TextEnumeration;

    // Components of a colour in this space, alpha included; none for an `other` space.
    std::optional<int> componentCount() const;
};

} // namespace vorla
