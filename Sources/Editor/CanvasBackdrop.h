#pragma once

#include "IconFormat/JSONValue.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace vorla {

// What the canvas shows behind the icon: a wallpaper or a plain colour. Kept in the sidecar, never in the icon.
struct CanvasBackdrop {
    // A plain colour whose components always lie in [0, 1]: the constructor clamps them, and a value that is
    // not finite becomes 0.
    class Color {
    public:
        Color(double red, double green, double blue);

        double red() const { return m_red; }
        double green() const { return m_green; }
        double blue() const { return m_blue; }

        // {"blue", "green", "red"}, all required numbers, clamped on reading. Throws DecodingError.
        static Color fromJSON(const JSONValue &json);
        JSONValue toJSON() const;

        friend bool operator==(const Color &, const Color &) = default;

    private:
        double m_red;
        double m_green;
        double m_blue;
    };

    // "builtIn:" or "custom:" followed by a file name, as the window stores it; not checked here.
    std::optional<QString> wallpaper;
    bool showsWallpaper = false;
    std::optional<Color> color;

    // "showsWallpaper" required; "wallpaper" and "color" may be missing or null, and are left out when absent.
    // Throws DecodingError.
    static CanvasBackdrop fromJSON(const JSONValue &json);
    JSONValue toJSON() const;

    friend bool operator==(const CanvasBackdrop &, const CanvasBackdrop &) = default;
};

size_t qHash(const CanvasBackdrop::Color &color, size_t seed = 0) noexcept;
size_t qHash(const CanvasBackdrop &backdrop, size_t seed = 0) noexcept;

} // namespace vorla
