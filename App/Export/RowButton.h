#pragma once

#include "App/Shell/KeyboardButton.h"

#include <functional>

namespace vorla {

// The export section's small round symbol button ("Add Size", "Remove 1×"): the symbol on a faint circle that
// darkens, and the symbol with it, while the pointer is over it; the keyboard reaches it. The title is its tooltip and
// accessible name.
class RowButton : public KeyboardButton {
    Q_OBJECT
public:
    static constexpr int side = 22;

    RowButton(const QString &symbol, const QString &title, std::function<void()> action, QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    QSize sizeHint() const override { return QSize(side, side); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // Only the circle takes clicks.
    bool hitButton(const QPoint &position) const override;

private:
    QString m_symbol;
    bool m_hovered = false;
};

} // namespace vorla
