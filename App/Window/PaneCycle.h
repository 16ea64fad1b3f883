#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;

namespace vorla {

// F6 and Shift+F6 move the keyboard between the window's panes, as on the Linux desktop: to the next or previous
// shown pane in their order, wrapping, from wherever the focus is inside one of them. A pane gets back the control
// that last had the focus in it, else its first control that takes the focus from the keyboard.
class PaneCycle : public QObject {
    Q_OBJECT
public:
    struct Pane {
        // What belongs to the pane: the focus anywhere inside it is in the pane.
        QWidget *area = nullptr;
        // Where its first control is looked for (the area when none): a scroll area's content rather than the
        // scroll area itself.
        QWidget *controls = nullptr;
    };

    // Installs the keys on the window.
    PaneCycle(QWidget *window, QList<Pane> panes);

    // Moves the focus to the next shown pane, or back to the previous one.
    void focusNext();
    void focusPrevious();

    // The index of the pane holding the widget; none when it is in none.
    std::optional<qsizetype> paneOf(const QWidget *widget) const;

    // The shown, enabled widgets inside `within` (itself included) that Tab can reach, in Tab order.
    static QList<QWidget *> controls(QWidget *within);

private:
    void move(int step);
    void remember(QWidget *focused);
    QWidget *entry(const Pane &pane) const;

    QPointer<QWidget> m_window;
    QList<Pane> m_panes;
    // The control that last had the focus in each pane, by the pane's area.
    QHash<const QWidget *, QPointer<QWidget>> m_last;
};

} // namespace vorla
