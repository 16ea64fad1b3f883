#pragma once

#include <QAbstractButton>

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
};

} // namespace vorla
