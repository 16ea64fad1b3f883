#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

namespace vorla {

// The inspector's fonts and colours. The colours are overlays, white on a dark palette and black on a light
// one, resolved from the drawing widget's palette each time they are drawn, so a palette change recolours
// the column without rebuilding it.
class InspectorStyle {
public:
    // Row titles, pop-ups, text fields.
    static QFont font();
    // Number fields and the colour button's labels: digits of one width, so numbers do not jitter as they
    // change, at the application font's size. The application font itself when its digits are already even,
    // so numbers match the labels beside them; else the system's fixed-pitch font.
    static QFont digitsFont();
    static QFont digitsFont(const QFont &ui);
    // Whether all ten digits have one advance in the font.
    static bool hasEvenDigits(const QFont &font);
    // Section titles: 11 pixels, semibold.
    static QFont titleFont();
    // Notes inside rows: 12 pixels.
    static QFont noteFont();

    // A palette counts as dark when its window colour's lightness is below one half.
    static bool isDark(const QPalette &palette);

    static QColor box(const QPalette &palette) { return tint(palette, 0.042, 0.035); }
    static QColor fieldFill(const QPalette &palette) { return tint(palette, 0.078, 0.05); }
    static QColor fieldHover(const QPalette &palette) { return tint(palette, 0.12, 0.08); }
    static QColor padFill(const QPalette &palette) { return tint(palette, 0.073, 0.05); }
    static QColor padTicks(const QPalette &palette) { return tint(palette, 0.33, 0.3); }
    static QColor separator(const QPalette &palette) { return tint(palette, 0.1, 0.1); }

    // White with the `dark` alpha on a dark palette, black with the `light` alpha otherwise.
    static QColor tint(const QPalette &palette, double dark, double light);

    // The label colours of the palette: primary text, and that colour faded for secondary and tertiary text.
    static QColor label(const QPalette &palette);
    static QColor secondaryLabel(const QPalette &palette);
    static QColor tertiaryLabel(const QPalette &palette);
    static QColor disabledText(const QPalette &palette);
    static QColor accent(const QPalette &palette);
};

} // namespace vorla
