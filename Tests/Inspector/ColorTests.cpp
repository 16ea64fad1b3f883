/*
 * Checks the inspector's colour controls by building real widgets, feeding them calls and
 * synthesized Qt events, and comparing what comes back through their callbacks. One fixture holds
 * a window with two colour buttons that share a popover, another a window whose plain widgets play
 * gradient stops and canvas, and a third a lone picker with a fake screen sampler. A colour set by
 * the owner stays silent, while one entered through a field, a bar or the sampler lands in a
 * vector that the test reads. In each fixture the popover or picker is declared after the objects
 * it is given, so it is destroyed before them. Tests that depend on positions, pop-ups or focus
 * first wait for the window to be exposed or active.
 */
#include "App/Inspector/ColorButton.h"
#include "App/Inspector/ColorPickerPopover.h"
#include "App/Inspector/FieldText.h"
#include "App/Inspector/GradientPickerPopover.h"
#include "App/Inspector/GradientStopBar.h"
#include "App/Inspector/HexField.h"
#include "App/Inspector/InlineColorPicker.h"
#include "App/Inspector/SymbolButton.h"
#include "App/Inspector/ValueField.h"
#include "App/Shell/ScreenSampler.h"
#include "App/Shell/Settings.h"
#include "Support/ManualTimers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace vorla;

namespace {

// A sampler that answers when the test says so.
class FakeSampler : public ScreenSampler {
public:
    bool isAvailable() const override { return available; }
    // Keeps the callback instead of answering, so that a test can look at the picker while a pick
    // is pending and then end it with a colour or with nothing. A second pick replaces the kept
    // callback, and the context object is ignored.
    void pick(QObject *, Answer answer) override { pending = std::move(answer); }

    bool available = true;
    Answer pending;
};

} // namespace

TEST(ColorButton, ShowsHexAndOpacityOrMixed) {
    ColorButton button(QStringLiteral("Fill"));
    // The green of 0.5 is 127.5 out of 255 and must round up to 128, which is 80 in hex; rounding
    // down would show FF7F00. Opacity is left out of the hex digits and shown as a percentage
    // beside them.
    button.show(PickerColor{1, 0.5, 0, 0.5});
    EXPECT_EQ(button.hexText(), QStringLiteral("FF8000"));
    EXPECT_EQ(button.opacityText(), QStringLiteral("50%"));
    EXPECT_EQ(button.accessibleDescription(), QStringLiteral("#FF8000, 50 percent opacity"));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Fill color"));
    // No colour means that there is no single value to show: the word replaces the hex digits, and
    // the opacity has to be emptied too, or the 50% from before would stay beside it.
    button.show(std::nullopt);
    EXPECT_EQ(button.hexText(), QStringLiteral("Mixed"));
    EXPECT_EQ(button.opacityText(), QString());
    EXPECT_EQ(button.accessibleDescription(), QStringLiteral("Mixed"));
    // The same call on a button that has never shown a colour. If show skipped values equal to the
    // stored one, an initial state of "no colour" would swallow this first call and leave the text
    // unset.
    ColorButton fresh(QStringLiteral("Fill"));
    fresh.show(std::nullopt);
    EXPECT_EQ(fresh.hexText(), QStringLiteral("Mixed"));
}

namespace {

// One window with two buttons and one popover between them. The buttons belong to the window, and
// the popover is declared after it, so the popover goes first and never outlives the button it is
// anchored to.
class PopoverTest : public testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 300);
        first->setGeometry(250, 20, 142, 22);
        second->setGeometry(250, 60, 142, 22);
        // Together with the button's x of 250 this leaves about 650 pixels of screen to the left
        // of the button, enough room for the popover to open on that side.
        window.move(400, 100);
        window.show();
        // Global positions and pop-ups are only dependable once the window is really on the
        // screen. A fatal failure here makes the test framework skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        popover.onClose = [this] { ++closes; };
    }

    // Comes first, so it exists before any widget is built and is destroyed after all of them.
    test::ManualTimers delays;
    Settings settings{Settings::Storage::memory};
    QWidget window;
    ColorButton *first = new ColorButton(QStringLiteral("Start"), &window);
    ColorButton *second = new ColorButton(QStringLiteral("End"), &window);
    ColorPickerPopover popover{&settings, nullptr};
    int closes = 0;
    std::vector<PickerColor> picked;
};

} // namespace

