/*
 * Reads colours straight from the palette it is given and turns the application's palette change
 * event into the changed() signal. The single instance does this by filtering the application
 * object's events, so nothing is signalled until instance() is first called.
 */
#include "App/Shell/Theme.h"

#include <QCoreApplication>
#include <QEvent>

namespace vorla {

bool Theme::isDark(const QPalette &palette) { return palette.color(QPalette::Window).lightnessF() < 0.5; }

QColor Theme::accent(const QPalette &palette) { return palette.color(QPalette::Highlight); }

QColor Theme::secondaryText(const QPalette &palette) { return palette.color(QPalette::PlaceholderText); }

QColor Theme::symbolColor(const QPalette &palette) { return palette.color(QPalette::WindowText); }

Theme *Theme::instance() {
    static Theme *theme = new Theme();
    return theme;
}

Theme::Theme() : QObject(QCoreApplication::instance()) { QCoreApplication::instance()->installEventFilter(this); }

bool Theme::eventFilter(QObject *watched, QEvent *event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        emit changed();
    // False lets the event go on to its receiver.
    return false;
}

} // namespace vorla
