#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace vorla {

// The inspector column: a scroll area whose document widget stacks the section views from the top. Hidden
// section views keep their place in the stack and take no room. Tab and Shift+Tab from any control of the
// sections walk the inspector's own cycle of controls rather than the window's focus chain.
class InspectorPanel : public QScrollArea {
    Q_OBJECT
public:
    explicit InspectorPanel(QWidget *parent = nullptr);

    QVBoxLayout *stack() const { return m_stack; }
    // The number of section views in the stack, shown or hidden.
    int arrangedCount() const;
    void insertSection(QWidget *view, int index);

    QSize sizeHint() const override { return {270, 400}; }

protected:
    bool focusNextPrevChild(bool next) override;

private:
    QVBoxLayout *m_stack;
};

} // namespace vorla
