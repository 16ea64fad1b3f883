/*
 * Paints a cached, tinted symbol as a button that takes no keyboard focus, and runs the caller's
 * action on each click.
 */
#include "App/Shell/CloseButton.h"

#include "App/Shell/Symbols.h"
#include "App/Shell/Theme.h"

#include <QPainter>

namespace vorla {

CloseButton::CloseButton(const QString &title, const std::optional<QString> &help, std::function<void()> action,
                         QWidget *parent)
    : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setAccessibleName(title);
    setToolTip(help.value_or(title));
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QSize CloseButton::sizeHint() const {
    const int side = fontMetrics().height();
    return QSize(side, side);
}

void CloseButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    QColor colour = Theme::secondaryText(palette());
    if (isDown())
        colour = palette().color(QPalette::WindowText);
    // The icon is made anew only when its colour differs from the cached one, as when the button
    // is pressed or released; repaints in the same colour reuse it.
    if (colour != m_iconColour || m_icon.isNull()) {
        QPalette tinted = palette();
        tinted.setColor(QPalette::WindowText, colour);
        tinted.setColor(QPalette::Text, colour);
        m_icon = Symbols::icon(QStringLiteral("xmark.circle.fill"), tinted);
        m_iconColour = colour;
    }
    // The largest centred square that fits: a 20 by 16 button paints a 16 by 16 icon at x = 2, y =
    // 0.
    const int side = std::min(width(), height());
    m_icon.paint(&painter, QRect((width() - side) / 2, (height() - side) / 2, side, side));
}

} // namespace vorla
