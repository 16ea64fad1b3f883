#pragma once

#include <QAbstractButton>

#include <functional>

namespace vorla {

// A small on/off switch. The user's flips are reported through onChange; setChecked() from the program is not.
// Tab reaches it and Space flips it; a click does not take the keyboard focus. The focus ring is drawn around
// the track, in the room left round it.
class SwitchControl : public QAbstractButton {
    Q_OBJECT
public:
    explicit SwitchControl(const QString &title, QWidget *parent = nullptr);

    std::function<void(bool)> onChange = [](bool) {};

    static constexpr QSize trackSize{32, 18};
    static constexpr int ringRoom = 2;
    QSize sizeHint() const override { return trackSize + QSize(2 * ringRoom, 2 * ringRoom); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vorla
