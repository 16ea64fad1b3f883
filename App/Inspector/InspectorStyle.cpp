#include "App/Inspector/InspectorStyle.h"

#include <QApplication>
#include <QFontDatabase>

namespace vorla {

namespace {

QColor faded(QColor color, double alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

QFont InspectorStyle::font() { return QApplication::font(); }

QFont InspectorStyle::digitsFont() {
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFont application = QApplication::font();
    if (application.pixelSize() > 0)
        digits.setPixelSize(application.pixelSize());
    else
        digits.setPointSizeF(application.pointSizeF());
    digits.setWeight(QFont::Normal);
    return digits;
}

QFont InspectorStyle::titleFont() {
    QFont title = QApplication::font();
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
    return palette.color(QPalette::Disabled, QPalette::Text);
}

QColor InspectorStyle::accent(const QPalette &palette) { return palette.color(QPalette::Highlight); }

} // namespace vorla
