#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace vorla {

// A pop-up (a combo box) for a reader: named by its accessible name (the inspector's title, the label beside it),
// with the shown choice as its value ("Mixed" while the inspector's selected elements disagree); pressing it opens
// its menu, as a click does. Qt's own combo box interface would take the shown choice as the name on this platform
// and lose the name.
class AccessiblePopUp : public QAccessibleWidget {
public:
    explicit AccessiblePopUp(QComboBox *popUp);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    QComboBox *popUp() const;
};

} // namespace vorla
