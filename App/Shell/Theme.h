#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>

namespace vorla {

// The colours the application takes from the desktop: dark or light, the accent and the secondary text colour,
// all read from a palette. instance() tells when the application's palette changes, so views re-read them.
class Theme : public QObject {
    Q_OBJECT
public:
    // Dark when the window colour's lightness is below one half.
    static bool isDark(const QPalette &palette);
    // The palette's highlight.
    static QColor accent(const QPalette &palette);
    // The text colour of labels that matter less: the placeholder text colour.
    static QColor secondaryText(const QPalette &palette);
    // The colour symbols are tinted with: the window text colour.
    static QColor symbolColor(const QPalette &palette);

    // The application's theme; created on first use on the GUI thread, after the QApplication.
    static Theme *instance();

signals:
    // The application's palette changed.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Theme();
};

} // namespace vorla
