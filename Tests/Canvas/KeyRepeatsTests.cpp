/*
 * Plays scripted key events with timestamps through KeyRepeats and compares each answer as a short
 * text. A release may stay undecided until the next event, or settle(), says whether the key
 * really came up. So the steps of a case depend on each other and run in order on one detector.
 */
#include "App/Canvas/KeyRepeats.h"

#include <QString>

#include <gtest/gtest.h>

namespace vorla {
namespace {

// One key event and what the detector must answer: for a press "p" or "P" (a repeat), for a release "u" (a
// key-up), "r" (a repeat) or "?" (undecided); an event may first settle an earlier release ("u<key>").
struct Step {
    char type; // 'd' down, 'u' up
    int key;
    unsigned long timestamp;
    const char *expected;
};

struct Case {
    const char *name;
    std::vector<Step> steps;
    // What settling at the end gives: the key, or 0 for none.
    int settled;
};

// Key codes must not be 0, which stands for no key in Case::settled.
constexpr int right = 1;
constexpr int left = 2;

// Puts an answer into the notation of Step::expected. "u1 p" means that the press first settled
// the open release of key 1 and then counted as a new press.
QString answer(KeyRepeats &repeats, const Step &step) {
    QString text;
    if (step.type == 'd') {
        const KeyRepeats::Press press = repeats.press(step.key, step.timestamp);
        text = press.isRepeat ? QStringLiteral("P") : QStringLiteral("p");
        if (press.releasedBefore)
            text.prepend(QStringLiteral("u%1 ").arg(*press.releasedBefore));
    } else {
        const KeyRepeats::Release release = repeats.release(step.key, step.timestamp);
        switch (release.verdict) {
        case KeyRepeats::Verdict::keyUp:
            text = QStringLiteral("u");
            break;
        case KeyRepeats::Verdict::repeat:
            text = QStringLiteral("r");
            break;
        case KeyRepeats::Verdict::undecided:
            text = QStringLiteral("?");
            break;
        }
        if (release.releasedBefore)
            text.prepend(QStringLiteral("u%1 ").arg(*release.releasedBefore));
    }
    return text;
}

TEST(KeyRepeats, PairsAtOneInstantAreRepeatsInEitherOrder) {
    // The gap decides: after a release at 600 a press at 604 is a repeat, while one 100 later is
    // new. If the press comes first, the release at its instant is a repeat at once, but only when
    // that press was itself a repeat; a quick tap stays undecided. Timestamp 0 leaves nothing to
    // compare, so each event is answered directly.
    const Case cases[] = {
        {"release then press at one instant",
         {{'d', right, 100, "p"},
          {'u', right, 600, "?"},
          {'d', right, 600, "P"},
          {'u', right, 633, "?"},
          {'d', right, 633, "P"},
          {'u', right, 900, "?"}},
         right},
        {"a few milliseconds apart",
         {{'d', right, 100, "p"}, {'u', right, 600, "?"}, {'d', right, 604, "P"}, {'u', right, 900, "?"}},
         right},
        {"press then release at one instant",
         {{'d', right, 100, "p"},
          {'d', right, 600, "P"},
          {'u', right, 600, "r"},
          {'d', right, 633, "P"},
          {'u', right, 633, "r"},
          {'u', right, 900, "?"}},
         right},
        {"a press later than the release is a new press",
         {{'d', right, 100, "p"}, {'u', right, 200, "?"}, {'d', right, 300, "u1 p"}, {'u', right, 400, "?"}},
         right},
        {"another key settles the release first",
         {{'d', right, 100, "p"}, {'u', right, 200, "?"}, {'d', left, 200, "u1 p"}, {'u', left, 300, "?"}},
         left},
        {"a quick tap is no repeat", {{'d', right, 100, "p"}, {'u', right, 100, "?"}}, right},
        {"events without a time are taken at their word",
         {{'d', right, 0, "p"}, {'u', right, 0, "u"}, {'d', right, 0, "p"}, {'d', right, 0, "p"}, {'u', right, 0, "u"}},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeyRepeats repeats;
        for (const Step &step : c.steps) {
            SCOPED_TRACE(testing::Message() << step.type << step.key << " at " << step.timestamp);
            EXPECT_EQ(answer(repeats, step).toStdString(), step.expected);
        }
        // Settling closes the release still open after the last step, so a second call has nothing
        // to give.
        EXPECT_EQ(repeats.settle().value_or(0), c.settled);
        EXPECT_FALSE(repeats.settle());
    }
}

TEST(KeyRepeats, ClearingForgetsHeldKeys) {
    KeyRepeats repeats;
    repeats.press(right, 100);
    repeats.clear();
    // The key was never released, so without clear() this second press would count as a repeat.
    EXPECT_FALSE(repeats.press(right, 200).isRepeat);
}

} // namespace
} // namespace vorla
