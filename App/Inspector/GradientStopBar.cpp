#include "App/Inspector/GradientStopBar.h"

#include "App/Inspector/InspectorStyle.h"
#include "App/Shell/AccessibleButton.h"
#include "App/Shell/AccessibleSource.h"
#include "App/Shell/FocusRing.h"
#include "App/Shell/KeyboardButton.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vorla {

namespace {

constexpr int knobSide = 18;

// The bar sets which knob is selected; a click, from the mouse, the keys or a reader, only asks for it.
class StopKnob : public KeyboardButton, public AccessibleSource {
public:
    StopKnob() {
        setCheckable(true);
        setFixedSize(knobSide + 5, knobSide + 5);
    }

    QAccessibleInterface *makeAccessible() override {
        return new AccessibleButton(this, {QAccessible::Button, [this] { click(); }, [this] { return isChecked(); }});
    }

    void setColor(PickerColor color) {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QRectF circle = QRectF(2.5, 2.5, knobSide, knobSide);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 76));
        painter.drawEllipse(circle.translated(0, 0.5).adjusted(-0.75, -0.75, 0.75, 0.75));
        if (isChecked()) {
            painter.setBrush(InspectorStyle::accent(palette()));
            painter.drawEllipse(circle);
            circle = circle.adjusted(2.5, 2.5, -2.5, -2.5);
        }
        painter.setBrush(m_color.displayColor());
        painter.setPen(QPen(Qt::white, 2));
        painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
        // The accent ring means "selected": the keyboard's mark is the desktop's focus ring.
        FocusRing::paint(painter, *this, rect());
    }
    // A click selects; it never unselects the selected stop.
    void nextCheckState() override {}
    // Left and Right are the bar's, which selects with them rather than only moving the focus as buttons do.
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
            event->ignore();
            return;
        }
        KeyboardButton::keyPressEvent(event);
    }

private:
    PickerColor m_color;
};

} // namespace

GradientStopBar::GradientStopBar(QWidget *parent) : QWidget(parent) {
    setFixedSize(248, knobSide + 5);
}

QString GradientStopBar::knobName(int index, int count) {
    if (index == 0)
        return QStringLiteral("Start");
    if (index == count - 1)
        return QStringLiteral("End");
    return QStringLiteral("Stop ") + QString::number(index + 1);
}

void GradientStopBar::setStops(const QList<PickerColor> &colors, int selected) {
    m_colors = colors;
    m_selected = selected;
    // The knobs stay while the number of stops does, so the one with the keyboard keeps it.
    while (m_knobs.size() > colors.size())
        delete m_knobs.takeLast();
    while (m_knobs.size() < colors.size()) {
        auto *knob = new StopKnob;
        knob->setParent(this);
        const int index = int(m_knobs.size());
        connect(knob, &QAbstractButton::clicked, this, [this, index] { select(index); });
        knob->show();
        m_knobs.append(knob);
    }
    for (int index = 0; index < colors.size(); ++index) {
        auto *knob = static_cast<StopKnob *>(m_knobs[index]);
        knob->setColor(colors[index]);
        knob->setChecked(index == selected);
        knob->setAccessibleName(knobName(index, int(colors.size())));
    }
    placeKnobs();
    update();
}

void GradientStopBar::keyPressEvent(QKeyEvent *event) {
    const int step = event->key() == Qt::Key_Right ? 1 : event->key() == Qt::Key_Left ? -1 : 0;
    const int count = int(m_knobs.size());
    if (step == 0 || count == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // From the knob with the keyboard, which Tab may have put beside the selected one.
    const qsizetype focused = m_knobs.indexOf(focusWidget());
    const int from = focused >= 0 ? int(focused) : m_selected;
    const int next = std::clamp(from + (layoutDirection() == Qt::LeftToRight ? step : -step), 0, count - 1);
    m_knobs[next]->setFocus(Qt::TabFocusReason);
    if (next != m_selected) {
        const auto choose = select;
        choose(next);
    }
}

void GradientStopBar::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeKnobs();
}

void GradientStopBar::placeKnobs() {
    const int count = int(m_knobs.size());
    const double span = width() - knobSide;
    for (int index = 0; index < count; ++index) {
        const double centre = knobSide / 2.0 + (count > 1 ? span * index / (count - 1) : 0);
        m_knobs[index]->move(int(centre - (knobSide + 5) / 2.0), 0);
    }
}

void GradientStopBar::paintEvent(QPaintEvent *) {
    if (m_colors.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(knobSide / 2.0, (height() - 12) / 2.0, width() - knobSide, 12);
    QLinearGradient gradient(track.left(), 0, track.right(), 0);
    for (int index = 0; index < m_colors.size(); ++index)
        gradient.setColorAt(m_colors.size() > 1 ? double(index) / (m_colors.size() - 1) : 0,
                            m_colors[index].displayColor());
    QPainterPath shape;
    shape.addRoundedRect(track, 4, 4);
    painter.fillPath(shape, gradient);
}

} // namespace vorla
