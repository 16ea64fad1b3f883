/*
 * Draws a checkable button as a track with a knob and reports the user's changes through onChange.
 * The state lives in QAbstractButton; painting only reads it.
 */
#include "App/Inspector/SwitchControl.h"

#include "App/Inspector/InspectorStyle.h"
#include "App/Shell/AccessibleButton.h"
#include "App/Shell/FocusRing.h"

#include <QPainter>

namespace vorla {

SwitchControl::SwitchControl(const QString &title, QWidget *parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // clicked, unlike toggled, is not emitted by setChecked(), so the program can set the switch
    // without a report.
    connect(this, &QAbstractButton::clicked, this, [this](bool on) { onChange(on); });
}

QAccessibleInterface *SwitchControl::makeAccessible() {
    // click() takes the same path as a mouse click, so a reader's action also toggles the switch
    // and calls onChange.
    return new AccessibleButton(this, {QAccessible::CheckBox, [this] { click(); }, [this] { return isChecked(); }});
}

void SwitchControl::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(0, 0, trackSize.width(), trackSize.height())
                             .translated((width() - trackSize.width()) / 2.0, (height() - trackSize.height()) / 2.0);
    QColor fill = isChecked() ? InspectorStyle::accent(palette()) : InspectorStyle::tint(palette(), 0.25, 0.15);
    // Halves whatever alpha the fill has, so a disabled switch still shows whether it is on.
    if (!isEnabled())
        fill.setAlphaF(fill.alphaF() * 0.5f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, 9, 9);
    // The knob is 14 points wide and keeps 2 points from either end, hence 16 back from the right
    // edge.
    const double knobX = isChecked() ? track.right() - 16 : track.left() + 2;
    painter.setBrush(QColor(255, 255, 255));
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.drawEllipse(QRectF(knobX, track.top() + 2, 14, 14));
    // Outside the track: inside, the ring would vanish on the accent of a switch that is on.
    if (hasFocus())
        FocusRing::draw(painter, track.adjusted(-ringRoom, -ringRoom, ringRoom, ringRoom), 9 + ringRoom, palette());
}

} // namespace vorla
