/*
 * Lights the header while the pointer is over it and target() gives an enabled control, and
 * activates that control on a press. target() is asked afresh on each enter, move and press, so a
 * changed target shows at the next such event.
 */
#include "App/Inspector/SectionHeaderView.h"

#include "App/Inspector/InspectorRow.h"
#include "App/Inspector/RowHoverBackground.h"

#include <QMouseEvent>
#include <QPainter>

namespace vorla {

// Without tracking, moves would arrive only with a button held and the light could not follow a
// changed target.
SectionHeaderView::SectionHeaderView(QWidget *parent) : QWidget(parent) { setMouseTracking(true); }

void SectionHeaderView::setLit(bool lit) {
    if (m_lit == lit)
        return;
    m_lit = lit;
    update();
}

void SectionHeaderView::light() {
    QWidget *control = m_hovered ? target() : nullptr;
    setLit(control && control->isEnabled());
}

void SectionHeaderView::enterEvent(QEnterEvent *) {
    m_hovered = true;
    light();
}

void SectionHeaderView::mouseMoveEvent(QMouseEvent *) { light(); }

void SectionHeaderView::leaveEvent(QEvent *) {
    m_hovered = false;
    setLit(false);
}

void SectionHeaderView::hideEvent(QHideEvent *event) {
    // Reset here so that the header does not come back lit when shown again.
    m_hovered = false;
    setLit(false);
    QWidget::hideEvent(event);
}

void SectionHeaderView::mousePressEvent(QMouseEvent *event) {
    QWidget *control = target();
    if (!control || !control->isEnabled()) {
        QWidget::mousePressEvent(event);
        return;
    }
    InspectorRow::activate(control);
    // Activating the control may have changed what target() returns or whether it is enabled.
    light();
}

void SectionHeaderView::paintEvent(QPaintEvent *) {
    if (!m_lit)
        return;
    QPainter painter(this);
    RowHoverBackground::paintPill(painter, QRectF(rect()), palette());
}

} // namespace vorla
