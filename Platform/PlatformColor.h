#pragma once

#include <QList>

#include <array>
#include <optional>

namespace vorla {

// A colour in one of the named colour spaces the icon format draws with, and exact conversions
// between them. All RGB spaces share the D65 white point and the sRGB transfer curve; they differ in
// primaries (sRGB or Display P3) and in range: the extended forms take any value and mirror the
// curve for negative ones, the plain forms clip to 0...1. Extended grey is a neutral with the
// linear level sign(g)|g|^2.2.
//
// Components are stored exactly as given; clipping happens only when converting. Alpha is the last
// component and is carried over unchanged by conversions, clipped to 0...1.
class PlatformColor {
public:
    enum class Space { sRGB, displayP3, extendedSRGB, extendedDisplayP3, extendedGray };

    // Colour components plus alpha: 4 for the RGB spaces, 2 for grey.
    static int componentCount(Space space);
    static bool isExtended(Space space);

    // No colour when the number of components does not suit the space.
    static std::optional<PlatformColor> make(Space space, const QList<double> &components);

    Space space() const { return m_space; }
    QList<double> components() const;
    double alpha() const { return m_components[componentCount(m_space) - 1]; }

    // The same colour in another space. A source in a plain space is first clipped to its range; a
    // plain destination clips the result. Converting to the colour's own space changes nothing.
    PlatformColor converted(Space destination) const;

    friend bool operator==(const PlatformColor &, const PlatformColor &) = default;

private:
    PlatformColor(Space space, const std::array<double, 4> &components) : m_space(space), m_components(components) {}

    Space m_space;
    std::array<double, 4> m_components;
};

} // namespace vorla
