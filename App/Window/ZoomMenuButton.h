#pragma once

#include <QList>
#include <QToolButton>

class QAction;

namespace vorla {

// The toolbar's zoom menu: the canvas's zoom percent as its label, in a frame of one width whatever the number,
// and the zoom items of the window's menu bar. The very same items: two actions with one shortcut in a window
// would make Qt run neither.
class ZoomMenuButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int labelWidth = 46;

    explicit ZoomMenuButton(QWidget *parent = nullptr);

    // The items in menu order; none stands for a divider.
    void setItems(const QList<QAction *> &items);
    void setPercent(int percent);

    // "100%".
    static QString label(int percent);
};

} // namespace vorla