TEST_F(PopoverTest, PicksReachTheSetterUntilItClosesOnceOnly) {
    popover.toggle(first, PickerColor{1, 0, 0, 1}, [this](const PickerColor &color) { picked.push_back(color); });
    ASSERT_TRUE(popover.isShown());
    EXPECT_TRUE(first->isPicking());
    EXPECT_EQ(popover.picker()->color(), (PickerColor{1, 0, 0, 1}));
    // Goes in through the hex field, so the colour takes the route of a user's entry: field,
    // picker, popover, then the setter handed to toggle.
    popover.picker()->hexField()->write(PickerColor{0, 1, 0, 1});
    EXPECT_EQ(picked, (std::vector<PickerColor>{{0, 1, 0, 1}}));
    // The same button again means close. The colour and the setter of this call are not taken up,
    // which is why an empty setter will do.
    popover.toggle(first, PickerColor{0, 1, 0, 1}, [](const PickerColor &) {});
    EXPECT_FALSE(popover.isShown());
    EXPECT_FALSE(first->isPicking());
    EXPECT_EQ(closes, 1);
    // The picker still exists after the close, so a late write is possible. It must no longer
    // reach the first setter: the vector keeps its one entry.
    popover.picker()->hexField()->write(PickerColor{0, 0, 1, 1});
    EXPECT_EQ(picked.size(), 1u);
}

TEST_F(PopoverTest, AnotherButtonTakesThePopoverOver) {
    popover.toggle(first, PickerColor{1, 0, 0, 1}, [](const PickerColor &) {});
    // A different button moves the open popover instead of closing it. Only the anchor and the
    // picking marks change hands, so onClose must not fire on the way; the count stays 0 until the
    // explicit close below.
    popover.toggle(second, PickerColor{0, 0, 1, 1}, [](const PickerColor &) {});
    EXPECT_TRUE(popover.isShown());
    EXPECT_FALSE(first->isPicking());
    EXPECT_TRUE(second->isPicking());
    EXPECT_EQ(popover.anchor(), second);
    EXPECT_EQ(closes, 0);
    popover.close();
    // Closing what is already closed does nothing, so an owner may call it without asking first
    // and still hears of one close.
    popover.close();
    EXPECT_EQ(closes, 1);
}

TEST_F(PopoverTest, ThePopoverSitsLeftOfItsButton) {
    popover.toggle(first, PickerColor{1, 0, 0, 1}, [](const PickerColor &) {});
    const QRect frame = popover.popup()->geometry();
    // QRect::right() is left + width - 1. A pop-up that ends flush against a button at x 650
    // therefore has a right edge of 649, and the comparison lets it share at most one pixel column
    // with the button.
    EXPECT_LE(frame.right(), first->mapToGlobal(QPoint(0, 0)).x());
}

// The pop-up's own parts are made before it is shown: none of them may show as a window of its own on the way,
// which would take the activation from the window and close the popover at once.
TEST_F(PopoverTest, BuildingItShowsNoWindowBesidesItself) {
    // Installed on the application object, this filter sees events before the widgets do,
    // including those of widgets that are only being built. It notes each widget that is a window
    // at the moment it is shown. QPointer turns null if such a widget is deleted again, so a
    // short-lived window still leaves an entry and makes the comparison fail.
    struct ShownWindows : QObject {
        QList<QPointer<QWidget>> shown;
        bool eventFilter(QObject *watched, QEvent *event) override {
            if (auto *widget = qobject_cast<QWidget *>(watched);
                widget && event->type() == QEvent::Show && widget->isWindow())
                shown.append(widget);
            // Lets the event go on to its receiver; returning true would stop the widgets from
            // handling it.
            return false;
        }
    } windows;
    qApp->installEventFilter(&windows);
    popover.toggle(first, PickerColor{1, 0, 0, 0.5}, [](const PickerColor &) {});
    qApp->removeEventFilter(&windows);
    ASSERT_TRUE(popover.isShown());
    // Compares the whole list, so an extra window fails the test, and so does the pop-up being
    // shown twice.
    EXPECT_EQ(windows.shown, QList<QPointer<QWidget>>{popover.popup()});
}

