#pragma once

#include "IconFormat/IconColor.h"
#include "IconFormat/JSONValue.h"

#include <QList>

#include <optional>

namespace vorla {

// A point of a gradient's direction as fractions of the painted area's bounding box: x from its left edge (0)
// to its right edge (1), y from top (0) to bottom (1); values outside are kept. Closed JSON object "x", "y".
struct GradientPoint {
    double x;
    double y;

    static GradientPoint fromJSON(const JSONValue &value);
    JSONValue toJSON() const;

    friend bool operator==(const GradientPoint &, const GradientPoint &) = default;
};

// A gradient's direction. Closed JSON object: exactly "start" and "stop".
struct GradientOrientation {
    GradientPoint start;
    GradientPoint stop;

    // Top centre to bottom centre: what an absent orientation is drawn and edited as.
    static GradientOrientation standard() { return {{0.5, 0}, {0.5, 1}}; }

    static GradientOrientation fromJSON(const JSONValue &value);
    JSONValue toJSON() const;

    friend bool operator==(const GradientOrientation &, const GradientOrientation &) = default;
};

// How something is painted: a solid colour, an automatic gradient made from one colour, a linear gradient
// through colours (possibly none), or nothing. JSON: "none", or an object with exactly one of the keys
// "solid", "automatic-gradient", "linear-gradient", plus "orientation" for the gradients when present.
// An absent orientation stays absent, and is not equal to GradientOrientation::standard().
class Fill {
public:
    enum class Kind { solid, automaticGradient, linearGradient, noFill };

    static Fill solid(const IconColor &color) { return Fill(Kind::solid, {color}, std::nullopt); }
    static Fill automaticGradient(const IconColor &color,
                                  const std::optional<GradientOrientation> &orientation = std::nullopt) {
        return Fill(Kind::automaticGradient, {color}, orientation);
    }
    static Fill linearGradient(const QList<IconColor> &colors,
                               const std::optional<GradientOrientation> &orientation = std::nullopt) {
        return Fill(Kind::linearGradient, colors, orientation);
    }
    static Fill noFill() { return Fill(Kind::noFill, {}, std::nullopt); }

    Kind kind() const { return m_kind; }
    // The one colour of a solid fill or automatic gradient, the colours of a linear gradient in order, none
    // for noFill.
    const QList<IconColor> &colors() const { return m_colors; }
    // Always absent for solid and noFill.
    const std::optional<GradientOrientation> &orientation() const { return m_orientation; }

    static Fill fromJSON(const JSONValue &value);
    JSONValue toJSON() const;

    friend bool operator==(const Fill &, const Fill &) = default;

private:
    Fill(Kind kind, const QList<IconColor> &colors, const std::optional<GradientOrientation> &orientation)
        : m_kind(kind), m_colors(colors), m_orientation(orientation) {}

    Kind m_kind;
    QList<IconColor> m_colors;
    std::optional<GradientOrientation> m_orientation;
};

size_t qHash(const GradientPoint &point, size_t seed = 0) noexcept;
size_t qHash(const GradientOrientation &orientation, size_t seed = 0) noexcept;
size_t qHash(const Fill &fill, size_t seed = 0) noexcept;

} // namespace vorla
