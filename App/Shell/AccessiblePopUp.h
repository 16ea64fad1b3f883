#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace vorla {

// A pop-up (a combo box) for a reader: named by its accessible name (the inspector's title, the label beside it),
// with the shown choice as its value ("Mixed" while the inspector's selected elements disagree) and as its read-only
// text, which is how the value reaches a reader over AT-SPI; pressing it opens its menu, as a click does. Qt's own
// combo box interface would take the shown choice as the name on this platform and lose the name.
class AccessiblePopUp : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessiblePopUp(QComboBox *popUp);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

    // The choice shown, read only.
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    int selectionCount() const override { return 0; }
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    QComboBox *popUp() const;
};

} // namespace vorla
