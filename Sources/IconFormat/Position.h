#pragma once

#include "IconFormat/JSONValue.h"

namespace vorla {

// An offset in icon points. JSON: an array of exactly two numbers, x first.
struct Translation {
    double x;
    double y;

    static Translation fromJSON(const JSONValue &value);
    JSONValue toJSON() const;

    friend bool operator==(const Translation &, const Translation &) = default;
};

// The placement of a group or layer: a scale for width and height together and a translation in points.
// Closed JSON object: exactly "scale" and "translation-in-points".
struct Position {
    double scale;
    Translation translation;

    static Position fromJSON(const JSONValue &value);
    JSONValue toJSON() const;

    friend bool operator==(const Position &, const Position &) = default;
};

size_t qHash(const Translation &translation, size_t seed = 0) noexcept;
size_t qHash(const Position &position, size_t seed = 0) noexcept;

} // namespace vorla
