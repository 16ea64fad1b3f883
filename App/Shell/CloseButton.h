#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QIcon>

#include <functional>
#include <optional>

namespace vorla {

// The small round cross that closes a banner or a badge, drawn in the secondary text colour. Its tooltip is
// the help text, or the title when there is none; the title is its accessible name.
class CloseButton : public QAbstractButton {
    Q_OBJECT
public:
    CloseButton(const QString &title, const std::optional<QString> &help, std::function<void()> action,
                QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The cross drawn last and its colour: drawing the symbol anew on every paint costs a rasterization.
    QIcon m_icon;
    QColor m_iconColour;
};

} // namespace vorla
