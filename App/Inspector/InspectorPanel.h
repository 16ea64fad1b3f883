#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace vorla {

// The inspector column: a scroll area whose document widget stacks the section views from the top. Hidden
// section views keep their place in the stack and take no room.
class InspectorPanel : public QScrollArea {
    Q_OBJECT
public:
    explicit InspectorPanel(QWidget *parent = nullptr);

    QVBoxLayout *stack() const { return m_stack; }
    // The number of section views in the stack, shown or hidden.
    int arrangedCount() const;
    void insertSection(QWidget *view, int index);

    QSize sizeHint() const override { return {270, 400}; }

private:
    QVBoxLayout *m_stack;
};

} // namespace vorla
