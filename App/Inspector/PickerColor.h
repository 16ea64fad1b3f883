#pragma once

#include "Platform/PlatformColor.h"

#include <QColor>
#include <QHashFunctions>
#include <QString>

#include <optional>

namespace vorla {

class IconColor;

// Hue, saturation and brightness by the hexcone model, each 0...1; a hue of 0 and of 1 are both red.
struct HSB {
    double hue = 0;
    double saturation = 0;
    double brightness = 0;

    friend bool operator==(const HSB &, const HSB &) = default;
};

// The colour every colour control edits: red, green, blue and opacity as Display P3 component values (never
// linearised), each finite and within 0...1. Equality is exact; isClose() is the tolerant comparison.
struct PickerColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;

    // Six upper-case hex digits RRGGBB, each channel × 255 rounded half away from zero; no "#", no opacity.
    QString hex() const;
    // Every channel, opacity included, within half an 8-bit step (strictly less than 1/510).
    bool isClose(const PickerColor &other) const;

    // "#"s and white space (not line breaks) are trimmed from the ends; three digits stand for six. The
    // opacity is kept as given. None for anything that is not such a text.
    static std::optional<PickerColor> fromHex(const QString &text, double opacity);
    // The colour converted to Display P3, each channel clamped to 0...1.
    static PickerColor fromPlatformColor(const PlatformColor &color);
    // None when the document colour cannot be converted (a component count that does not suit its space).
    static std::optional<PickerColor> fromIconColor(const IconColor &color);
    // The document colour: display-p3 when the colour fits there.
    IconColor iconColor() const;

    // The hue, saturation and brightness of red, green and blue taken as Display P3 values; grey has hue and
    // saturation 0.
    HSB hsb() const;
    // The colour of those hue, saturation and brightness values with the given opacity.
    static PickerColor fromHSB(const HSB &hsb, double opacity);

    // How the colour is drawn: converted to sRGB and clipped to its gamut, since windows are not colour-managed.
    QColor displayColor() const;

    friend bool operator==(const PickerColor &, const PickerColor &) = default;
};

size_t qHash(const PickerColor &color, size_t seed = 0) noexcept;

} // namespace vorla
