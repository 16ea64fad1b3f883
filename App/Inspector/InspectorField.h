#pragma once

class QWidget;

namespace vorla {

// A keyboard-editable field of the inspector that Tab and Shift+Tab move between.
class InspectorField {
public:
    virtual ~InspectorField() = default;
    virtual bool canFocus() const = 0;
    virtual void focus() = 0;

    // Moves the focus from `field` to the next (or previous) focusable field of the scroll area's document
    // widget that encloses it: top to bottom, then left to right, wrapping at both ends. Hidden fields and
    // those that cannot take the focus are skipped; nothing happens outside a scroll area.
    static void focusNextField(QWidget *field, bool forward);
};

} // namespace vorla
