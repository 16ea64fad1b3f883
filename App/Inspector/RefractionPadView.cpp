/*
 * Maps pointer positions and arrow keys to a strength and depth pair and paints the knob from the
 * stored pair. A press, drag or arrow step passes its values to set; finish follows on mouse
 * release or, after arrow steps, when the focus leaves. Mouse handling stores no values itself, so
 * during a drag the knob moves only when setValues() is called from outside, while a key step
 * calls setValues() first. valuesAt() and knobCentre() are inverses over the same 10-point inset,
 * apart from clamping, the dead zone and rounding.
 */
#include "App/Inspector/RefractionPadView.h"

#include "App/Inspector/InspectorStyle.h"
#include "App/Shell/FocusRing.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorla {

namespace {

// Halves go away from zero: 0.125 becomes 0.13 and -0.125 becomes -0.13.
double hundredths(double value) {
    return std::round(value * 100) / 100;
}

class AccessiblePad : public QAccessibleWidget {
public:
    explicit AccessiblePad(RefractionPadView *pad) : QAccessibleWidget(pad, QAccessible::Slider) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // The constructor sets Qt::TabFocus, so this takes effect only after the policy has been
        // changed to NoFocus.
        state.invisible = state.invisible || widget()->focusPolicy() == Qt::NoFocus;
        return state;
    }
    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Value)
            return QAccessibleWidget::text(kind);
        // As the Strength and Depth fields show them.
        const auto *pad = static_cast<const RefractionPadView *>(widget());
        // Strength -0.25 with depth 0.5 reads as "Strength -25%, depth 50%".
        return QStringLiteral("Strength %1%, depth %2%")
            .arg(std::lround(pad->strength() * 100))
            .arg(std::lround(pad->depth() * 100));
    }
};

} // namespace

