/*
 * Holds the canvas backdrop's colour to its range and converts the backdrop to and from JSON.
 * Colours read from JSON pass through the same clamping constructor as others built from
 * components, so hashing can rely on clean component values.
 */
#include "Editor/CanvasBackdrop.h"

#include "IconFormat/ObjectReader.h"
#include "IconFormat/ObjectWriter.h"

#include <cmath>

namespace vorla {

namespace {

double clampedComponent(double value) {
    // The finite test comes first so that positive infinity gives 0 rather than 1. Otherwise -0.2
    // gives 0, 0.4 stays and 1.5 gives 1.
    if (!std::isfinite(value) || value <= 0)
        return 0;
    return value > 1 ? 1 : value;
}

} // namespace

CanvasBackdrop::Color::Color(double red, double green, double blue)
    : m_red(clampedComponent(red)), m_green(clampedComponent(green)), m_blue(clampedComponent(blue)) {}

CanvasBackdrop::Color CanvasBackdrop::Color::fromJSON(const JSONValue &json) {
    ObjectReader reader(json);
    // Red and green are read in statements of their own because the order in which function
    // arguments are evaluated is unspecified; this way red is read first and blue last.
    const double red = reader.decodeRequired<double>(QStringLiteral("red"));
    const double green = reader.decodeRequired<double>(QStringLiteral("green"));
    return Color(red, green, reader.decodeRequired<double>(QStringLiteral("blue")));
}

JSONValue CanvasBackdrop::Color::toJSON() const {
    ObjectWriter writer;
    writer.encode(m_red, QStringLiteral("red"));
    writer.encode(m_green, QStringLiteral("green"));
    writer.encode(m_blue, QStringLiteral("blue"));
    return writer.result();
}

CanvasBackdrop CanvasBackdrop::fromJSON(const JSONValue &json) {
    ObjectReader reader(json);
    CanvasBackdrop backdrop;
    backdrop.wallpaper = reader.decodeIfPresent<QString>(QStringLiteral("wallpaper"));
    backdrop.showsWallpaper = reader.decodeRequired<bool>(QStringLiteral("showsWallpaper"));
    backdrop.color = reader.decodeIfPresent<Color>(QStringLiteral("color"));
    return backdrop;
}

JSONValue CanvasBackdrop::toJSON() const {
    ObjectWriter writer;
    writer.encode(wallpaper, QStringLiteral("wallpaper"));
    writer.encode(showsWallpaper, QStringLiteral("showsWallpaper"));
    writer.encode(color, QStringLiteral("color"));
    return writer.result();
}

// Components are never -0 (clamping turns it into 0), so equal colours hash alike.
size_t qHash(const CanvasBackdrop::Color &color, size_t seed) noexcept {
    return qHashMulti(seed, color.red(), color.green(), color.blue());
}

size_t qHash(const CanvasBackdrop &backdrop, size_t seed) noexcept {
    // The two has_value flags keep an absent wallpaper apart from an empty one, and an absent
    // colour from a present one, as equality does. A present colour is then mixed in by taking the
    // hash so far as its seed.
    seed = qHashMulti(seed, backdrop.wallpaper.has_value(), backdrop.wallpaper.value_or(QString()),
                      backdrop.showsWallpaper, backdrop.color.has_value());
    return backdrop.color ? qHash(*backdrop.color, seed) : seed;
}

} // namespace vorla
