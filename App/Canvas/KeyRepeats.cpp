/*
 * Tracks the held keys and at most one release whose meaning is still open. release parks a
 * timestamped release as undecided; the next press either cancels it as half of a repeat or
 * settles it into releasedBefore, which the caller handles first. The key stays held until then.
 */
#include "App/Canvas/KeyRepeats.h"

namespace vorla {

bool KeyRepeats::isSameInstant(const Event &event, int key, unsigned long timestamp) {
    // Subtracts the smaller from the larger, as an unsigned difference would otherwise wrap to a
    // huge number.
    const unsigned long apart = event.timestamp > timestamp ? event.timestamp - timestamp : timestamp - event.timestamp;
    return event.key == key && apart <= tolerance;
}

KeyRepeats::Press KeyRepeats::press(int key, unsigned long timestamp) {
    Press result;
    if (m_undecided) {
        if (timestamp != 0 && isSameInstant(*m_undecided, key, timestamp)) {
            m_undecided.reset();
            result.isRepeat = true;
            return result;
        }
        result.releasedBefore = settle();
    }
    if (timestamp == 0)
        return result;
    result.isRepeat = m_held.contains(key);
    m_held.insert(key);
    // Remembered for pairs that arrive press first: a repeat press at 1000 makes a release at 1003
    // its other half.
    if (result.isRepeat)
        m_repeatPress = Event{key, timestamp};
    else
        m_repeatPress.reset();
    return result;
}

KeyRepeats::Release KeyRepeats::release(int key, unsigned long timestamp) {
    Release result;
    if (m_undecided)
        result.releasedBefore = settle();
    if (timestamp == 0) {
        m_held.remove(key);
        return result;
    }
    if (m_repeatPress && isSameInstant(*m_repeatPress, key, timestamp)) {
        m_repeatPress.reset();
        result.verdict = Verdict::repeat;
        return result;
    }
    m_undecided = Event{key, timestamp};
    result.verdict = Verdict::undecided;
    return result;
}

std::optional<int> KeyRepeats::settle() {
    if (!m_undecided)
        return std::nullopt;
    const int key = m_undecided->key;
    m_undecided.reset();
    m_held.remove(key);
    return key;
}

void KeyRepeats::clear() {
    m_held.clear();
    m_undecided.reset();
    m_repeatPress.reset();
}

} // namespace vorla
