#pragma once

#include "IconFormat/TextEnumeration.h"

namespace vorla {

struct BlendModeCases {
    enum class Kind {
        normal,
        multiply,
        screen,
        overlay,
        darken,
        lighten,
        softLight,
        hardLight,
        plusDarker,
        plusLighter,
        other
    };
    static constexpr const char *names[] = {"normal",  "multiply",   "screen",     "overlay",     "darken",
                                            "lighten", "soft-light", "hard-light", "plus-darker", "plus-lighter"};
};

// How a group or layer is composited over what lies behind it.
class BlendMode : public TextEnumeration<BlendMode, BlendModeCases> {
public:
    using TextEnumeration::TextEnumeration;
};

} // namespace vorla
