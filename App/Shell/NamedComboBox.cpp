#include "App/Shell/NamedComboBox.h"

#include "App/Shell/AccessiblePopUp.h"

namespace vorla {

NamedComboBox::NamedComboBox(QWidget *parent) : QComboBox(parent) {}

QAccessibleInterface *NamedComboBox::makeAccessible() {
    return new AccessiblePopUp(this);
}

} // namespace vorla
