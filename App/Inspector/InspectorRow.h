#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;

namespace vorla {

class RowHoverBackground;

// One row of a section's box. A control row has a label at the left and controls right-aligned, laid out by
// hand (RowLayout); the whole row is a click target that activates the control under the pointer, or the row's
// main control, and the control a click would reach is highlighted while the pointer is over the row. A row
// whose property holds a value this app cannot read shows a fixed note in place of its controls. A content
// row hosts one free view, 10 points inside its edges, and has no click target.
class InspectorRow : public QWidget {
    Q_OBJECT
public:
    InspectorRow(QWidget *label, const QList<QWidget *> &controls, bool fills, QWidget *parent = nullptr);
    explicit InspectorRow(QWidget *content, QWidget *parent = nullptr);

    QWidget *label() const { return m_label; }
    const QList<QWidget *> &controls() const { return m_controls; }
    bool fills() const { return m_fills; }
    QWidget *content() const { return m_content; }
    bool isUnreadable() const { return m_unreadable; }
    QWidget *hovered() const { return m_hovered; }
    QLabel *unreadableLabel() const { return m_unreadableLabel; }
    RowHoverBackground *hoverBackground() const { return m_hoverBackground; }

    void showUnreadable(bool unreadable);

    // The control a click at x (row coordinates) reaches; without an x, the row's main control.
    QWidget *target(std::optional<double> x) const;
    static void activate(QWidget *target);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

    // Lays the controls out now rather than at the next resize (after a control was shown or hidden).
    void layoutControls();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QWidget *> shownControls() const;
    void setHovered(QWidget *hovered);
    void showHoverBackground();
    void watch(QWidget *child);

    QWidget *m_label = nullptr;
    QList<QWidget *> m_controls;
    bool m_fills = false;
    QWidget *m_content = nullptr;
    bool m_unreadable = false;
    QLabel *m_unreadableLabel = nullptr;
    RowHoverBackground *m_hoverBackground = nullptr;
    QPointer<QWidget> m_hovered;
};

} // namespace vorla
