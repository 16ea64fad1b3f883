/*
 * Stacks rows in a vertical layout without margins or gaps and paints the rounded background and
 * the separators itself. Painting reads the rows' current positions from the layout, so a layout
 * request also schedules a repaint.
 */
#include "App/Inspector/InspectorBox.h"

#include "App/Inspector/InspectorStyle.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace vorla {

InspectorBox::InspectorBox(QWidget *parent) : QWidget(parent), m_stack(new QVBoxLayout(this)) {
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(0);
}

void InspectorBox::add(QWidget *row) { m_stack->addWidget(row); }

void InspectorBox::insert(QWidget *row, QWidget *after) {
    const int index = m_stack->indexOf(after);
    m_stack->insertWidget(index < 0 ? m_stack->count() : index + 1, row);
}

// Rounds in device pixels and converts back: y = 33 at scale 2 gives round(65) / 2 = 32.5, and at
// scale 1 round(32.5) = 33, since halves round away from zero.
double InspectorBox::separatorTop(double y, double scale) { return std::round(scale * (y - 0.5)) / scale; }

bool InspectorBox::event(QEvent *event) {
    // Rows came, went or changed height: the separators follow.
    if (event->type() == QEvent::LayoutRequest)
        update();
    return QWidget::event(event);
}

void InspectorBox::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(InspectorStyle::box(palette()));
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const double scale = window()->windowHandle() ? devicePixelRatioF() : 2.0;
    bool first = true;
    for (int index = 0; index < m_stack->count(); ++index) {
        QWidget *row = m_stack->itemAt(index)->widget();
        // Hidden rows are skipped before the first-row test, so the first shown row has no line
        // above it, whichever row that is.
        if (!row || row->isHidden())
            continue;
        if (first) {
            first = false;
            continue;
        }
        painter.fillRect(QRectF(10, separatorTop(row->y(), scale), width() - 20, 1),
                         InspectorStyle::separator(palette()));
    }
}

} // namespace vorla
