#pragma once

#include "IconFormat/JSONValue.h"

namespace vorla {

// How a group's glass bends what lies behind it: depth is how far in from the edges it bends, strength how
// much (negative bends the other way). Closed JSON object: exactly "enabled", "depth" and "strength".
struct Refractivity {
    bool enabled;
    double depth;
    double strength;

    static Refractivity fromJSON(const JSONValue &value);
    JSONValue toJSON() const;

    friend bool operator==(const Refractivity &, const Refractivity &) = default;
};

size_t qHash(const Refractivity &refractivity, size_t seed = 0) noexcept;

} // namespace vorla
