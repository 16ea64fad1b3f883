#include "App/Shell/NamedComboBox.h"

#include "App/Shell/AccessiblePopUp.h"

#include <QAbstractItemView>

namespace vorla {

namespace {

// The pop-up, holding the list of its choices as Qt's own combo box does: a reader goes through them there.
class AccessibleNamedComboBox : public AccessiblePopUp {
public:
    using AccessiblePopUp::AccessiblePopUp;

    int childCount() const override { return list() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override { return index == 0 ? list() : nullptr; }
    int indexOfChild(const QAccessibleInterface *child) const override { return child && child == list() ? 0 : -1; }

private:
    QAccessibleInterface *list() const {
        return QAccessible::queryAccessibleInterface(static_cast<QComboBox *>(widget())->view());
    }
};

} // namespace

NamedComboBox::NamedComboBox(QWidget *parent) : QComboBox(parent) {}

QAccessibleInterface *NamedComboBox::makeAccessible() {
    return new AccessibleNamedComboBox(this);
}

} // namespace vorla