TEST_F(PopoverTest, SpaceOrReturnOpenItAndEscapeGivesTheKeysBackToTheButton) {
    // The button does not open anything itself: Space and Return have to arrive at onClick, and
    // the owner's callback does the toggling, as it would for a mouse click.
    first->onClick = [this] {
        popover.toggle(first, PickerColor{1, 0, 0, 1}, [this](const PickerColor &color) { picked.push_back(color); });
    };
    // Keyboard focus exists only in an active window. Without the wait, hasFocus would be false
    // whatever the popover did.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(QTest::toString(QKeySequence(key)));
        first->setFocus(Qt::TabFocusReason);
        QTest::keyClick(first, key);
        ASSERT_TRUE(popover.isShown());
        EXPECT_EQ(QApplication::activePopupWidget(), popover.popup());
        // The platform's activation of the pop-up arrives while it is open.
        QCoreApplication::processEvents();
        // Sent to the pop-up's native window rather than to a chosen widget, so Qt itself decides
        // which widget inside gets the key, as it does for a real one.
        QTest::keyClick(popover.popup()->windowHandle(), Qt::Key_Escape);
        EXPECT_FALSE(popover.isShown());
        // The window becomes active again through queued events, and the button reports focus only
        // after they have run.
        QCoreApplication::processEvents();
        EXPECT_TRUE(first->hasFocus());
    }
    // One close for each of the two keys. Opening and leaving by Escape enters no colour, so the
    // setter is never called.
    EXPECT_EQ(closes, 2);
    EXPECT_TRUE(picked.empty());
}

namespace {

// The stops, the canvas and the widget elsewhere are plain widgets, because the popover is only
// told which widget plays which part. All four belong to the window, and the popover, declared
// after it, is destroyed while they still exist.
class GradientPopoverTest : public testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 300);
        stopA->setGeometry(250, 20, 40, 22);
        stopB->setGeometry(300, 20, 40, 22);
        // Right of the stops, clear of the popover, which opens to their left.
        canvas->setGeometry(355, 50, 45, 240);
        elsewhere->setGeometry(250, 200, 100, 40);
        window.move(400, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Maps the stop's index to the widget that the popover opens beside; show(1), for example,
        // looks for stopB.
        popover.anchors = {{0, stopA}, {1, stopB}};
        popover.canvas = canvas;
        popover.onClose = [this] { ++closes; };
        GradientPickerPopover::Content content;
        // Red is stop 0 and blue is stop 1. The content is handed over before the first show, and
        // updating a closed popover does not open it.
        content.colors = {{1, 0, 0, 1}, {0, 0, 1, 1}};
        content.selected = 0;
        popover.update(content);
    }

    // Through the window, as the platform delivers it, so that an open pop-up sees it first.
    QPoint at(QWidget *widget, QPoint point) const { return widget->mapTo(&window, point); }
    // Clicks the middle of a widget in window coordinates, since the overload that takes a QWindow
    // expects them. The middle of the canvas, for instance, is (22, 119) in its own coordinates
    // and (377, 169) in the window.
    void click(QWidget *widget) {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at(widget, widget->rect().center()));
    }

    test::ManualTimers delays;
    QWidget window;
    QWidget *stopA = new QWidget(&window);
    QWidget *stopB = new QWidget(&window);
    QWidget *canvas = new QWidget(&window);
    QWidget *elsewhere = new QWidget(&window);
    GradientPickerPopover popover{nullptr, nullptr};
    int closes = 0;
};

} // namespace

