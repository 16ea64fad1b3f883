#pragma once

#include "Editor/ElementID.h"

#include <optional>

class QKeyEvent;

namespace vorla {

// What the canvas's editing modes of one layer (points, widths, gradient) share: the glass state from before a
// commit hid the glass, given back when the edit is restored; whether a commit waits for the window's next
// document, where an equal document means the window refused it; and how keys and presses that miss the
// mode's marks end it. The modes exclude each other, so the canvas holds one.
class EditingMode {
public:
    // What a key means in every mode; each mode decides what removing and the arrows do.
    enum class Key { other, end, remove, escape, arrow };
    static Key key(const QKeyEvent &event);

    // A press that hits none of the mode's marks: a double click ends the mode, a press on another element ends
    // it and passes on, anything else stays in it.
    enum class Miss { stay, end, endAndPassOn };
    static Miss miss(int clickCount, const std::optional<ElementID> &hit, const LayerID &edited);

    // A preview hides the glass: keeps the glass state from before the first preview or hand-over.
    void keepGlass(bool glassIsCurrent);
    // An edit goes to the window: keeps the glass state as above and waits for the next document.
    void handOver(bool glassIsCurrent);
    // True once after a hand-over; the next document answers it.
    bool takeAwaited();
    // The edit is over without a document to wait for: the glass state to give back, when a hand-over hid it.
    std::optional<bool> restore();
    // The mode ends: nothing is waited for any more.
    void end() { m_awaits = false; }

private:
    std::optional<bool> m_glassBefore;
    bool m_awaits = false;
};

} // namespace vorla
