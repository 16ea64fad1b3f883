#pragma once

#include "Editor/Align.h"
#include "Editor/Arrangement.h"
#include "Shapes/ParametricShape.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUndoStack>
#include <QWidget>

#include <functional>
#include <optional>

namespace vorla {

// The bridge between one document window and its menus: what the menus may offer (state), the titles of Undo
// and Redo, and the window's actions behind the items. The window fills the action slots and keeps the state
// current; the menus read it and follow its signals. One per window, GUI thread only.
class WindowCommands : public QObject {
    Q_OBJECT
public:
    struct State {
        QSet<Arrangement> arrangements;
        bool canAlign = false;
        bool canGroup = false;
        bool canDuplicate = false;
        bool canDistribute = false;
        bool isSoloing = false;
        bool canSolo = false;
        bool isOutlined = false;
        bool isPreviewing = false;
        bool canExport = false;
        bool hasFile = false;
        bool canEditGradient = false;
        // Whether this display lets a colour be picked from the screen.
        bool canPickColor = false;
        // The side panels as the window shows them; the View menu's toggles read them.
        bool isSidebarShown = true;
        bool isInspectorShown = true;
        friend bool operator==(const State &, const State &) = default;
    };

    explicit WindowCommands(QObject *parent = nullptr);

    const State &state() const { return m_state; }
    // Tells of the change only when the state differs from the stored one.
    void setState(const State &state);

    // "Undo <name>" (or "Undo" for an entry without a name) while something can be undone, else none.
    const std::optional<QString> &undoTitle() const { return m_undoTitle; }
    const std::optional<QString> &redoTitle() const { return m_redoTitle; }

    // The window's actions; each does nothing until the window installs its own.
    std::function<void(Arrangement)> arrange = [](Arrangement) {};
    std::function<void(Align)> align = [](Align) {};
    std::function<void()> group = [] {};
    std::function<void()> duplicate = [] {};
    std::function<void()> addReference = [] {};
    std::function<void()> pasteReference = [] {};
    std::function<void(Distribute)> distribute = [](Distribute) {};
    std::function<void(ParametricShape::Preset)> insertShape = [](ParametricShape::Preset) {};
    std::function<void()> armPen = [] {};
    std::function<void()> toggleSolo = [] {};
    std::function<void()> toggleOutline = [] {};
    std::function<void()> togglePreview = [] {};
    std::function<void()> toggleSidebar = [] {};
    std::function<void()> toggleInspector = [] {};
    std::function<void()> finishLiveEdit = [] {};
    std::function<void()> exportIcon = [] {};
    std::function<void()> rename = [] {};
    std::function<void()> duplicateFile = [] {};
    std::function<void()> pickColor = [] {};

    // The window whose focused widget gets Undo and Redo first.
    void setWindow(QWidget *window) { m_window = window; }
    // Commit a pending live edit, then undo (or redo) in the focused text field or view when it takes it, else
    // in the watched history.
    void undo();
    void redo();

    // Follows this undo history's titles from now on; none stops following.
    void watch(QUndoStack *stack);

signals:
    void stateChanged();
    void undoTitlesChanged();

private:
    void updateUndoTitles();
    // Whether the focused widget took the action.
    bool focusedWidgetTakes(bool undo);

    State m_state;
    std::optional<QString> m_undoTitle;
    std::optional<QString> m_redoTitle;
    QPointer<QUndoStack> m_stack;
    QPointer<QWidget> m_window;
    QList<QMetaObject::Connection> m_stackConnections;
};

} // namespace vorla
