#pragma once

#include <QAbstractButton>

#include <functional>

namespace vorla {

// A small on/off switch. The user's flips are reported through onChange; setChecked() from the program is not.
class SwitchControl : public QAbstractButton {
    Q_OBJECT
public:
    explicit SwitchControl(const QString &title, QWidget *parent = nullptr);

    std::function<void(bool)> onChange = [](bool) {};

    QSize sizeHint() const override { return {32, 18}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vorla
