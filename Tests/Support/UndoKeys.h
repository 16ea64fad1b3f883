#pragma once

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace vorla::test {

// A window's Undo and Redo as the menu bar gives them: actions with the desktop's shortcuts, counting what fired.
struct WindowUndo {
    explicit WindowUndo(QWidget *window) {
        auto *undo = new QAction(window);
        undo->setShortcut(QKeySequence::Undo);
        QObject::connect(undo, &QAction::triggered, [this] { ++undos; });
        auto *redo = new QAction(window);
        redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        QObject::connect(redo, &QAction::triggered, [this] { ++redos; });
        window->addActions({undo, redo});
    }
    int undos = 0;
    int redos = 0;
};

// Presses Ctrl+Z ("undo") or Ctrl+Shift+Z ("redo") in the focused widget, as the keyboard does.
inline void pressUndoKey(const QString &which) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z,
                    which == QLatin1String("redo") ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
}

} // namespace vorla::test
