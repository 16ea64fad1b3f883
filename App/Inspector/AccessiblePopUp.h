#pragma once

#include <QAccessibleWidget>

namespace vorla {

class PopUpControl;

// The inspector's pop-up for a reader: named by its title, with the shown choice as its value ("Mixed" while
// the selected elements disagree); pressing it opens its menu, as a click does. Qt's own combo box interface
// would take the shown choice as the name on this platform and lose the title.
class AccessiblePopUp : public QAccessibleWidget {
public:
    explicit AccessiblePopUp(PopUpControl *popUp);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    PopUpControl *popUp() const;
};

} // namespace vorla