TEST_F(GradientPopoverTest, StaysOpenForTheCanvasAndItsStopsAndClosesElsewhere) {
    popover.show(0);
    ASSERT_TRUE(popover.isOpen());
    click(canvas);
    // The stop is a plain widget, so the click by itself switches nothing. It only must not count
    // as a click outside, so that the owner can follow it with show(1) on a popover that is still
    // open.
    click(stopB);
    EXPECT_TRUE(popover.isOpen());
    popover.show(1);
    EXPECT_EQ(popover.shown(), 1);
    EXPECT_EQ(closes, 0);
    // Neither an anchor nor the canvas, so this click ends the editing and is reported to the
    // owner once.
    click(elsewhere);
    EXPECT_FALSE(popover.isOpen());
    EXPECT_EQ(closes, 1);
}

// Both popovers are pop-ups of the window they open from, placed left of their button: a window of their own could
// be put anywhere by a Wayland compositor.
TEST_F(GradientPopoverTest, ItIsAPopUpOfTheWindowBesideItsStop) {
    popover.show(0);
    ASSERT_TRUE(popover.isOpen());
    QWidget *popup = popover.window();
    EXPECT_EQ(popup->windowType(), Qt::Popup);
    EXPECT_EQ(popup->parentWidget(), &window);
    ASSERT_NE(popup->windowHandle(), nullptr);
    // The platform places a pop-up relative to the transient parent of its native window, so
    // having the right widget parent alone would not prove enough.
    EXPECT_EQ(popup->windowHandle()->transientParent(), window.windowHandle());
    EXPECT_EQ(QApplication::activePopupWidget(), popup);
    EXPECT_LE(popup->geometry().right(), stopA->mapToGlobal(QPoint(0, 0)).x());
}

TEST_F(PopoverTest, ItIsAPopUpOfTheWindowOfItsButton) {
    popover.toggle(first, PickerColor{1, 0, 0, 1}, [](const PickerColor &) {});
    ASSERT_TRUE(popover.isShown());
    EXPECT_EQ(popover.popup()->windowType(), Qt::Popup);
    EXPECT_EQ(popover.popup()->parentWidget(), &window);
    ASSERT_NE(popover.popup()->windowHandle(), nullptr);
    EXPECT_EQ(popover.popup()->windowHandle()->transientParent(), window.windowHandle());
}

// A drag that starts on the canvas while the popover is open reaches the canvas whole, and the popover stays.
TEST_F(GradientPopoverTest, ADragOnTheCanvasReachesItWhileOpen) {
    // Notes presses, moves and releases with the canvas's own coordinates and passes them on. It
    // is destroyed before the canvas, and Qt then drops it from the canvas's filters by itself.
    struct Recorder : QObject {
        QList<QEvent::Type> events;
        QList<QPoint> positions;
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
                event->type() == QEvent::MouseButtonRelease) {
                events.append(event->type());
                positions.append(static_cast<QMouseEvent *>(event)->position().toPoint());
            }
            return false;
        }
    } recorder;
    canvas->installEventFilter(&recorder);
    popover.show(0);
    ASSERT_TRUE(popover.isOpen());
    // Makes sure that the press does not land under the pop-up. There it would be a click on the
    // popover and say nothing about the canvas.
    ASSERT_FALSE(popover.window()->geometry().contains(canvas->mapToGlobal(QPoint(10, 20))));
    // The canvas starts at (355, 50) in the window, so its point (10, 20) is sent as (365, 70) and
    // has to come back as (10, 20).
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, at(canvas, QPoint(10, 20)));
    QTest::mouseMove(window.windowHandle(), at(canvas, QPoint(30, 70)));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, at(canvas, QPoint(30, 70)));
    EXPECT_TRUE(popover.isOpen());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(recorder.events,
              (QList<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease}));
    // The last point appears twice because the release happens where the move ended. A lost press
    // or a shifted coordinate would show here.
    EXPECT_EQ(recorder.positions, (QList<QPoint>{{10, 20}, {30, 70}, {30, 70}}));
}

