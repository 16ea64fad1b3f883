#include "App/Previews/TintSlider.h"

#include "App/Shell/FocusRing.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

// The style draws no focus on a slider: it shows the inspector's ring while the keys move it.
class HueSlider : public QSlider {
public:
    explicit HueSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent) {}

protected:
    void paintEvent(QPaintEvent *event) override {
        QSlider::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        FocusRing::draw(painter, QRectF(rect()), height() / 2.0, palette());
    }
};

} // namespace

TintSlider::TintSlider(QWidget *parent) : QWidget(parent), m_slider(new HueSlider(this)) {
    m_slider->setRange(0, steps);
    // Tab reaches it after the thumbnails; an arrow key moves the hue by a hundredth, Page Up and Down by a tenth.
    m_slider->setFocusPolicy(Qt::TabFocus);
    m_slider->setSingleStep(steps / 100);
    m_slider->setPageStep(steps / 10);
    m_slider->setToolTip(QStringLiteral("Tint Color"));
    // The slider is what a reader reaches and reads the value of.
    m_slider->setAccessibleName(QStringLiteral("Tint"));
    setToolTip(QStringLiteral("Tint Color"));
    setAccessibleName(QStringLiteral("Tint Color"));
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        m_hue = double(value) / steps;
        update();
        emit hueChanged(m_hue);
    });
    setHue(m_hue);
    setFixedSize(sizeHint());
}

void TintSlider::setHue(double hue) {
    m_hue = std::isfinite(hue) ? std::clamp(hue, 0.0, 1.0) : 0.0;
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(int(std::lround(m_hue * steps)));
    update();
}

QColor TintSlider::swatchColor(double hue) {
    return QColor::fromHsvF(float(std::clamp(hue, 0.0, 1.0)), 0.65f, 0.9f);
}

QSize TintSlider::sizeHint() const {
    return QSize(sliderWidth + spacing + swatchSide, std::max(m_slider->sizeHint().height(), swatchSide));
}

void TintSlider::resizeEvent(QResizeEvent *) {
    const int sliderHeight = m_slider->sizeHint().height();
    m_slider->setGeometry(0, (height() - sliderHeight) / 2, sliderWidth, sliderHeight);
}

void TintSlider::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(swatchColor(m_hue));
    painter.drawEllipse(QRectF(sliderWidth + spacing, (height() - swatchSide) / 2.0, swatchSide, swatchSide));
}

} // namespace vorla
