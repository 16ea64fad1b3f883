/*
 * Draws a right-aligned name in front of a chevron and turns Space, Return or a reader's press
 * into a call of onClick. The key handler and the accessible button both go through activate, so
 * they do the same thing. No mouse event is handled here; setRowTarget only switches the pill
 * behind the name on and off. The setters repaint only when their value changes, and paintEvent
 * works out the whole layout anew from the widget's size, font and name.
 */
#include "App/Inspector/GroupLink.h"

#include "App/Inspector/InspectorStyle.h"
#include "App/Shell/AccessibleButton.h"
#include "App/Shell/FocusRing.h"
#include "App/Shell/Symbols.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace vorla {

namespace {

constexpr double chevronSide = 9;

} // namespace

GroupLink::GroupLink(QWidget *parent) : QWidget(parent) {
    setFont(InspectorStyle::font());
    setToolTip(QStringLiteral("Liquid Glass, Material and Shadow belong to the group."));
    setAccessibleName(QStringLiteral("Group"));
    setFocusPolicy(Qt::TabFocus);
}

QAccessibleInterface *GroupLink::makeAccessible() {
    return new AccessibleButton(this, {QAccessible::Button, [this] { activate(); }, {}});
}

void GroupLink::activate() {
    // A copy: the click may replace onClick.
    const auto click = onClick;
    click();
}

void GroupLink::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void GroupLink::setName(const QString &name) {
    if (m_name == name)
        return;
    // The name is painted, not held in a label, so a reader gets it only through the description
    // set here.
    m_name = name;
    setAccessibleDescription(name);
    update();
}

void GroupLink::setRowTarget(bool target) {
    if (m_rowTarget == target)
        return;
    m_rowTarget = target;
    update();
}

void GroupLink::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    const QRectF chevron(w - 7 - chevronSide, std::round((h - chevronSide) / 2), chevronSide, chevronSide);
    const QFontMetricsF metrics(font());
    // The name gets its natural width, limited to what the margins, chevron and gap leave and
    // never below zero. In a 200-point row a 50-point name starts at 200 - 7 - 9 - 3 - 50 = 131,
    // and its pill runs from 124 to the right edge; a name wider than 174 is elided.
    const double titleWidth =
        std::max(0.0, std::min(w - 14 - chevronSide - 3, std::ceil(metrics.horizontalAdvance(m_name))));
    const QRectF title(w - 7 - chevronSide - 3 - titleWidth, std::round((h - metrics.height()) / 2), titleWidth,
                       metrics.height());
    const QRectF pill(title.left() - 7, 0, w - title.left() + 7, h);
    if (m_rowTarget) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(InspectorStyle::fieldFill(palette()));
        painter.drawRoundedRect(pill, 6, 6);
    }
    if (hasFocus())
        FocusRing::draw(painter, pill, 6, palette());
    painter.setPen(InspectorStyle::secondaryLabel(palette()));
    painter.drawText(title, Qt::AlignRight | Qt::AlignVCenter, metrics.elidedText(m_name, Qt::ElideRight, titleWidth));
    // Tinted on a copy, so the widget's own palette keeps its text colours.
    QPalette tinted = palette();
    tinted.setColor(QPalette::WindowText, InspectorStyle::tertiaryLabel(palette()));
    tinted.setColor(QPalette::Text, InspectorStyle::tertiaryLabel(palette()));
    Symbols::icon(QStringLiteral("chevron.forward"), tinted).paint(&painter, chevron.toRect());
}

} // namespace vorla
