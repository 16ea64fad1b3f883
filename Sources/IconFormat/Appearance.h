#pragma once

#include "IconFormat/TextEnumeration.h"

namespace vorla {

struct AppearanceCases {
    enum class Kind { light, dark, tinted, other };
    static constexpr const char *names[] = {"light", "dark", "tinted"};
};

// The appearance a per-appearance value is for: the default (light) look, dark, tinted, or any other name.
class Appearance : public TextEnumeration<Appearance, AppearanceCases> {
public:
    using TextEnumeration::TextEnumeration;
};

} // namespace vorla
