#pragma once

#include "App/Shell/NameLabel.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

namespace vorla {

// A name floating 4 points above its anchor, centred over it, as an overlay of the anchor's window so that no
// scroll area clips it. The overlay is made on first need and reused. A window-modal dialog, the window losing
// the focus and a scroll of the enclosing area hide it with the title kept; the next update or move of the
// anchor brings it back.
class FloatingNameLabel : public QObject {
    Q_OBJECT
public:
    // Lives as long as the anchor.
    explicit FloatingNameLabel(QWidget *anchor);
    ~FloatingNameLabel() override;

    const std::optional<QString> &title() const { return m_title; }
    // None hides the name. An equal title changes nothing.
    void setTitle(const std::optional<QString> &title);

    // The overlay while it is shown, else none.
    NameLabel *shownLabel() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();
    void hide();
    // Watches the anchor's current window and scroll area.
    void watchWindow();

    QWidget *m_anchor;
    std::optional<QString> m_title;
    QPointer<NameLabel> m_label;
    QPointer<QWidget> m_window;
    QMetaObject::Connection m_scroll;
};

} // namespace vorla
