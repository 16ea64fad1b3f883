#include "App/Previews/SelectableButton.h"

namespace vorla {

SelectableButton::SelectableButton(QWidget *parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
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
