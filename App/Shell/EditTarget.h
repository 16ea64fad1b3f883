#pragma once

class QWidget;

namespace vorla {

// A view that answers the Edit menu's standard items itself when it has the keyboard focus (the canvas, the
// layer list). The menus ask the focused widget and its parents for one; text fields do their own editing.
class EditTarget {
public:
    enum class Action { undo, redo, cut, copy, paste, deleteSelection, selectAll };

    virtual ~EditTarget() = default;
    // Whether the view takes the action now; undo and redo it does not take go to the window's history.
    virtual bool canPerform(Action action) const = 0;
    virtual void perform(Action action) = 0;

    // The edit target of the focused widget or the nearest of its parents, if any.
    static EditTarget *of(QWidget *focused);
};

} // namespace vorla