// The stop bar from the keyboard: Tab reaches the knobs, Left and Right select the stop beside the focused one and
// take the focus there, Space and Return select the focused knob's stop.
TEST(GradientStopBarKeys, TheArrowsAndSpaceOrReturnSelectStops) {
    QWidget window;
    auto *bar = new GradientStopBar(&window);
    QList<int> selected;
    // Only records. Nobody answers with setStops and the new index, so the moves of the focus
    // checked below are the bar's own doing.
    bar->select = [&selected](int index) { selected.append(index); };
    bar->setStops({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}}, 1);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QList<QAbstractButton *> &knobs = bar->knobs();
    for (QAbstractButton *knob : knobs)
        EXPECT_TRUE(knob->focusPolicy() & Qt::TabFocus);
    // Each row gives the focused knob, the key, the index expected by the callback and the knob
    // focused afterwards. The arrows stop at the ends instead of wrapping: Left on knob 0 selects
    // 0 again, and Right on knob 2 selects 2 again.
    const struct {
        int focused;
        Qt::Key key;
        int select;
        int focusAfter;
    } cases[] = {
        {1, Qt::Key_Right, 2, 2}, {1, Qt::Key_Left, 0, 0},  {0, Qt::Key_Left, 0, 0},
        {2, Qt::Key_Right, 2, 2}, {0, Qt::Key_Space, 0, 0}, {2, Qt::Key_Return, 2, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.focused) + " " + QTest::toString(QKeySequence(c.key)));
        selected.clear();
        // Starts every row from the same state, with stop 1 selected, so Space on knob 0 and
        // Return on knob 2 must follow the focus and not the selection.
        bar->setStops({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}}, 1);
        knobs[c.focused]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(knobs[c.focused], c.key);
        EXPECT_EQ(selected, QList<int>{c.select});
        EXPECT_EQ(QApplication::focusWidget(), knobs[c.focusAfter]);
    }
    knobs[1]->setFocus(Qt::TabFocusReason);
    // The outer colours change and the selection goes to stop 2 while the keyboard is on knob 1.
    // Rebuilding the knobs or following the selection would take the focus away in the middle of
    // keyboard work.
    bar->setStops({{1, 1, 1, 1}, {0, 1, 0, 1}, {0, 0, 0, 1}}, 2);
    EXPECT_EQ(QApplication::focusWidget(), knobs[1]) << "new colours keep the knob with the keyboard";
}

TEST_F(GradientPopoverTest, EscapeInsideClosesAndIsSwallowed) {
    popover.show(0);
    ASSERT_NE(popover.picker(), nullptr);
    // The key goes to the text field deep inside the picker, so the popover has to catch it from
    // there. It counts as the user's close, and onClose is called.
    QTest::keyClick(popover.picker()->hexField()->textField(), Qt::Key_Escape);
    EXPECT_FALSE(popover.isOpen());
    EXPECT_EQ(closes, 1);
}

// Walks through the closes that come from the owner's side. The owner knows about them already, so
// onClose stays silent for each, unlike for Escape or a click elsewhere.
TEST_F(GradientPopoverTest, ClosesTheOwnerAsksForAreQuiet) {
    popover.show(0);
    popover.show(std::nullopt);
    EXPECT_FALSE(popover.isOpen());
    popover.show(0);
    // The anchors still list stop 1, but its widget is gone. Showing it must neither use the dead
    // pointer nor leave the popover open at stop 0; it closes.
    delete stopB;
    popover.show(1);
    EXPECT_FALSE(popover.isOpen());
    popover.show(0);
    popover.release();
    EXPECT_FALSE(popover.isOpen());
    // An update after release, with a single colour left, must not bring the popover back.
    GradientPickerPopover::Content content;
    content.colors = {{1, 1, 1, 1}};
    popover.update(content);
    EXPECT_FALSE(popover.isOpen());
    EXPECT_EQ(closes, 0);
}

