#pragma once

class QWidget;

namespace vorla {

// A keyboard-editable field of the inspector that Tab and Shift+Tab move between.
class InspectorField {
public:
    virtual ~InspectorField() = default;
    virtual bool canFocus() const = 0;
    virtual void focus() = 0;

    // Moves the focus from `from` (a field, another control or a widget inside one) to the next (or previous)
    // stop of the scroll area's document widget that encloses it, scrolled into view: the fields that can take
    // the focus and every other enabled control that Tab reaches (pop-ups, switches, colour buttons, buttons,
    // the group link), in reading order: line by line from the top, each line left to right, wrapping at both
    // ends. A row's controls share its line, whatever their heights. Hidden stops are skipped. Returns whether
    // the focus moved; nothing happens outside a scroll area.
    static bool focusNextField(QWidget *from, bool forward);
};

} // namespace vorla
