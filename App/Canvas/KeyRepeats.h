#pragma once

#include <QSet>

#include <optional>

namespace vorla {

// Tells the repeats of a held key from real presses and releases by their timestamps. Some X servers (Xvfb,
// some XWayland setups) report auto-repeat as plain release and press pairs that Qt cannot always mark as
// repeats; a pair carries one timestamp, in either order. A release that a press may still turn into a repeat
// stays undecided until the next key event or until the caller settles it.
//
// Events without a timestamp (0, as synthesized ones have) are taken at their word.
class KeyRepeats {
public:
    // Milliseconds between the two halves of a repeat pair that still count as one instant.
    static constexpr unsigned long tolerance = 5;

    struct Press {
        bool isRepeat = false;
        // A key whose undecided release this press shows to be a real key-up, to be handled first.
        std::optional<int> releasedBefore;
    };
    enum class Verdict { keyUp, repeat, undecided };
    struct Release {
        Verdict verdict = Verdict::keyUp;
        std::optional<int> releasedBefore;
    };

    Press press(int key, unsigned long timestamp);
    Release release(int key, unsigned long timestamp);
    // The key of the undecided release, now taken as its key-up.
    std::optional<int> settle();
    // Forgets every held key (the focus went: their releases go elsewhere).
    void clear();

private:
    struct Event {
        int key = 0;
        unsigned long timestamp = 0;
    };
    static bool isSameInstant(const Event &event, int key, unsigned long timestamp);

    QSet<int> m_held;
    std::optional<Event> m_undecided;
    // The last press of a key already held: a release at its instant is the other half of the pair.
    std::optional<Event> m_repeatPress;
};

} // namespace vorla
