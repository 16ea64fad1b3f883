#pragma once

#include "IconFormat/JSONValue.h"

namespace vorla {

// A group's translucency. Closed JSON object: exactly "enabled" and "value".
struct Translucency {
    bool enabled;
    double value;

    static Translucency fromJSON(const JSONValue &json);
    JSONValue toJSON() const;

    friend bool operator==(const Translucency &, const Translucency &) = default;
};

size_t qHash(const Translucency &translucency, size_t seed = 0) noexcept;

} // namespace vorla
