#pragma once

#include <QFrame>

namespace vorla {

// A transient popover holding one content widget: it opens below its anchor, kept on the anchor's screen, and
// closes on a click outside it or on Escape, as popups do. Closing hides it (its content stays), and says so
// once per close, whatever closed it.
class BackdropPopover : public QFrame {
    Q_OBJECT
public:
    explicit BackdropPopover(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    void showBelow(QWidget *anchor);

signals:
    void closed();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *m_content;
};

} // namespace vorla
