#pragma once

#include "App/Inspector/ColorButton.h"
#include "App/Inspector/PickerColor.h"
#include "App/Shell/ScreenSampler.h"
#include "App/Shell/Settings.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace vorla {

class InlineColorPicker;

// The inspector's one colour popover: a pop-up of the window, left of the colour button it was opened from, holding
// the inline colour picker. Each pick goes at once to the caller's setter (a live edit); opening calls onOpen
// and every close, however it happens, calls onClose exactly once, which commits the live edit, so everything
// picked between opening and closing is one undo step. Colours chosen while it closes reach nobody. Escape
// closes it; when its button had the keyboard focus, the button has it again.
class ColorPickerPopover : public QObject {
    Q_OBJECT
public:
    ColorPickerPopover(Settings *settings, ScreenSampler *sampler, QObject *parent = nullptr);
    ~ColorPickerPopover() override;

    // Called when it opens, not when it moves to another button while open.
    std::function<void()> onOpen = [] {};
    std::function<void()> onClose = [] {};

    // Opens for the button with the colour, or closes when it is already open for that very button.
    void toggle(ColorButton *button, const PickerColor &color, std::function<void(const PickerColor &)> set);
    // Replaces the colour shown while open, without reporting it (the document changed under the popover).
    void showColor(const PickerColor &color);
    // An ordinary close (it calls onClose).
    void close();

    bool isMade() const { return m_popup != nullptr; }
    bool isShown() const;
    ColorButton *anchor() const { return m_anchor; }
    const PickerColor &picked() const { return m_picked; }
    // Made on first use.
    QWidget *popup();
    InlineColorPicker *picker() const { return m_picker; }

private:
    void closed();
    void place(ColorButton *button);

    QPointer<Settings> m_settings;
    QPointer<ScreenSampler> m_sampler;
    QPointer<QWidget> m_popup;
    InlineColorPicker *m_picker = nullptr;
    QPointer<ColorButton> m_anchor;
    bool m_focusBack = false;
    PickerColor m_picked;
    std::function<void(const PickerColor &)> m_set;
};

} // namespace vorla
