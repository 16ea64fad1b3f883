/*
 * Draws a symbol as a button's face and turns a click into either a pop-up of the attached menu or
 * a run of the handler given at construction.
 */
#include "App/Inspector/SymbolButton.h"

#include "App/Shell/FocusRing.h"
#include "App/Inspector/InspectorStyle.h"
#include "App/Shell/Symbols.h"

#include <QMenu>
#include <QPainter>

namespace vorla {

SymbolButton::SymbolButton(const QString &symbol, const QString &title, QSize size, std::function<void()> action,
                           QWidget *parent)
    : QAbstractButton(parent), m_handler(std::move(action)), m_symbol(symbol), m_size(size) {
    setFocusPolicy(Qt::TabFocus);
    setToolTip(title);
    setAccessibleName(title);
    connect(this, &QAbstractButton::clicked, this, &SymbolButton::clicked);
}

void SymbolButton::setSymbol(const QString &symbol) {
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    update();
}

void SymbolButton::clicked() {
    // An attached menu takes the click and the handler does not run. The QPointer reads as null
    // once the menu is deleted, and clicks then go to the handler.
    if (m_clickMenu) {
        m_clickMenu->popup(mapToGlobal(QPoint(0, height() + 2)));
        return;
    }
    // Runs from a copy, so that the function outlives the call even if it deletes this button.
    const auto handler = m_handler;
    handler();
}

void SymbolButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    QPalette tinted = palette();
    const QColor colour =
        isEnabled() ? InspectorStyle::secondaryLabel(palette()) : InspectorStyle::tertiaryLabel(palette());
    tinted.setColor(QPalette::WindowText, colour);
    tinted.setColor(QPalette::Text, colour);
    const QIcon icon = Symbols::icon(m_symbol, tinted);
    // The icon's square is bounded by the button and the font: a 28 by 24 button with a 16 high
    // font gives a side of 18, drawn at (5, 3).
    const int side = std::min({height(), width(), fontMetrics().height() + 2});
    icon.paint(&painter, QRect((width() - side) / 2, (height() - side) / 2, side, side));
    if (hasFocus())
        FocusRing::draw(painter, QRectF(rect()), 6, palette());
}

} // namespace vorla
