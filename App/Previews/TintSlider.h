#pragma once

#include <QWidget>

class QSlider;

namespace vorla {

// The hue of the tinted preview: a 100-point slider over 0...1 and a swatch of that hue.
class TintSlider : public QWidget {
    Q_OBJECT
public:
    static constexpr int sliderWidth = 100;
    static constexpr int swatchSide = 12;
    static constexpr int spacing = 6;
    static constexpr int steps = 1000;

    explicit TintSlider(QWidget *parent = nullptr);

    double hue() const { return m_hue; }
    // Shows the hue without reporting it.
    void setHue(double hue);
    // The swatch's colour: the hue at saturation 0.65 and brightness 0.9.
    static QColor swatchColor(double hue);

    QSize sizeHint() const override;

signals:
    // The user moved the slider.
    void hueChanged(double hue);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QSlider *m_slider;
    double m_hue = 0.75;
};

} // namespace vorla