TEST_F(GradientPopoverTest, ANewPickerForEverySelectedStopAndNoneForABadIndex) {
    popover.show(0);
    const InlineColorPicker *first = popover.picker();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(popover.stopBar()->knobs().size(), 2);
    EXPECT_EQ(popover.stopBar()->knobs()[1]->accessibleName(), QStringLiteral("End"));
    GradientPickerPopover::Content content;
    content.colors = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    // The popover shows the colour at the selected index, here blue. The picker is asked for again
    // after each update, because an update can replace it or drop it.
    content.selected = 1;
    popover.update(content);
    EXPECT_NE(popover.picker(), nullptr);
    EXPECT_EQ(popover.picker()->color(), (PickerColor{0, 0, 1, 1}));
    // Two stops allow the indices 0 and 1. With 5 there is no colour to edit, so no picker
    // remains, rather than one that shows a stale colour.
    content.selected = 5;
    popover.update(content);
    EXPECT_EQ(popover.picker(), nullptr);
}

namespace {

// The picker receives the addresses of the settings and the sampler, so both are declared before
// it. It is never shown; values and signals work without a window.
class PickerTest : public testing::Test {
protected:
    PickerTest() {
        picker.onChange = [this](const PickerColor &color) { written.push_back(color); };
    }

    test::ManualTimers delays;
    Settings settings{Settings::Storage::memory};
    FakeSampler sampler;
    // The last argument asks for the opacity controls: a picker made with false has neither an
    // opacity field nor an opacity bar.
    InlineColorPicker picker{&settings, &sampler, true};
    std::vector<PickerColor> written;
};

} // namespace

TEST_F(PickerTest, TheHueSurvivesAGreyAndMovingItOverGreyWritesNothing) {
    picker.setColor({0.5, 0.5, 0.5, 1});
    // A grey has saturation 0, so every hue gives the same red, green and blue. The colour is
    // unchanged and nothing is written, yet the picker has to remember 0.6 itself, since the
    // colour cannot hold it.
    picker.setHSB({0.6, picker.hsb().saturation, picker.hsb().brightness});
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(picker.hsb().hue, 0.6);
    picker.setHSB({0.6, 1, 1});
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.back(), PickerColor::fromHSB({0.6, 1, 1}, 1));
}

TEST_F(PickerTest, SaturationZeroAndBackKeepsTheBlue) {
    // The mode comes first because it decides what the fields mean: only in HSB is the field at
    // index 1 the saturation.
    picker.setMode(InlineColorPicker::Mode::hsb);
    picker.setColor({0, 0, 1, 1});
    ValueField *saturation = picker.valueFields()[1];
    saturation->set(0);
    EXPECT_EQ(written.back(), (PickerColor{1, 1, 1, 1}));
    // Saturation 0 at full brightness made white, which has no hue of its own. If the hue were
    // worked out again from white it would come out as 0, and going back to 100 would give red
    // instead of blue.
    saturation->set(100);
    EXPECT_EQ(written.back(), (PickerColor{0, 0, 1, 1}));
}

TEST_F(PickerTest, OpeningOnRedShowsItsValuesInBothModes) {
    picker.setColor({1, 0, 0, 1});
    picker.setMode(InlineColorPicker::Mode::hsb);
    QStringList shown;
    for (ValueField *field : picker.valueFields())
        shown.append(field->textField()->text());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("0"), QStringLiteral("100"), QStringLiteral("100")}));
    EXPECT_EQ(picker.hexField()->textField()->text(), QStringLiteral("FF0000"));
}

