#pragma once

#include "App/Shell/AccessibleSource.h"

#include <QAbstractButton>

#include <functional>

namespace vorla {

// A small on/off switch. The user's flips are reported through onChange, from its click, which the mouse, Space
// and a reader's toggle all reach; setChecked() from the program is not reported.
// Tab reaches it and Space flips it; a click does not take the keyboard focus. The focus ring is drawn around
// the track, in the room left round it.
class SwitchControl : public QAbstractButton, public AccessibleSource {
    Q_OBJECT
public:
    explicit SwitchControl(const QString &title, QWidget *parent = nullptr);

    std::function<void(bool)> onChange = [](bool) {};

    static constexpr QSize trackSize{32, 18};
    static constexpr int ringRoom = 2;
    QSize sizeHint() const override { return trackSize + QSize(2 * ringRoom, 2 * ringRoom); }

    QAccessibleInterface *makeAccessible() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vorla
