#pragma once

#include <QMenuBar>

namespace vorla {

// The document window's menu bar as the desktop's keyboard reaches it. Alt pressed and released alone puts Qt's
// menu bar in its keyboard mode on the first title; the title the keyboard is on then shows highlighted as an open
// one does (some styles draw nothing for it otherwise). F10 opens the first menu. Escape in a menu opened without
// the keyboard mode (by the mouse or F10) closes it and gives the keys back to the window, where Qt would leave
// the menu bar holding them.
class WindowMenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit WindowMenuBar(QWidget *parent = nullptr);

    // Opens the first shown menu, as F10 does.
    void openFirstMenu();

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;
    void actionEvent(QActionEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace vorla