TEST_F(PickerTest, TheModeIsSharedLiveByEveryPicker) {
    InlineColorPicker other(&settings, nullptr, false);
    // The two pickers have nothing in common but the settings object, so the mode must travel
    // through it, and the other picker must rebuild its fields without being called.
    picker.setMode(InlineColorPicker::Mode::hsb);
    EXPECT_EQ(other.mode(), InlineColorPicker::Mode::hsb);
    EXPECT_EQ(other.valueFields().front()->textField()->placeholderText(), QStringLiteral("H"));
    EXPECT_EQ(other.opacityField(), nullptr);
    EXPECT_EQ(other.opacityBar(), nullptr);
}

TEST_F(PickerTest, CopyHexPutsTheHashAndSixDigitsOnTheClipboard) {
    // 128 / 255 is exactly the byte 80 in hex, so no rounding is involved here.
    picker.setColor({1, 128.0 / 255, 0, 1});
    picker.copyHex();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("#FF8000"));
}

TEST_F(PickerTest, TheSamplerKeepsTheOpacityAndACancelWritesNothing) {
    picker.setColor({0, 0, 0, 0.5});
    picker.sampleScreen();
    // The pick has to be waiting before the test answers it, as the fake calls nothing on its own.
    ASSERT_TRUE(sampler.pending);
    sampler.pending(std::nullopt);
    EXPECT_TRUE(written.empty());
    picker.sampleScreen();
    // The answer replaces red, green and blue only. The opacity is carried over from the picker
    // and can be compared exactly, while the colours went through a conversion and are compared
    // with a tolerance.
    sampler.pending(PlatformColor::make(PlatformColor::Space::sRGB, {1, 1, 1, 1}));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.back().opacity, 0.5);
    EXPECT_TRUE(written.back().isClose({1, 1, 1, 0.5}));
}

TEST_F(PickerTest, WithoutASamplerTheEyedropperIsOff) {
    // The fixture's own picker was built while the sampler was available, so the flag is turned
    // off first and a new picker is made after it.
    sampler.available = false;
    InlineColorPicker unavailable(&settings, &sampler, true);
    EXPECT_FALSE(unavailable.samplerButton()->isEnabled());
    EXPECT_EQ(unavailable.samplerButton()->toolTip(), QString::fromLatin1(ScreenSampler::unavailableText));
}

