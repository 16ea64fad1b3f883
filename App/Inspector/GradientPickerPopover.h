#pragma once

#include "App/Inspector/PickerColor.h"
#include "App/Shell/ScreenSampler.h"
#include "App/Shell/Settings.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

class QWidget;

namespace vorla {

class GradientStopBar;
class InlineColorPicker;

// The popover of a gradient's stops: the stop bar over a colour picker for the selected stop, a pop-up of the
// window beside that stop's button. It follows the user from stop to stop and stays open while the user clicks
// the canvas or the stop buttons (their presses and drags go on to them); a click anywhere else or Escape in it
// closes it (calling onClose, while the click still does what it does), and closes its owner asks for never
// call onClose. It takes the keys when it opens, and Escape gives them back to the stop's button.
class GradientPickerPopover : public QObject {
    Q_OBJECT
public:
    // What the popover shows: the stops' colours, the selected one, and where choices go.
    struct Content {
        QList<PickerColor> colors;
        int selected = 0;
        std::function<void(int)> select = [](int) {};
        std::function<void(int, const PickerColor &)> set = [](int, const PickerColor &) {};
    };

    GradientPickerPopover(Settings *settings, ScreenSampler *sampler, QObject *parent = nullptr);
    ~GradientPickerPopover() override;

    // The stop buttons by stop index, held weakly.
    QHash<int, QPointer<QWidget>> anchors;
    // Clicks on the canvas keep the popover open.
    QPointer<QWidget> canvas;
    std::function<void()> onClose = [] {};
    // True when it opens, false when it closes, whoever closes it; not when it moves from stop to stop.
    std::function<void(bool)> onOpenChanged = [](bool) {};

    // Shows the content at once while open.
    void update(Content content);
    // Opens or moves the popover to the stop's button; none (or a button that is gone or in no window) closes
    // it quietly.
    void show(std::optional<int> index);
    // Forgets the content and the close notice and closes quietly.
    void release();

    std::optional<int> shown() const { return m_shown; }
    bool isMade() const { return m_window != nullptr; }
    bool isOpen() const;
    QWidget *window() const { return m_window; }
    GradientStopBar *stopBar() const { return m_bar; }
    InlineColorPicker *picker() const { return m_picker; }

    // Where a popover wanted at `frame` shows: moved up or down into the window's height where it fits there,
    // then into the screen's available area (an empty one counts as unknown).
    static QRect placed(QRect frame, const QRect &window, const QRect &screen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void make();
    void fill();
    void closeQuietly();
    // Closes and notifies; with focusBack, the stop's button takes the keys again.
    void dismiss(bool focusBack);
    void hidden();
    void noteOpen(bool open);
    void setMonitoring(bool on);
    // The stop button or the canvas under a press outside the popover, which the press goes on to.
    QWidget *passesOn(QPointF global) const;

    QPointer<Settings> m_settings;
    QPointer<ScreenSampler> m_sampler;
    QPointer<QWidget> m_window;
    GradientStopBar *m_bar = nullptr;
    InlineColorPicker *m_picker = nullptr;
    int m_pickerStop = -1;
    std::optional<Content> m_content;
    std::optional<int> m_shown;
    bool m_monitoring = false;
    bool m_notedOpen = false;
};

} // namespace vorla
