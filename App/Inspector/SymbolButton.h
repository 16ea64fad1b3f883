#pragma once

#include <QAbstractButton>
#include <QMenu>
#include <QPointer>
#include <QSize>

#include <functional>

namespace vorla {

// The inspector's borderless symbol button (add, remove, flip, swap): a click runs its handler, or pops up its
// click menu 2 points under the button when it has one. Tab reaches it and Space presses it; a click does not
// take the keyboard focus.
class SymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    SymbolButton(
        const QString &symbol, const QString &title, QSize size, std::function<void()> action = [] {},
        QWidget *parent = nullptr);

    const QString &symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    void setClickMenu(QMenu *menu) { m_clickMenu = menu; }
    QMenu *clickMenu() const { return m_clickMenu; }

    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void clicked();

    std::function<void()> m_handler;
    QPointer<QMenu> m_clickMenu;
    QString m_symbol;
    QSize m_size;
};

} // namespace vorla
