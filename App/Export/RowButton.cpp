/*
 * Draws a symbol on a round background and runs the given action when clicked. Entering and
 * leaving set a hover flag that painting combines with the enabled state and the palette to choose
 * the colours. Clicks are tested against the drawn circle, so the square's corners don't respond.
 */
#include "App/Export/RowButton.h"

#include "App/Inspector/InspectorStyle.h"
#include "App/Shell/FocusRing.h"
#include "App/Shell/Symbols.h"

#include <QPainter>

namespace vorla {

RowButton::RowButton(const QString &symbol, const QString &title, std::function<void()> action, QWidget *parent)
    : KeyboardButton(parent), m_symbol(symbol) {
    setFixedSize(side, side);
    setToolTip(title);
    setAccessibleName(title);
    // The action moves into the connection and lives as long as the button; it is called without a
    // check, so it must not be empty.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void RowButton::enterEvent(QEnterEvent *event) {
    m_hovered = true;
    update();
    KeyboardButton::enterEvent(event);
}

void RowButton::leaveEvent(QEvent *event) {
    m_hovered = false;
    update();
    KeyboardButton::leaveEvent(event);
}

bool RowButton::hitButton(const QPoint &position) const {
    const QPointF offset = QPointF(position) - QRectF(rect()).center();
    // Compares squared distances, so no root is needed: with a side of 22 the limit is 11² = 121.
    // The corner (0, 0) gives 242 and is refused, while (11, 0) gives 121 and is taken.
    return offset.x() * offset.x() + offset.y() * offset.y() <= side * side / 4.0;
}

void RowButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The flag is kept while the button is disabled, so the enabled state has to be checked here
    // as well.
    const bool lit = m_hovered && isEnabled();
    // The quaternary fill: the label colour at a tenth.
    QColor circle = InspectorStyle::label(palette());
    // Gives an alpha of 0.1 when lit and 0.06 otherwise.
    circle.setAlphaF(0.1 * (lit ? 1.0 : 0.6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(circle);
    painter.drawEllipse(QRectF(rect()));

    QColor colour = lit ? InspectorStyle::label(palette()) : InspectorStyle::secondaryLabel(palette());
    if (!isEnabled())
        colour = InspectorStyle::tertiaryLabel(palette());
    // The symbol takes its colour from a palette, so a tinted copy is passed and the widget's own
    // palette stays unchanged.
    QPalette tinted = palette();
    tinted.setColor(QPalette::WindowText, colour);
    tinted.setColor(QPalette::Text, colour);
    const int glyph = 14;
    Symbols::icon(m_symbol, tinted).paint(&painter, QRect((width() - glyph) / 2, (height() - glyph) / 2, glyph, glyph));
    if (hasFocus())
        FocusRing::draw(painter, QRectF(rect()), side / 2.0, palette());
}

} // namespace vorla
