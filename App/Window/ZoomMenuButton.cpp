/*
 * Shows the zoom percent as a text button whose menu is refilled from actions made elsewhere.
 */
#include "App/Window/ZoomMenuButton.h"

#include "Platform/NumberText.h"

#include <QFontDatabase>
#include <QMenu>

namespace vorla {

ZoomMenuButton::ZoomMenuButton(QWidget *parent) : QToolButton(parent) {
    setToolTip(QStringLiteral("Zoom"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    // Digits of one width, so the label does not jitter as the zoom changes.
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A font sized in points reports a pixel size of -1, so QFontInfo supplies the resolved one.
    digits.setPixelSize(font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize());
    setFont(digits);
    setFixedWidth(labelWidth);
    // setMenu takes no ownership, hence the parent; setItems relies on this menu existing.
    setMenu(new QMenu(this));
    setPercent(100);
}

void ZoomMenuButton::setItems(const QList<QAction *> &items) {
    // Deletes only actions the menu owns, such as its separators; items owned elsewhere survive a
    // refill.
    menu()->clear();
    for (QAction *item : items) {
        if (item)
            menu()->addAction(item);
        else
            menu()->addSeparator();
    }
}

void ZoomMenuButton::setPercent(int percent) { setText(label(percent)); }

QString ZoomMenuButton::label(int percent) { return NumberText::fixed(percent, 0) + u'%'; }

} // namespace vorla
