#include "App/Inspector/InspectorPanel.h"

#include "App/Inspector/InspectorField.h"

#include <QApplication>
#include <QVBoxLayout>

namespace vorla {

InspectorPanel::InspectorPanel(QWidget *parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // It takes the keys when the pane is reached without a control to give them to: a reader names it.
    setAccessibleName(QStringLiteral("Inspector"));
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *document = new QWidget;
    m_stack = new QVBoxLayout(document);
    m_stack->setContentsMargins(10, 8, 10, 20);
    m_stack->setSpacing(18);
    m_stack->addStretch(1);
    setWidget(document);
    viewport()->setAutoFillBackground(false);
    document->setAutoFillBackground(false);
}

int InspectorPanel::arrangedCount() const {
    return m_stack->count() - 1;
}

void InspectorPanel::insertSection(QWidget *view, int index) {
    m_stack->insertWidget(std::min(index, arrangedCount()), view);
}

bool InspectorPanel::focusNextPrevChild(bool next) {
    // The fields take Tab themselves; this is the way in for the other controls, which leave it to Qt.
    QWidget *focused = QApplication::focusWidget();
    if (focused && widget() && widget()->isAncestorOf(focused) && InspectorField::focusNextField(focused, next))
        return true;
    return QScrollArea::focusNextPrevChild(next);
}

} // namespace vorla
