#pragma once

#include <QApplication>
#include <QEnterEvent>
#include <QWidget>

namespace vorla::test {

// The events a widget gets when the pointer moves onto it and off it; QTest sends neither.
inline void enter(QWidget *widget) {
    QEnterEvent event(QPointF(1, 1), widget->mapTo(widget->window(), QPointF(1, 1)),
                      widget->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(widget, &event);
}

inline void leave(QWidget *widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

} // namespace vorla::test
