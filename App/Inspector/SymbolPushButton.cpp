/*
 * Turns a symbol name into the button's icon using the palette of the moment, at construction and
 * again on each palette change.
 */
#include "App/Inspector/SymbolPushButton.h"

#include "App/Shell/Symbols.h"

#include <QEvent>

namespace vorla {

SymbolPushButton::SymbolPushButton(const QString &symbol, const QString &text, QWidget *parent)
    : QPushButton(text, parent), m_symbol(symbol) {
    setIcon(Symbols::icon(m_symbol, palette()));
}

void SymbolPushButton::changeEvent(QEvent *event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        setIcon(Symbols::icon(m_symbol, palette()));
}

} // namespace vorla
