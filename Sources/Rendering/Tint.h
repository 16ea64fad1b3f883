#pragma once

#include <QHashFunctions>
#include <QStringList>

namespace vorla {

// The hue and strength of the tinted look, each 0 to 1 when made by the constructor. The fields themselves
// take any value; only the constructor clamps.
struct Tint {
    double hue;
    double strength;

    // Clamps each value to 0...1 on its own; a negative zero and NaN become 0.
    Tint(double hue, double strength);

    // The tint used when nothing else is chosen: hue 0.75, strength 0.5.
    static Tint standard() { return Tint(0.75, 0.5); }

    // "--tint-color", the hue, "--tint-strength", the strength: the numbers as the shortest text that reads
    // back as the same double, always with a decimal point ("1.0", "0.75"), tiny ones in exponent form ("5e-05").
    QStringList toolArguments() const;

    friend bool operator==(const Tint &, const Tint &) = default;
};

inline size_t qHash(const Tint &tint, size_t seed = 0) noexcept {
    return qHashMulti(seed, tint.hue, tint.strength);
}

} // namespace vorla
