/*
 * Colours change space by way of linear light: components are decoded with their space's curve,
 * carried to the other primaries by a matrix, and encoded again. The matrices are worked out at
 * compile time from the chromaticities of the primaries and the white, so a conversion costs one
 * matrix product and the curves. Grey has no primaries: it enters as equal levels on three
 * channels and leaves as a luminance. Clipping brackets this path, on the source before decoding
 * and on the result after encoding, and alpha bypasses it.
 */
#include "Platform/PlatformColor.h"

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

using Vector = std::array<double, 3>;
using Matrix = std::array<Vector, 3>;

constexpr Vector multiply(const Matrix &m, const Vector &v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

constexpr Matrix multiply(const Matrix &a, const Matrix &b) {
    Matrix product{};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            product[row][column] = a[row][0] * b[0][column] + a[row][1] * b[1][column] + a[row][2] * b[2][column];
    return product;
}

// The cofactors over the determinant; a, b and c serve both the determinant and the first column.
// The matrix must not be singular, as it would be for three primaries on one line: in the
// constants below that division by zero does not compile.
constexpr Matrix inverse(const Matrix &m) {
    const double a = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const double b = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const double c = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const double determinant = m[0][0] * a + m[0][1] * b + m[0][2] * c;
    return {{{a / determinant, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / determinant,
              (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / determinant},
             {b / determinant, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / determinant,
              (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / determinant},
             {c / determinant, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / determinant,
              (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / determinant}}};
}

struct Chromaticity {
    double x;
    double y;
};

// The XYZ of a chromaticity at luminance 1, so y must not be zero. The white (0.3127, 0.3290)
// becomes about (0.950, 1, 1.089).
constexpr Vector toXYZ(Chromaticity c) {
    return {c.x / c.y, 1.0, (1.0 - c.x - c.y) / c.y};
}

// Linear RGB to XYZ for the given primaries, scaled so that RGB (1, 1, 1) is the D65 white.
constexpr Matrix rgbToXYZ(Chromaticity red, Chromaticity green, Chromaticity blue) {
    constexpr Vector white = toXYZ({0.3127, 0.3290});
    const Vector r = toXYZ(red), g = toXYZ(green), b = toXYZ(blue);
    const Matrix primaries{{{r[0], g[0], b[0]}, {r[1], g[1], b[1]}, {r[2], g[2], b[2]}}};
    // Solves for the amount of each primary that together make the white. As the white's Y is 1,
    // the middle row then sums to 1 and gives the luminance of a linear colour.
    const Vector scale = multiply(inverse(primaries), white);
    Matrix scaled = primaries;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            scaled[row][column] *= scale[column];
    return scaled;
}

constexpr Matrix sRGBToXYZ = rgbToXYZ({0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06});
constexpr Matrix displayP3ToXYZ = rgbToXYZ({0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060});
// Products apply from right to left: first to XYZ, then into the destination's primaries.
constexpr Matrix sRGBToDisplayP3 = multiply(inverse(displayP3ToXYZ), sRGBToXYZ);
constexpr Matrix displayP3ToSRGB = multiply(inverse(sRGBToXYZ), displayP3ToXYZ);

enum class Primaries { sRGB, displayP3, none };

Primaries primariesOf(PlatformColor::Space space) {
    switch (space) {
    case PlatformColor::Space::sRGB:
    case PlatformColor::Space::extendedSRGB:
        return Primaries::sRGB;
    case PlatformColor::Space::displayP3:
    case PlatformColor::Space::extendedDisplayP3:
        return Primaries::displayP3;
    case PlatformColor::Space::extendedGray:
        return Primaries::none;
    }
    return Primaries::none;
}

// Keeps the curves to non-negative input: std::pow gives NaN for a negative base with a fractional
// exponent. A grey of -0.5 decodes to -(0.5^2.2), about -0.218.
double mirrored(double value, double (*curve)(double)) {
    return value < 0 ? -curve(-value) : curve(value);
}

double sRGBDecode(double encoded) {
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double sRGBEncode(double linear) {
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

double grayDecode(double encoded) {
    return std::pow(encoded, 2.2);
}

double grayEncode(double linear) {
    return std::pow(linear, 1.0 / 2.2);
}

double clipped(double value) {
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

int PlatformColor::componentCount(Space space) {
    return space == Space::extendedGray ? 2 : 4;
}

bool PlatformColor::isExtended(Space space) {
    return space == Space::extendedSRGB || space == Space::extendedDisplayP3 || space == Space::extendedGray;
}

std::optional<PlatformColor> PlatformColor::make(Space space, const QList<double> &components) {
    if (components.size() != componentCount(space))
        return std::nullopt;
    // Slots a grey leaves unused must stay zero, since the defaulted comparison looks at all four.
    std::array<double, 4> stored{};
    std::copy(components.begin(), components.end(), stored.begin());
    return PlatformColor(space, stored);
}

QList<double> PlatformColor::components() const {
    return QList<double>(m_components.begin(), m_components.begin() + componentCount(m_space));
}

PlatformColor PlatformColor::converted(Space destination) const {
    if (destination == m_space)
        return *this;

    const int sourceCount = componentCount(m_space);
    std::array<double, 4> source = m_components;
    // The last component in use is alpha, which the range stops short of.
    if (!isExtended(m_space))
        std::transform(source.begin(), source.begin() + sourceCount - 1, source.begin(), clipped);

    std::array<double, 4> result{};
    const Primaries from = primariesOf(m_space);
    const Primaries to = primariesOf(destination);
    if (from == to && from != Primaries::none) {
        // Same primaries and curve: only the range differs, and the values stay exact.
        result = source;
    } else {
        // Linear light in the source's own primaries; a grey is the same level on every channel.
        Vector linear;
        if (from == Primaries::none) {
            const double level = mirrored(source[0], grayDecode);
            linear = {level, level, level};
        } else {
            linear = {mirrored(source[0], sRGBDecode), mirrored(source[1], sRGBDecode),
                      mirrored(source[2], sRGBDecode)};
        }
        if (to == Primaries::none) {
            // Luminance depends on the source's primaries, hence the choice of matrix. Pure sRGB
            // red has a luminance of about 0.213 and becomes a grey of about 0.495.
            const Matrix &toXYZ = from == Primaries::displayP3 ? displayP3ToXYZ : sRGBToXYZ;
            const double luminance = from == Primaries::none ? linear[0] : multiply(toXYZ, linear)[1];
            result[0] = mirrored(luminance, grayEncode);
        } else {
            // A grey source needs neither matrix: equal levels are the same neutral in both sets
            // of primaries, which share their white. A grey of 0.5 gives about 0.504 on each
            // channel.
            if (from == Primaries::sRGB)
                linear = multiply(sRGBToDisplayP3, linear);
            else if (from == Primaries::displayP3)
                linear = multiply(displayP3ToSRGB, linear);
            for (int channel = 0; channel < 3; ++channel)
                result[channel] = mirrored(linear[channel], sRGBEncode);
        }
    }

    const int destinationCount = componentCount(destination);
    if (!isExtended(destination))
        std::transform(result.begin(), result.begin() + destinationCount - 1, result.begin(), clipped);
    // Alpha moves between slots, from index 1 to 3 when grey becomes RGB. It also replaces the
    // unclipped alpha that copying the source whole brought along.
    result[destinationCount - 1] = clipped(m_components[sourceCount - 1]);
    return PlatformColor(destination, result);
}

} // namespace vorla
