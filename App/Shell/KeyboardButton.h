#pragma once

#include <QAbstractButton>

namespace vorla {

// A button that paints itself and is still reached from the keyboard: Tab gives it the focus (a click does not
// take it from a field), and Space or Return presses it as a click does, as the desktop's buttons do.
class KeyboardButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit KeyboardButton(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace vorla