RefractionPadView::RefractionPadView(QWidget *parent) : QWidget(parent) {
    setFocusPolicy(Qt::TabFocus);
    setToolTip(QStringLiteral("Drag across for strength, up for depth. The middle is no bending."));
    setFixedHeight(104);
    setAccessibleName(QStringLiteral("Refraction"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_knobAnimation.setDuration(150);
    // Each tick stores the scale it reached, which lets scaleKnob() start the next animation from
    // there.
    connect(&m_knobAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_knobScale = value.toDouble();
        update();
    });
}

QAccessibleInterface *RefractionPadView::makeAccessible() {
    return new AccessiblePad(this);
}

void RefractionPadView::setValues(double strength, double depth) {
    if (m_strength == strength && m_depth == depth)
        return;
    m_strength = strength;
    m_depth = depth;
    update();
}

std::pair<double, double> RefractionPadView::valuesAt(QPointF point, QSizeF size) {
    // In a 200 by 104 pad the usable area is 180 by 84, so the point (145, 31) gives strength 135
    // / 180 * 2 - 1 = 0.5 and depth 1 - 21 / 84 = 0.75. The floor of 1 avoids dividing by zero or
    // a negative length in a pad of 20 points or less.
    double strength = (point.x() - 10) / std::max(1.0, size.width() - 20) * 2 - 1;
    double depth = 1 - (point.y() - 10) / std::max(1.0, size.height() - 20);
    strength = std::clamp(strength, -1.0, 1.0);
    // Tested before rounding. With 180 usable points the dead zone reaches 2.7 points to each side
    // of the middle: x = 102 gives about 0.022 and becomes 0.
    if (std::abs(strength) < 0.03)
        strength = 0;
    depth = std::clamp(depth, 0.0, 1.0);
    return {hundredths(strength), hundredths(depth)};
}

QPointF RefractionPadView::knobCentre(double strength, double depth, QSizeF size) {
    // Undoes valuesAt(): strength 0.5 and depth 0.75 in a 200 by 104 pad land on (145, 31) again.
    return {(strength + 1) * 0.5 * (size.width() - 20) + 10, (1 - depth) * (size.height() - 20) + 10};
}

void RefractionPadView::dragTo(QPointF point) {
    const auto [strength, depth] = valuesAt(point, size());
    set(strength, depth, true);
}

void RefractionPadView::scaleKnob(double to) {
    // Restarting from the current scale keeps a quick press and release from making the knob jump
    // in size.
    m_knobAnimation.stop();
    m_knobAnimation.setStartValue(m_knobScale);
    m_knobAnimation.setEndValue(to);
    m_knobAnimation.start();
}

void RefractionPadView::mousePressEvent(QMouseEvent *event) {
    scaleKnob(1.2);
    dragTo(event->position());
}

void RefractionPadView::mouseMoveEvent(QMouseEvent *event) {
    dragTo(event->position());
}

void RefractionPadView::mouseReleaseEvent(QMouseEvent *) {
    scaleKnob(1);
    // Needed even when the pointer never moved, because the press alone has already reported
    // values.
    finish();
}

void RefractionPadView::keyPressEvent(QKeyEvent *event) {
    const double step = event->modifiers().testFlag(Qt::ShiftModifier) ? 0.1 : 0.01;
    double strength = m_strength;
    double depth = m_depth;
    switch (event->key()) {
    case Qt::Key_Left:
        strength -= step;
        break;
    case Qt::Key_Right:
        strength += step;
        break;
    case Qt::Key_Up:
        depth += step;
        break;
    case Qt::Key_Down:
        depth -= step;
        break;
    default:
        // The base class ignores keys it has no use for, so they can travel on to the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    // The knob moves at once, so the next step starts from it before the document's value comes back.
    setValues(hundredths(std::clamp(strength, -1.0, 1.0)), hundredths(std::clamp(depth, 0.0, 1.0)));
    // Defers finish() to focusOutEvent(), so a run of steps ends once rather than after every key.
    // A step against the end of a range still calls set, with the clamped value.
    m_stepping = true;
    set(m_strength, m_depth, true);
}

void RefractionPadView::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    update();
    // The flag is cleared before finish() runs, so losing the focus again cannot finish the same
    // steps twice. Without any steps, finish() is not called.
    if (std::exchange(m_stepping, false))
        finish();
}

void RefractionPadView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(InspectorStyle::padFill(palette()));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
    if (hasFocus())
        FocusRing::draw(painter, QRectF(rect()), 8, palette());

    QPainterPath ticks;
    // One tick per tenth of strength along the bottom, 6 points long at -1, -0.5, 0, 0.5 and 1 and
    // 3 points elsewhere. The 10-point inset matches knobCentre(), so ticks and knob line up.
    for (int i = 0; i <= 20; ++i) {
        const double x = (w - 20) * i / 20 + 10;
        ticks.moveTo(x, h - 2);
        ticks.lineTo(x, i % 5 == 0 ? h - 8 : h - 5);
    }
    // One tick per tenth of depth on the vertical middle line, wider at 0, 0.5 and 1.
    for (int j = 0; j <= 10; ++j) {
        const double y = (h - 20) * j / 10 + 10;
        const double a = j % 5 == 0 ? 4 : 2.5;
        ticks.moveTo(w / 2 - a, y);
        ticks.lineTo(w / 2 + a, y);
    }
    painter.setPen(QPen(InspectorStyle::padTicks(palette()), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ticks);

    const QPointF centre = knobCentre(m_strength, m_depth, size());
    const double radius = 7 * m_knobScale;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 64));
    painter.drawEllipse(centre + QPointF(0, 0.5), radius + 1, radius + 1);
    painter.setBrush(InspectorStyle::accent(palette()));
    painter.setPen(QPen(Qt::white, 1.5));
    // The 1.5-point outline straddles its path, so drawing 0.75 inside keeps the outer edge at the
    // radius: 7 at rest, 8.4 while pressed.
    painter.drawEllipse(centre, radius - 0.75, radius - 0.75);
}

} // namespace vorla
