#pragma once

#include "Platform/PlatformColor.h"

#include <QColor>
#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <optional>

namespace vorla {

// The backdrop's plain colour as sRGB components, unchecked and unclamped; no opacity. Stored as its text form
// ("1.0,0.5,0.0"); equality and hashing follow that text, so 0 and -0 differ and two NaNs are alike.
class CanvasColor {
public:
    CanvasColor(double red, double green, double blue) : m_red(red), m_green(green), m_blue(blue) {}

    double red() const { return m_red; }
    double green() const { return m_green; }
    double blue() const { return m_blue; }

    // Each component as the shortest text that reads back as the same double ("0.25", "1e-05", "-0.0", "nan"),
    // joined by ",". Independent of the process locale.
    QString rawValue() const;
    // Pieces between commas, empty ones dropped; pieces that are not whole C-locale numbers are skipped; exactly
    // three numbers must remain.
    static std::optional<CanvasColor> fromRawValue(QStringView text);

    // The colour as drawn: opaque sRGB, each component clamped to 0...1 and a non-finite one taken as 0.
    QColor shownColor() const;
    // The same drawn colour, exactly: a plain sRGB colour of the clamped components with opacity 1.
    PlatformColor platformColor() const;

    friend bool operator==(const CanvasColor &a, const CanvasColor &b) { return a.rawValue() == b.rawValue(); }

private:
    double m_red;
    double m_green;
    double m_blue;
};

inline size_t qHash(const CanvasColor &color, size_t seed = 0) noexcept {
    return qHash(color.rawValue(), seed);
}

} // namespace vorla
