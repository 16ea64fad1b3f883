#pragma once

#include "App/Inspector/PickerColor.h"

#include <QList>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace vorla {

// The whole gradient, 248 points wide, with one knob per stop spread evenly from end to end; the selected
// knob carries an accent ring. Clicking a knob, or pressing it from a reader, selects its stop; from the keyboard,
// Tab reaches the knobs, Space or Return selects the focused one and Left and Right select the stop beside it.
class GradientStopBar : public QWidget {
    Q_OBJECT
public:
    explicit GradientStopBar(QWidget *parent = nullptr);

    std::function<void(int)> select = [](int) {};
    void setStops(const QList<PickerColor> &colors, int selected);
    const QList<QAbstractButton *> &knobs() const { return m_knobs; }

    // "Start", "End", or "Stop n" for the stops between.
    static QString knobName(int index, int count);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void placeKnobs();

    QList<PickerColor> m_colors;
    int m_selected = 0;
    QList<QAbstractButton *> m_knobs;
};

} // namespace vorla
