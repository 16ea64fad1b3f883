#pragma once

#include "IconFormat/JSONValue.h"
#include "IconFormat/TextEnumeration.h"

namespace vorla {

struct ShadowKindCases {
    enum class Kind { neutral, layerColor, noShadow, other };
    static constexpr const char *names[] = {"neutral", "layer-color", "none"};
};

class ShadowKind : public TextEnumeration<ShadowKind, ShadowKindCases> {
public:
    using TextEnumeration::TextEnumeration;
};

// A group's shadow. Closed JSON object: exactly "kind" and "opacity". The opacity is kept as read, unclamped.
struct Shadow {
    ShadowKind kind;
    double opacity;

    static Shadow fromJSON(const JSONValue &value);
    JSONValue toJSON() const;

    friend bool operator==(const Shadow &, const Shadow &) = default;
};

size_t qHash(const Shadow &shadow, size_t seed = 0) noexcept;

} // namespace vorla
