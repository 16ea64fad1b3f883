#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace vorla {

// An opaque colour written the plain way in SVG (#rgb, #rrggbb, rgb() or rgba() with full alpha), components
// in 0...1.
struct PlainColor {
    double red = 0;
    double green = 0;
    double blue = 0;

    // Nothing for other hex lengths, translucent or unreadable functional forms.
    static std::optional<PlainColor> fromText(QStringView text);

    // The same components as a CSS Display P3 colour: "color(display-p3 r g b)".
    QString displayP3() const;

    bool operator==(const PlainColor &) const = default;
};

// The SVG with every plain opaque colour of fill, stroke, stop-color, flood-color, lighting-color and color,
// in attributes and in style text alike, rewritten as a Display P3 colour with the same components, so that a
// renderer reading plain colours as sRGB shows them as Display P3. A text rewrite: everything else stays as it
// was, and data that is not UTF-8 or holds no such colour comes back as the very same bytes.
QByteArray svgReadingPlainColorsAsDisplayP3(const QByteArray &data);

} // namespace vorla
