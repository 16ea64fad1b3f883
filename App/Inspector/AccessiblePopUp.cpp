/*
 * Describes the pop-up to assistive technology by changing a few answers of Qt's general widget
 * interface. The shown choice is read from the control when asked for, and both press and
 * show-menu open its menu.
 */
#include "App/Inspector/AccessiblePopUp.h"

#include "App/Inspector/PopUpControl.h"

namespace vorla {

AccessiblePopUp::AccessiblePopUp(PopUpControl *popUp) : QAccessibleWidget(popUp, QAccessible::ComboBox) {}

PopUpControl *AccessiblePopUp::popUp() const {
    // The constructor accepts nothing but a PopUpControl, so the cast needs no check.
    return static_cast<PopUpControl *>(widget());
}

QString AccessiblePopUp::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return popUp()->currentText();
    // The name and other texts come from the widget's general properties, which keeps the title
    // apart from the value.
    return QAccessibleWidget::text(t);
}

QAccessible::State AccessiblePopUp::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.hasPopup = true;
    state.expandable = true;
    state.collapsed = true;
    return state;
}

QStringList AccessiblePopUp::actionNames() const {
    QStringList names{pressAction(), showMenuAction()};
    names.append(QAccessibleWidget::actionNames());
    return names;
}

void AccessiblePopUp::doAction(const QString &actionName) {
    if (actionName != pressAction() && actionName != showMenuAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    // A request can arrive while the control is disabled; it is then ignored.
    if (popUp()->isEnabled())
        popUp()->showPopup();
}

} // namespace vorla
