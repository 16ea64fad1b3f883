/*
 * Builds a tool button whose popup menu lists the shape presets and the pen, and passes each
 * choice to the `insert` or `pen` callback. Each entry keeps its symbol's name as data, which
 * retint() turns into an icon for the current palette, once at construction and again when the
 * theme changes.
 */
#include "App/Window/InsertMenuButton.h"

#include "App/Shell/Symbols.h"
#include "App/Shell/Theme.h"

#include <QMenu>

namespace vorla {

InsertMenuButton::InsertMenuButton(QWidget *parent) : QToolButton(parent) {
    setText(QStringLiteral("Insert"));
    setToolTip(QStringLiteral("Insert a shape (R, O or L on the canvas), or draw with the pen (P)"));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    // The plus says enough: no arrow beside it.
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    auto *menu = new QMenu(this);
    for (const ParametricShape::Preset preset : ParametricShape::Preset::allCases()) {
        if (preset == ParametricShape::Preset::line)
            menu->addSeparator();
        QAction *item = menu->addAction(preset.title());
        item->setData(Symbols::nameOf(preset.shape()));
        // The lambda reads `insert` when the entry is triggered, so the owner can assign the
        // callback after construction.
        connect(item, &QAction::triggered, this, [this, preset] { insert(preset); });
    }
    menu->addSeparator();
    QAction *penItem = menu->addAction(QStringLiteral("Pen"));
    penItem->setData(QStringLiteral("pencil.tip"));
    connect(penItem, &QAction::triggered, this, [this] { pen(); });
    setMenu(menu);
    connect(Theme::instance(), &Theme::changed, this, &InsertMenuButton::retint);
    // Has to follow setMenu(): retint() goes through menu(), which is null until then.
    retint();
}

void InsertMenuButton::retint() {
    setIcon(Symbols::icon(QStringLiteral("plus"), palette()));
    for (QAction *item : menu()->actions())
        if (!item->isSeparator())
            item->setIcon(Symbols::icon(item->data().toString(), palette()));
}

} // namespace vorla
