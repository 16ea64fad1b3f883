/*
 * Reports a painted widget as an accessible button or check box, driven by the callbacks it was
 * given. The role picks the name of the one action added here, and the action list, the execution
 * and the key hint all go by that name. Whatever is not that action falls through to
 * QAccessibleWidget.
 */
#include "App/Shell/AccessibleButton.h"

#include <QWidget>

namespace vorla {

AccessibleButton::AccessibleButton(QWidget *widget, Behaviour behaviour)
    : QAccessibleWidget(widget, behaviour.role), m_behaviour(std::move(behaviour)) {}

QString AccessibleButton::action() const {
    return m_behaviour.role == QAccessible::CheckBox ? toggleAction() : pressAction();
}

QAccessible::State AccessibleButton::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    // Asked afresh on every query, so nothing here can go stale; without the callback the base
    // state goes out as it is.
    if (m_behaviour.chosen) {
        const bool chosen = m_behaviour.chosen();
        state.checkable = true;
        state.checked = chosen;
        // A button chosen among its siblings is also their selection.
        if (m_behaviour.role != QAccessible::CheckBox) {
            state.selectable = true;
            state.selected = chosen;
        }
    }
    return state;
}

QStringList AccessibleButton::actionNames() const {
    QStringList names{action()};
    names.append(QAccessibleWidget::actionNames());
    return names;
}

void AccessibleButton::doAction(const QString &actionName) {
    if (actionName != action()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    if (!widget()->isEnabled() || !m_behaviour.act)
        return;
    // A copy: the act may delete the widget, and this interface with it.
    const auto act = m_behaviour.act;
    act();
}

QStringList AccessibleButton::keyBindingsForAction(const QString &actionName) const {
    // Space is reported only for a widget that takes focus by Tab.
    if (actionName == action() && widget()->focusPolicy() & Qt::TabFocus)
        return {QStringLiteral("Space")};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

} // namespace vorla
