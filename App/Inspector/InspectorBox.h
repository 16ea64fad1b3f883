#pragma once

#include <QWidget>

class QVBoxLayout;

namespace vorla {

// A section's rounded box of rows, with a separator between each two shown rows, centred on their boundary and
// snapped to device pixels.
class InspectorBox : public QWidget {
    Q_OBJECT
public:
    explicit InspectorBox(QWidget *parent = nullptr);

    void add(QWidget *row);
    // Directly after `after`, or last when `after` is not in the box.
    void insert(QWidget *row, QWidget *after);
    QVBoxLayout *stack() const { return m_stack; }

    // The top of the separator above a row whose top edge is at y, at the given device pixel ratio.
    static double separatorTop(double y, double scale);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QVBoxLayout *m_stack;
};

} // namespace vorla
