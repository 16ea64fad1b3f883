#pragma once

#include <QLineEdit>

#include <functional>

namespace vorla {

// The text field inside the inspector's number fields and the colour picker's fields: no frame, no background. Its owner handles the keys it cares about (returning true) before
// the line edit sees them, Tab and Shift+Tab included, and hears when the focus comes and goes.
class FieldText : public QLineEdit {
    Q_OBJECT
public:
    explicit FieldText(QWidget *parent = nullptr);

    std::function<void()> onFocus = [] {};
    std::function<void()> onFocusOut = [] {};
    std::function<bool(QKeyEvent *)> onKey = [](QKeyEvent *) { return false; };

    // Selects the whole text on a later turn, while it still has the focus: selecting inside a focus change
    // would be undone by the press that gave the focus.
    void selectAllLater();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace vorla
