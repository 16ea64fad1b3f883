/*
 * Holds the decisions and the small state the editing modes share. Keys and missed presses are
 * classified without touching that state, while the glass state and the awaited flag are set by a
 * preview or hand-over and emptied as they are read.
 */
#include "App/Canvas/EditingMode.h"

#include <QKeyEvent>

#include <utility>

namespace vorla {

EditingMode::Key EditingMode::key(const QKeyEvent &event) {
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::end;
    case Qt::Key_Backspace:
    case Qt::Key_Delete: return Key::remove;
    case Qt::Key_Escape: return Key::escape;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: return Key::arrow;
    default: return Key::other;
    }
}

EditingMode::Miss EditingMode::miss(int clickCount, const std::optional<ElementID> &hit, const LayerID &edited) {
    if (clickCount == 2)
        return Miss::end;
    if (hit && !(*hit == ElementID(edited)))
        return Miss::endAndPassOn;
    return Miss::stay;
}

void EditingMode::keepGlass(bool glassIsCurrent) {
    // Only the first call counts: later previews find the glass already hidden and would record
    // that instead.
    if (!m_glassBefore)
        m_glassBefore = glassIsCurrent;
}

void EditingMode::handOver(bool glassIsCurrent) {
    keepGlass(glassIsCurrent);
    m_awaits = true;
}

bool EditingMode::takeAwaited() {
    return std::exchange(m_awaits, false);
}

std::optional<bool> EditingMode::restore() {
    m_awaits = false;
    return std::exchange(m_glassBefore, std::nullopt);
}

} // namespace vorla
