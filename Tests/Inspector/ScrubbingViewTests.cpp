/*
 * Drives a scrubbing label with hand-made mouse events and records what it reports. A press is
 * remembered, a move far enough from it starts the scrub and sets live values, and the release
 * either finishes the scrub or counts as a click. The recorded lists and counters show that a
 * gesture ends in one of the two, not both.
 */
#include "App/Inspector/ScrubbingView.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace vorla;

namespace {

// A label scrubbing a value from 0.5 in steps of 0.01 within 0...1, recording what it sets.
class ScrubbingTest : public testing::Test {
protected:
    void SetUp() override {
        Scrub scrub;
        scrub.step = 0.01;
        // The value stays at 0.5 whatever is set, so the expected numbers depend on the drag
        // alone.
        scrub.value = [] { return 0.5; };
        scrub.set = [this](double value, bool live) {
            values.push_back(value);
            // One report that is not live turns this false for the rest of the test.
            allLive = allLive && live;
        };
        scrub.finish = [this] { ++finishes; };
        view.setScrub(scrub);
        view.onClick = [this] { ++clicks; };
        view.resize(100, 20);
    }

    void send(QEvent::Type type, QPointF point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {}) {
        // Qt reports no button as the cause of a move and lists the held ones apart. On a release
        // the button is the cause but is no longer among those held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, point, point, view.mapToGlobal(point), button, buttons, modifiers);
        QApplication::sendEvent(&view, &event);
    }
    void press(QPointF at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton); }
    void move(QPointF to, Qt::KeyboardModifiers modifiers = {}) { send(QEvent::MouseMove, to, Qt::LeftButton, modifiers); }
    void release(QPointF at) { send(QEvent::MouseButtonRelease, at, Qt::NoButton); }

    ScrubbingView view;
    std::vector<double> values;
    bool allLive = true;
    int finishes = 0;
    int clicks = 0;
};

} // namespace

TEST_F(ScrubbingTest, AShortDragIsAClick) {
    press({10, 10});
    move({11.9, 10});
    release({11.9, 10});
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(finishes, 0);
}

// Each move is measured from the press at 10, not from the move before: 30 gives 0.5 + 20 * 0.01 =
// 0.7, and -100 gives -0.6, clamped to 0.
TEST_F(ScrubbingTest, TheDisplacementCountsFromThePress) {
    press({10, 10});
    move({12, 10});
    move({30, 14});
    move({-100, 10});
    release({-100, 10});
    ASSERT_EQ(values.size(), 3u);
    EXPECT_DOUBLE_EQ(values[0], 0.52);
    EXPECT_DOUBLE_EQ(values[1], 0.7);
    EXPECT_DOUBLE_EQ(values[2], 0);
    EXPECT_TRUE(allLive);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(clicks, 0);
}

// The same point gives 0.7, then 0.52 with Alt, then 0.7 again, so switching precision in mid-drag
// leaves no trace.
TEST_F(ScrubbingTest, AltScalesTheWholeDisplacementOnEveryMove) {
    press({10, 10});
    move({30, 10});
    move({30, 10}, Qt::AltModifier);
    move({30, 10});
    release({30, 10});
    ASSERT_EQ(values.size(), 3u);
    EXPECT_DOUBLE_EQ(values[0], 0.7);
    EXPECT_DOUBLE_EQ(values[1], 0.52);
    EXPECT_DOUBLE_EQ(values[2], 0.7);
}

TEST_F(ScrubbingTest, AVerticalDragStartsTheScrubWithoutChangingTheValue) {
    press({10, 10});
    move({10, 40});
    release({10, 40});
    // Thirty points down is enough to start the scrub, but only the sideways part counts, so the
    // unchanged start value is set once and the release finishes instead of clicking.
    EXPECT_EQ(values, (std::vector<double>{0.5}));
    EXPECT_EQ(finishes, 1);
}

TEST_F(ScrubbingTest, ADisabledLabelChangesNothingButStillClicks) {
    // With scrubbing off the distance no longer matters, so even a drag of 30 points ends as a
    // click.
    view.setCanScrub(false);
    press({10, 10});
    move({40, 10});
    release({40, 10});
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(clicks, 1);
}

TEST(ScrubbingView, WithoutAScrubThePressGoesToTheParent) {
    QWidget parent;
    auto *view = new ScrubbingView(&parent);
    int clicks = 0;
    view->onClick = [&] { ++clicks; };
    QMouseEvent pressEvent(QEvent::MouseButtonPress, {5, 5}, {5, 5}, {5, 5}, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(view, &pressEvent);
    // Qt passes a mouse press that a widget ignores on to its parent, so a label with nothing to
    // scrub must leave the event unaccepted.
    EXPECT_FALSE(pressEvent.isAccepted());
    EXPECT_EQ(clicks, 0);
}
