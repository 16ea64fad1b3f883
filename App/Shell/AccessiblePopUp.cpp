#include "App/Shell/AccessiblePopUp.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace vorla {

AccessiblePopUp::AccessiblePopUp(QComboBox *popUp) : QAccessibleWidget(popUp, QAccessible::ComboBox) {}

QComboBox *AccessiblePopUp::popUp() const {
    return static_cast<QComboBox *>(widget());
}

QString AccessiblePopUp::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return popUp()->currentText();
    return QAccessibleWidget::text(t);
}

QAccessible::State AccessiblePopUp::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.hasPopup = true;
    state.expandable = true;
    state.expanded = popUp()->view()->isVisible();
    state.collapsed = !state.expanded;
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
    if (popUp()->isEnabled())
        popUp()->showPopup();
}

} // namespace vorla
