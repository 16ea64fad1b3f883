#pragma once

#include <QAccessibleWidget>

#include <functional>

namespace vorla {

// A painted control as a button or a switch for assistive technology: its one action runs `act`, which must be
// the same call its click makes, so that a press from a reader edits what a click edits. `chosen`, when given,
// tells whether the control is on (a switch) or the chosen one of its kind (a selected button).
class AccessibleButton : public QAccessibleWidget {
public:
    struct Behaviour {
        QAccessible::Role role = QAccessible::Button;
        std::function<void()> act;
        std::function<bool()> chosen;
    };

    AccessibleButton(QWidget *widget, Behaviour behaviour);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QString action() const;

    Behaviour m_behaviour;
};

} // namespace vorla
