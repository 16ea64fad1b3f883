/*
 * Gives its derived buttons a checked state that only code sets, hover signals and an accessible
 * interface.
 */
#include "App/Previews/SelectableButton.h"

#include "App/Shell/AccessibleButton.h"

namespace vorla {

SelectableButton::SelectableButton(QWidget *parent) : QAbstractButton(parent) {
    // QAbstractButton ignores setChecked on a button that is not checkable, so owners could not
    // show a selection without this.
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
}

QAccessibleInterface *SelectableButton::makeAccessible() {
    return new AccessibleButton(this, {QAccessible::Button, [this] { click(); }, [this] { return isChecked(); }});
}

void SelectableButton::enterEvent(QEnterEvent *event) {
    QAbstractButton::enterEvent(event);
    emit hoverChanged(true);
}

void SelectableButton::leaveEvent(QEvent *event) {
    QAbstractButton::leaveEvent(event);
    emit hoverChanged(false);
}

} // namespace vorla
