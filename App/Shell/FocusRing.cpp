/*
 * Draws a focus ring either through the widget's style or as a rounded stroke, restoring the
 * painter's state afterwards, and tells which focus reasons count as keyboard ones.
 */
#include "App/Shell/FocusRing.h"

#include "App/Shell/Theme.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWidget>

namespace vorla {

void FocusRing::paint(QPainter &painter, const QWidget &widget, const QRect &rect) {
    if (!widget.hasFocus())
        return;
    QStyleOptionFocusRect option;
    option.initFrom(&widget);
    option.rect = rect;
    option.backgroundColor = widget.palette().color(QPalette::Window);
    painter.save();
    widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, &widget);
    painter.restore();
}

void FocusRing::draw(QPainter &painter, const QRectF &rect, double radius, const QPalette &palette) {
    draw(painter, rect, radius, Theme::accent(palette));
}

void FocusRing::draw(QPainter &painter, const QRectF &rect, double radius, const QColor &colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    // The pen reaches 1 to each side of its path, so the inset keeps the stroke within the
    // rectangle: radius 6 is stroked at 5, its outer curve back at 6.
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    painter.restore();
}

bool FocusRing::isFromKeyboard(Qt::FocusReason reason) {
    // Other reasons, such as a window becoming active again, give false.
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

} // namespace vorla
