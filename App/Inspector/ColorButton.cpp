/*
 * Shows a colour as a swatch with its hex digits and opacity, or "Mixed" when there is no single
 * colour. Setting a colour prepares the visible texts and the spoken description together, and
 * painting then uses the stored texts. The mouse calls onClick directly on press, while keyboard
 * and accessibility presses reach it through the clicked signal, so each way of pressing runs it
 * once.
 */
#include "App/Inspector/ColorButton.h"

#include "App/Inspector/Checkerboard.h"
#include "App/Inspector/InspectorStyle.h"
#include "App/Shell/FocusRing.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vorla {

namespace {

const QRectF swatch(6, 3, 22, 16);

} // namespace

ColorButton::ColorButton(const QString &title, QWidget *parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::TabFocus);
    setTitle(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Keyboard and accessibility presses; the mouse acts on press.
    connect(this, &QAbstractButton::clicked, this, [this] { onClick(); });
}

void ColorButton::setTitle(const QString &title) {
    // The check for an empty accessible name lets the first call through even when the title
    // equals the initial one.
    if (m_title == title && !accessibleName().isEmpty())
        return;
    m_title = title;
    setAccessibleName(title + QStringLiteral(" color"));
}

void ColorButton::show(const std::optional<PickerColor> &color) {
    // No colour is also the initial value, so a first call with none must still pass to set
    // "Mixed"; the empty hex text tells that nothing was prepared yet.
    if (color == m_color && !m_hexText.isEmpty())
        return;
    m_color = color;
    refresh();
}

void ColorButton::refresh() {
    if (m_color) {
        // Rounds to whole percent, so 0.996 reads "100%" although painting still treats the colour
        // as translucent.
        const QString percent = QString::number(int(std::round(m_color->opacity * 100)));
        m_hexText = m_color->hex();
        m_opacityText = percent + QLatin1Char('%');
        setAccessibleDescription(QLatin1Char('#') + m_hexText + QStringLiteral(", ") + percent +
                                 QStringLiteral(" percent opacity"));
    } else {
        m_hexText = QStringLiteral("Mixed");
        m_opacityText.clear();
        setAccessibleDescription(QStringLiteral("Mixed"));
    }
    update();
}

void ColorButton::setPicking(bool picking) {
    if (m_picking == picking)
        return;
    m_picking = picking;
    update();
}

void ColorButton::setRowTarget(bool target) {
    if (m_rowTarget == target)
        return;
    m_rowTarget = target;
    update();
}

void ColorButton::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        // Leaves other buttons' presses to the parent widget.
        event->ignore();
        return;
    }
    // Calls a copy, so the running function stays alive even if the handler replaces onClick.
    const auto click = onClick;
    click();
}

// The press has already acted, so the release does nothing and isn't handed to the base class.
void ColorButton::mouseReleaseEvent(QMouseEvent *) {}

void ColorButton::keyPressEvent(QKeyEvent *event) {
    // Space presses it as any button; Return opens the popover too, as a colour button does on the desktop.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ColorButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Picking and being the row's target share one highlight; it goes away once both are off.
    painter.setBrush((m_picking || m_rowTarget) ? InspectorStyle::fieldHover(palette())
                                                : InspectorStyle::fieldFill(palette()));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
    if (hasFocus())
        FocusRing::draw(painter, QRectF(rect()), 6, palette());

    QPainterPath swatchShape;
    swatchShape.addRoundedRect(swatch, 4, 4);
    if (m_color) {
        painter.save();
        // Clips the pattern and the colour to the rounded corners; the restore below lifts the
        // clip before the outline is drawn, which would otherwise lose its outer half.
        painter.setClipPath(swatchShape);
        if (m_color->opacity < 1)
            Checkerboard::draw(painter, swatch, 0.8);
        painter.fillRect(swatch, m_color->displayColor());
        painter.restore();
    }
    // The outline is drawn without a colour too, so "Mixed" shows an empty swatch.
    painter.setPen(QPen(InspectorStyle::separator(palette()), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(swatchShape);

    painter.setFont(InspectorStyle::digitsFont());
    painter.setPen(m_color ? InspectorStyle::label(palette()) : InspectorStyle::secondaryLabel(palette()));
    // The swatch ends at 6 + 22 = 28, so the text starts 6 points after it.
    painter.drawText(QRectF(34, 0, 58, height()), Qt::AlignLeft | Qt::AlignVCenter, m_hexText);
    painter.setPen(InspectorStyle::secondaryLabel(palette()));
    // Measured from the right edge, 38 points wide with a 6-point margin; the text is empty for
    // "Mixed".
    painter.drawText(QRectF(width() - 6 - 38, 0, 38, height()), Qt::AlignRight | Qt::AlignVCenter, m_opacityText);
}

} // namespace vorla
