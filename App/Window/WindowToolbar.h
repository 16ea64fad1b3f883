#pragma once

#include <QToolBar>

namespace vorla {

// The window's toolbar as the keyboard reaches it: every control takes the focus from the keyboard, Tab and the
// arrow keys move between its controls (wrapping, never out of the toolbar: F6 leaves it), and Space or Return
// presses the focused button.
class WindowToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit WindowToolbar(const QString &title, QWidget *parent = nullptr);

protected:
    void actionEvent(QActionEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace vorla
