#pragma once

#include "App/Shell/AccessibleSource.h"

#include <QPointF>
#include <QSizeF>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <utility>

namespace vorla {

// The two-dimensional pad of the Liquid Glass section: strength (−1...1) across, depth (0...1) up. Every press
// and drag reports both values live, rounded to hundredths, with a dead zone around the middle of the strength;
// the knob shows the values the section sets back from the document. Reached with Tab, the arrow keys step the
// knob by a hundredth (a tenth with Shift), each step live as a drag's, ending when the pad loses the keyboard.
// Its two fields carry the values for a reader, so a reader passes over the pad while it cannot take the focus;
// where it can, it reads as "Refraction" with both values.
class RefractionPadView : public QWidget, public AccessibleSource {
    Q_OBJECT
public:
    explicit RefractionPadView(QWidget *parent = nullptr);

    double strength() const { return m_strength; }
    double depth() const { return m_depth; }
    // Moves the knob; never reported.
    void setValues(double strength, double depth);

    std::function<void(double, double, bool)> set = [](double, double, bool) {};
    std::function<void()> finish = [] {};

    // The (strength, depth) a point of a pad of that size stands for.
    static std::pair<double, double> valuesAt(QPointF point, QSizeF size);
    // Where the knob's centre sits for the values.
    static QPointF knobCentre(double strength, double depth, QSizeF size);

    QSize sizeHint() const override { return {200, 104}; }

    QAccessibleInterface *makeAccessible() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void dragTo(QPointF point);
    void scaleKnob(double to);

    double m_strength = 0;
    double m_depth = 0;
    double m_knobScale = 1;
    // Steps were reported since the pad took the keyboard, and not finished yet.
    bool m_stepping = false;
    QVariantAnimation m_knobAnimation;
};

} // namespace vorla
