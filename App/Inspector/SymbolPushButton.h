#pragma once

#include <QPushButton>
#include <QString>

namespace vorla {

// A push button with a text and a symbol in front of it, the symbol drawn in the palette's text colour again
// whenever the palette changes (a dark desktop palette arriving while the window is open).
class SymbolPushButton : public QPushButton {
public:
    SymbolPushButton(const QString &symbol, const QString &text, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    QString m_symbol;
};

} // namespace vorla
