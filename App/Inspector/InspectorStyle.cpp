/*
 * Derives the inspector's fonts from the application font and its colours from the palette passed
 * in. Nothing is cached, so each call reflects the current font and palette.
 */
#include "App/Inspector/InspectorStyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>

#include <cmath>

namespace vorla {

namespace {

QColor faded(QColor color, double alpha) {
    // Replaces the colour's own alpha and does not multiply it.
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

QFont InspectorStyle::font() { return QApplication::font(); }

QFont InspectorStyle::digitsFont() { return digitsFont(QApplication::font()); }

QFont InspectorStyle::digitsFont(const QFont &ui) {
    QFont digits = ui;
    if (!hasEvenDigits(ui)) {
        digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // A font sized in points reports a pixel size of -1, so the size is copied in the unit it
        // was set in: 13 pixels stay 13 pixels, 10 points stay 10 points.
        if (ui.pixelSize() > 0)
            digits.setPixelSize(ui.pixelSize());
        else
            digits.setPointSizeF(ui.pointSizeF());
    }
    digits.setWeight(QFont::Normal);
    return digits;
}

bool InspectorStyle::hasEvenDigits(const QFont &font) {
    const QFontMetricsF metrics(font);
    const double zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit) {
        // Each digit is measured against zero, with 0.01 allowed for rounding: advances of 7.2 and
        // 7.205 count as even, 7.2 and 6.9 do not.
        if (std::abs(metrics.horizontalAdvance(QLatin1Char(digit)) - zero) > 0.01)
            return false;
    }
    return true;
}

QFont InspectorStyle::titleFont() {
    QFont title = QApplication::font();
    // The size is fixed in pixels and does not follow the application font's size; only the family
    // and other traits do.
    title.setPixelSize(11);
    title.setWeight(QFont::DemiBold);
    return title;
}

QFont InspectorStyle::noteFont() {
    QFont note = QApplication::font();
    note.setPixelSize(12);
    return note;
}

bool InspectorStyle::isDark(const QPalette &palette) { return palette.color(QPalette::Window).lightnessF() < 0.5; }

QColor InspectorStyle::tint(const QPalette &palette, double dark, double light) {
    return isDark(palette) ? QColor::fromRgbF(1, 1, 1, float(dark)) : QColor::fromRgbF(0, 0, 0, float(light));
}

QColor InspectorStyle::label(const QPalette &palette) { return palette.color(QPalette::WindowText); }

QColor InspectorStyle::secondaryLabel(const QPalette &palette) { return faded(label(palette), 0.55); }

QColor InspectorStyle::tertiaryLabel(const QPalette &palette) { return faded(label(palette), 0.3); }

QColor InspectorStyle::disabledText(const QPalette &palette) {
    // Names the disabled group outright, so the result is the same whichever group the palette
    // currently has active.
    return palette.color(QPalette::Disabled, QPalette::Text);
}

QColor InspectorStyle::accent(const QPalette &palette) { return palette.color(QPalette::Highlight); }

} // namespace vorla
