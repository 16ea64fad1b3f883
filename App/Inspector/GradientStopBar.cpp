#include "App/Inspector/GradientStopBar.h"

#include "App/Inspector/InspectorStyle.h"
#include "App/Shell/AccessibleButton.h"
#include "App/Shell/AccessibleSource.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>

namespace vorla {

namespace {

constexpr int knobSide = 18;

// The bar sets which knob is selected; a click, from the mouse or a reader, only asks for it.
class StopKnob : public QAbstractButton, public AccessibleSource {
public:
    StopKnob(PickerColor color, bool selected) : m_color(color) {
        setCheckable(true);
        setChecked(selected);
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(knobSide + 5, knobSide + 5);
    }

    QAccessibleInterface *makeAccessible() override {
        return new AccessibleButton(this, {QAccessible::Button, [this] { click(); }, [this] { return isChecked(); }});
    }

protected:
    void nextCheckState() override {}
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
    qDeleteAll(m_knobs);
    m_knobs.clear();
    for (int index = 0; index < colors.size(); ++index) {
        auto *knob = new StopKnob(colors[index], index == selected);
        knob->setParent(this);
        knob->setAccessibleName(knobName(index, int(colors.size())));
        connect(knob, &QAbstractButton::clicked, this, [this, index] { select(index); });
        knob->show();
        m_knobs.append(knob);
    }
    placeKnobs();
    update();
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
