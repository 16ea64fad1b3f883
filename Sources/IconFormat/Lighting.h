#pragma once

#include "IconFormat/TextEnumeration.h"

namespace vorla {

struct LightingCases {
    enum class Kind { individual, combined, other };
    static constexpr const char *names[] = {"individual", "combined"};
};

// Whether each layer of a group is its own piece of glass (individual) or the layers form one (combined).
class Lighting : public TextEnumeration<Lighting, LightingCases> {
public:
    using TextEnumeration::TextEnumeration;
};

} // namespace vorla