TEST_F(PickerTest, ValueFieldsReadWholeNumbersOnlyAndClamp) {
    ValueField *red = picker.valueFields()[0];
    // A number is clamped, so 300 becomes 255 and is written as 1.0, and -5 becomes 0. Text that
    // is no plain whole number writes nothing: a trailing letter, a leading space, a digit of
    // another script, or twenty nines, which do not fit a 64-bit integer and are refused, not
    // clamped.
    struct Case {
        const char *typed;
        std::optional<double> red;
    } cases[] = {{"300", 1.0}, {"-5", 0.0}, {"+7", 7.0 / 255}, {"7a", {}}, {" 7", {}}, {"99999999999999999999", {}},
                 {"٣", {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // A red of 0.5 differs from each accepted result, so an accepted entry must cause exactly
        // one write. Clearing afterwards keeps entries of the previous case out of the count.
        picker.setColor({0.5, 0, 0, 1});
        written.clear();
        red->textField()->setText(QString::fromUtf8(c.typed));
        // QLineEdit emits textEdited for the user's typing but not for setText, so the signal is
        // sent by hand.
        emit red->textField()->textEdited(red->textField()->text());
        if (c.red) {
            ASSERT_EQ(written.size(), 1u);
            EXPECT_DOUBLE_EQ(written.back().red, *c.red);
        } else {
            EXPECT_TRUE(written.empty());
        }
    }
}

TEST_F(PickerTest, HexTypingWritesOnlyAnotherEightBitColour) {
    picker.setColor({1, 0.5, 0, 1});
    QLineEdit *hex = picker.hexField()->textField();
    // F8 is not a complete colour yet. FF8000 is the colour already shown: 0.5 rounds to the byte
    // 80, so writing it back would only change the exact 0.5 to 128 / 255.
    for (const char *typed : {"F8", "FF8000"}) {
        hex->setText(QString::fromLatin1(typed));
        emit hex->textEdited(hex->text());
    }
    EXPECT_TRUE(written.empty());
    // Three digits are each doubled, so F80 means FF8800, and 88 in hex is 136.
    hex->setText(QStringLiteral("F80"));
    emit hex->textEdited(hex->text());
    EXPECT_EQ(written.back(), (PickerColor{1, 136.0 / 255, 0, 1}));
    // Without the line break this would be red, a different colour, and would be written. The
    // unchanged count shows that the text as a whole was refused.
    hex->setText(QStringLiteral("FF0000\n"));
    emit hex->textEdited(hex->text());
    EXPECT_EQ(written.size(), 1u);
}

TEST_F(PickerTest, DraggingTheOpacityBarGivesWholePercents) {
    picker.setColor({1, 0, 0, 1});
    QWidget *bar = picker.opacityBar();
    // A little over a third of the width would be 33.4 percent; the expected value is rounded to a
    // whole 33. A press alone already sets the value, without any move.
    const QPointF at(bar->width() * 0.334, 7);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(bar, &press);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.back().opacity, 0.33);
}

TEST_F(GradientPopoverTest, StaysWhereItOpenedWhileTheUserMovesFromStopToStop) {
    // Puts the second stop somewhere else in both directions, so a popover placed afresh beside it
    // could not end up where it opened for the first stop.
    stopB->move(190, 60);
    popover.show(0);
    ASSERT_TRUE(popover.isOpen());
    const QPoint opened = popover.window()->pos();
    GradientPickerPopover::Content content;
    content.colors = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    content.selected = 1;
    // The order an owner uses when the user picks another stop: first the new content, then show
    // with the new index. Neither step may move the open pop-up.
    popover.update(content);
    popover.show(1);
    EXPECT_EQ(popover.window()->pos(), opened) << "the next click lands where the user aims";
    popover.show(std::nullopt);
    popover.show(1);
    EXPECT_NE(popover.window()->pos(), opened) << "opened afresh, it sits beside its stop";
}

// Calls the placement directly with made-up rectangles, so the result depends on no real screen.
// Vertically, 700 + 400 is 1100 and passes the window's bottom at 900, so the pop-up moves up to
// 500. Horizontally only the screen counts: from -100 it comes back to 0, not to the window's left
// edge at 100. In a window only 300 high it cannot fit, and 1000 - 400 keeps it on the screen at
// 600.
TEST(GradientPopoverPlacement, KeepsInsideTheWindowWhereItFitsAndAlwaysOnTheScreen) {
    const QRect screen(0, 0, 1600, 1000);
    const QRect window(100, 100, 1200, 800);
    const struct {
        const char *name;
        QRect wanted;
        QRect window;
        QRect placed;
    } cases[] = {
        {"inside stays", QRect(500, 300, 280, 400), window, QRect(500, 300, 280, 400)},
        {"past the window's bottom moves up", QRect(500, 700, 280, 400), window, QRect(500, 500, 280, 400)},
        {"above the window's top moves down", QRect(500, 20, 280, 400), window, QRect(500, 100, 280, 400)},
        {"taller than the window keeps on the screen", QRect(500, 750, 280, 400), QRect(100, 600, 1200, 300),
         QRect(500, 600, 280, 400)},
        {"off the screen's left comes back", QRect(-100, 300, 280, 400), window, QRect(0, 300, 280, 400)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GradientPickerPopover::placed(c.wanted, c.window, screen), c.placed);
    }
    // Empty rectangles set no limits. Clamping against them would drag the pop-up to the origin.
    EXPECT_EQ(GradientPickerPopover::placed(QRect(500, 1700, 280, 400), QRect(), QRect()), QRect(500, 1700, 280, 400))
        << "with nothing known, where it was wanted";
}
