#include "App/Inspector/SwitchControl.h"

#include "App/Inspector/InspectorStyle.h"

#include <QPainter>

namespace vorla {

SwitchControl::SwitchControl(const QString &title, QWidget *parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this](bool on) { onChange(on); });
}

void SwitchControl::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(0, 0, 32, 18).translated((width() - 32) / 2.0, (height() - 18) / 2.0);
    QColor fill = isChecked() ? InspectorStyle::accent(palette()) : InspectorStyle::tint(palette(), 0.25, 0.15);
    if (!isEnabled())
        fill.setAlphaF(fill.alphaF() * 0.5f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, 9, 9);
    const double knobX = isChecked() ? track.right() - 16 : track.left() + 2;
    painter.setBrush(QColor(255, 255, 255));
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.drawEllipse(QRectF(knobX, track.top() + 2, 14, 14));
}

} // namespace vorla
