/*
 * Sends key presses to a shown document window and checks which pane or control then has the
 * keyboard, and what Space, Return and the arrows do to the focused control. Each press goes to
 * whatever widget has the focus, so a test is a chain in which every step starts where the last
 * one ended. Changes to the selection, the rendition or the panels go through the window's state,
 * and events are processed, in some tests after the fake timers are elapsed, before the widgets
 * are looked at.
 */
#include "App/Canvas/CanvasWidget.h"
#include "App/Export/AppearanceChoices.h"
#include "App/Export/ExportSection.h"
#include "App/Export/RenditionToggle.h"
#include "App/Export/RowButton.h"
#include "App/Export/SizeRow.h"
#include "App/Inspector/PopUpControl.h"
#include "App/Previews/AppearanceBar.h"
#include "App/Previews/BackdropPopover.h"
#include "App/Previews/Swatch.h"
#include "App/Previews/TintSlider.h"
#include "App/Previews/WallpaperControl.h"
#include "App/Previews/WallpaperLibrary.h"
#include "App/Shell/Theme.h"
#include "App/Sidebar/LayerOutlineModel.h"
#include "App/Sidebar/LayerOutlineView.h"
#include "App/Sidebar/LayerSidebar.h"
#include "App/Window/DocumentTitle.h"
#include "App/Window/DocumentWindow.h"
#include "App/Window/InsertMenuButton.h"
#include "App/Window/ZoomMenuButton.h"
#include "ShownWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vorla::test {
namespace {

// The shown window, with what its keyboard tests ask of it.
struct KeyboardWindow : ShownWindow {
    // The key goes to the application's focus widget and not to a named one, so the window's own
    // routing decides what happens. The assertion needs a void function and leaves only this
    // helper: the calling test runs on after a failure here.
    void press(QKeyCombination keys) const {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        QTest::keyClick(focused, keys.key(), keys.keyboardModifiers());
    }
    // The pane the keyboard is in, by name.
    std::string focusedPane() const {
        QWidget *focused = QApplication::focusWidget();
        // isAncestorOf is false for the widget itself, so a pane that holds the focus directly,
        // with no child focused, needs the comparison as well.
        const auto inside = [focused](const QWidget *area) {
            return focused && (focused == area || area->isAncestorOf(focused));
        };
        if (inside(window->sidebarPane()))
            return "sidebar";
        if (inside(window->canvas()))
            return "canvas";
        if (inside(window->inspectorPane()))
            return "inspector";
        if (inside(window->appearanceBar()))
            return "appearance bar";
        if (inside(window->toolbar()))
            return "toolbar";
        // Reached with no focus widget or with one outside the five panes. No step expects this
        // name, so expectSteps reports a plain mismatch.
        return "none";
    }
    // Looks through the toolbar's actions first and then through the tool buttons at any depth
    // below it, which also finds a button that is not the widget of one of those actions. The text
    // has to match exactly, and null comes back when nothing does.
    QWidget *toolbarButton(const QString &text) const {
        for (QAction *action : window->toolbar()->actions())
            if (action->text() == text)
                return window->toolbar()->widgetForAction(action);
        for (auto *button : window->toolbar()->findChildren<QToolButton *>())
            if (button->text() == text)
                return button;
        return nullptr;
    }
    // Needs a WallpaperControl in the toolbar; ShownWindow sees to that by giving the window a
    // wallpaper library.
    Swatch *swatch(WallpaperControl::Segment segment) const {
        return window->toolbar()->findChild<WallpaperControl *>()->swatch(segment);
    }
};

// One key press and the name focusedPane must give right after it, spelled exactly as it is there.
struct Step {
    QKeyCombination keys;
    const char *pane;
};

// Steps build on each other: the second one presses its key in the pane the first one reached. A
// mismatch doesn't stop the run, so after one wrong landing the later steps may fail too; the
// first trace, with its key and pane, is the one to read.
void expectSteps(const KeyboardWindow &window, std::initializer_list<Step> steps) {
    for (const Step &step : steps) {
        SCOPED_TRACE(QKeySequence(step.keys).toString().toStdString() + " to the " + step.pane);
        window.press(step.keys);
        EXPECT_EQ(window.focusedPane(), step.pane);
    }
}

TEST(KeyboardReach, F6GoesThroughTheFivePanesInOrderAndShiftF6Back) {
    KeyboardWindow window;
    // The keyboard starts in the canvas, and the tests that press F6 without setting the focus
    // count their presses from there.
    ASSERT_EQ(window.focusedPane(), "canvas");
    const QKeyCombination next(Qt::Key_F6), back(Qt::SHIFT | Qt::Key_F6);
    // Five presses forward end where they began, so the five back also start at the canvas. Both
    // directions thus cross the join between the sidebar and the canvas, where the ring closes.
    expectSteps(window, {{next, "inspector"},
                         {next, "appearance bar"},
                         {next, "toolbar"},
                         {next, "sidebar"},
                         {next, "canvas"},
                         {back, "sidebar"},
                         {back, "toolbar"},
                         {back, "appearance bar"},
                         {back, "inspector"},
                         {back, "canvas"}});
}

TEST(KeyboardReach, F6StartsFromAFieldInsideAPaneAndComesBackToIt) {
    KeyboardWindow window;
    window.window->state().setSelection(Selection(layerAt(window.window->state().editor(), 0, 0)));
    // These timers run only when elapsed, so whatever wait the selection started has to be ended
    // by hand before the inspector's fields are searched.
    for (const std::shared_ptr<FakeTimer::State> &timer : window.timers)
        FakeTimer::elapse(*timer);
    QCoreApplication::processEvents();
    QLineEdit *field = nullptr;
    // A hidden or disabled field can't take the focus, so the first one that is both visible and
    // enabled is used.
    for (QLineEdit *candidate : window.window->inspectorPane()->findChildren<QLineEdit *>())
        if (candidate->isVisible() && candidate->isEnabled()) {
            field = candidate;
            break;
        }
    ASSERT_TRUE(field);
    field->setFocus(Qt::MouseFocusReason);
    // One pane on and one back. The pane's name would be the same for any control in the
    // inspector, so the check after it compares the widget itself.
    expectSteps(window, {{Qt::Key_F6, "appearance bar"}, {Qt::SHIFT | Qt::Key_F6, "inspector"}});
    EXPECT_EQ(QApplication::focusWidget(), field) << "the pane gives the keyboard back to the field it had";
}

// With a layer selected, the inspector shows its controls: F6 from the canvas lands on one of them and Tab then walks
// the inspector, leaving the selection alone.
TEST(KeyboardReach, F6FromTheCanvasReachesTheSelectedLayersControlsAndTabStaysInThem) {
    KeyboardWindow window;
    const Selection selected(layerAt(window.window->state().editor(), 0, 0));
    window.window->state().setSelection(selected);
    for (const std::shared_ptr<FakeTimer::State> &timer : window.timers)
        FakeTimer::elapse(*timer);
    QCoreApplication::processEvents();
    // Puts the keyboard in a known pane after the selection change, so that a single F6 is enough
    // to reach the inspector.
    window.window->canvas()->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(window.focusedPane(), "canvas");
    // Only the pane is checked after each Tab, not which control has the focus, so the inspector's
    // controls may change without breaking this.
    expectSteps(window, {{Qt::Key_F6, "inspector"}, {Qt::Key_Tab, "inspector"}, {Qt::Key_Tab, "inspector"}});
    EXPECT_EQ(window.window->state().selection(), selected);
}

TEST(KeyboardReach, F6SkipsAHiddenInspectorAndACollapsedSidebar) {
    KeyboardWindow window;
    window.window->state().setInspectorShown(false);
    QCoreApplication::processEvents();
    ASSERT_FALSE(window.window->inspectorPane()->isVisible());
    // The canvas and the appearance bar are now neighbours, in both directions. The second step
    // also returns the keyboard to the canvas, where the next pair starts.
    expectSteps(window, {{Qt::Key_F6, "appearance bar"}, {Qt::SHIFT | Qt::Key_F6, "canvas"}});
    window.window->state().setSidebarShown(false);
    QCoreApplication::processEvents();
    ASSERT_FALSE(window.window->sidebarPane()->isVisible());
    // With the sidebar gone as well, going back from the canvas lands on the toolbar, and F6 from
    // the toolbar closes the ring at the canvas.
    expectSteps(window, {{Qt::SHIFT | Qt::Key_F6, "toolbar"}, {Qt::Key_F6, "canvas"}});
}

TEST(KeyboardReach, TabAndTheArrowsWalkTheToolbarsControlsAndWrap) {
    KeyboardWindow window;
    // The array is the expected Tab order, from the first control to the last; a control added to
    // the toolbar needs its place here.
    QWidget *const controls[] = {window.window->toolbar()->findChild<InsertMenuButton *>(),
                                 window.window->title()->button(),
                                 window.swatch(WallpaperControl::Segment::plain),
                                 window.swatch(WallpaperControl::Segment::wallpaper),
                                 window.toolbarButton(QStringLiteral("Grid")),
                                 window.window->toolbar()->findChild<ZoomMenuButton *>(),
                                 window.toolbarButton(QStringLiteral("Inspector"))};
    // A control that wasn't found would be null and would compare equal to a missing focus widget,
    // so that is ruled out first.
    for (QWidget *control : controls)
        ASSERT_TRUE(control);
    // Back from the canvas to the sidebar, then to the toolbar.
    window.press(Qt::SHIFT | Qt::Key_F6);
    window.press(Qt::SHIFT | Qt::Key_F6);
    ASSERT_EQ(QApplication::focusWidget(), controls[0]) << "the toolbar starts at its first control";
    const qsizetype count = std::size(controls);
    const struct {
        QKeyCombination keys;
        int step;
    } moves[] = {{Qt::Key_Tab, 1}, {Qt::Key_Right, 1}, {Qt::SHIFT | Qt::Key_Backtab, -1}, {Qt::Key_Left, -1}};
    // Each move makes one full lap and ends on the first control, which is where the next move's
    // count from 0 assumes the focus to be. Qt reports Shift+Tab as Key_Backtab, hence that key
    // here.
    for (const auto &move : moves) {
        SCOPED_TRACE(QKeySequence(move.keys).toString().toStdString());
        qsizetype at = 0;
        for (qsizetype i = 0; i < count; ++i) {
            window.press(move.keys);
            // The remainder of a negative number is negative in C++, so count is added before the
            // second one. With seven controls, a step back from 0 gives -1, then 6, the last
            // control.
            at = ((at + move.step) % count + count) % count;
            EXPECT_EQ(QApplication::focusWidget(), controls[at]) << "step " << i;
        }
        EXPECT_EQ(QApplication::focusWidget(), controls[0]) << "all the way round";
    }
}

TEST(KeyboardReach, SpaceAndReturnPressTheFocusedToolbarControl) {
    KeyboardWindow window;
    Settings *settings = window.services->settings();
    // Compared with the value read at the start, so the default doesn't matter: Space flips the
    // grid and Return flips it back.
    const bool showedGrid = settings->showsGrid();
    window.toolbarButton(QStringLiteral("Grid"))->setFocus(Qt::TabFocusReason);
    window.press(Qt::Key_Space);
    EXPECT_NE(settings->showsGrid(), showedGrid);
    window.press(Qt::Key_Return);
    EXPECT_EQ(settings->showsGrid(), showedGrid);

    // The plain swatch can only show an effect if the wallpaper is on beforehand.
    ASSERT_TRUE(window.window->state().showsWallpaper());
    window.swatch(WallpaperControl::Segment::plain)->setFocus(Qt::TabFocusReason);
    window.press(Qt::Key_Return);
    EXPECT_FALSE(window.window->state().showsWallpaper());

    window.toolbarButton(QStringLiteral("Inspector"))->setFocus(Qt::TabFocusReason);
    window.press(Qt::Key_Space);
    EXPECT_FALSE(window.window->state().isInspectorShown());
}

// With nothing selected the inspector shows the export choices: Tab reads them in order, the Add Size button, the
// six renditions, each size's menu and its remove button, then Export, and the keys press each button as a click.
TEST(KeyboardReach, TabReadsTheExportChoicesInOrderAndTheKeysPressThem) {
    KeyboardWindow window;
    auto *section = window.window->inspectorPane()->findChild<ExportSection *>();
    ASSERT_TRUE(section && section->isVisible());
    QList<QWidget *> order{section->addSizeButton()};
    for (const Rendition rendition : Rendition::allCases())
        order.append(section->appearanceChoices()->toggle(rendition));
    for (SizeRow *row : section->sizeRows())
        order.append({row->menu(), row->removeButton()});
    order.append(section->exportButton());
    // Two rows at least, so that the step from one row's remove button to the next row's menu is
    // covered.
    ASSERT_GE(section->sizeRows().size(), 2);

    section->addSizeButton()->setFocus(Qt::TabFocusReason);
    // The first button got its focus by hand, so the walk starts at 1. The way back starts at size
    // - 2 because the focus is already on the last entry.
    for (qsizetype i = 1; i < order.size(); ++i) {
        window.press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "step " << i;
    }
    for (qsizetype i = order.size() - 2; i >= 0; --i) {
        window.press(Qt::SHIFT | Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "back to " << i;
    }

    // Each pass adds a row and removes the last one again, so the second key meets as many rows as
    // the first. The toggle is compared with its own state before the press, as the first pass
    // leaves it flipped.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(QTest::toString(QKeySequence(key)));
        RenditionToggle *dark = section->appearanceChoices()->toggle(Rendition::dark);
        const bool wasOn = dark->isOn();
        dark->setFocus(Qt::TabFocusReason);
        window.press(key);
        EXPECT_NE(dark->isOn(), wasOn);

        const qsizetype rows = section->sizeRows().size();
        section->addSizeButton()->setFocus(Qt::TabFocusReason);
        window.press(key);
        EXPECT_EQ(section->sizeRows().size(), rows + 1);
        // The rows are asked for again after the press, so back() is the last row of the grown
        // list.
        section->sizeRows().back()->removeButton()->setFocus(Qt::TabFocusReason);
        window.press(key);
        EXPECT_EQ(section->sizeRows().size(), rows);
    }
}

// Where F6 lands shows: the sidebar's row the keys act on carries the focus ring, the canvas a frame along its edge,
// until a click moves the focus there.
TEST(KeyboardReach, F6ShowsWhereItLandsUntilAClick) {
    KeyboardWindow window;
    const ElementID layer = layerAt(window.window->state().editor(), 0, 0);
    window.window->state().setSelection(Selection(layer));
    QCoreApplication::processEvents();
    LayerOutlineView *outline = window.window->sidebar()->outline();
    CanvasWidget *canvas = window.window->canvas();
    // Draws the canvas into an image and reads one pixel just inside its left edge, halfway down,
    // where the frame runs.
    const auto edge = [canvas] {
        const QImage image = canvas->grab().toImage();
        return image.pixelColor(1, image.height() / 2);
    };
    const QColor accent = Theme::accent(canvas->palette());
    // If the edge had the accent colour already, finding it there later would prove nothing.
    ASSERT_NE(edge(), accent);

    expectSteps(window, {{Qt::SHIFT | Qt::Key_F6, "sidebar"}});
    EXPECT_EQ(outline->focusRingRow(), outline->outlineModel()->indexOf(layer));
    // The click goes to the viewport because visualRect is in the viewport's coordinates.
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(outline->focusRingRow()).center());
    EXPECT_FALSE(outline->focusRingRow().isValid()) << "a click into the sidebar shows no ring";

    expectSteps(window, {{Qt::Key_F6, "canvas"}});
    EXPECT_TRUE(canvas->showsFocusFrame());
    EXPECT_EQ(edge(), accent);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(canvas->showsFocusFrame());
    EXPECT_NE(edge(), accent);
}

// While a tinted rendition shows, Tab goes on from the thumbnails to the tint slider, whose arrow keys move the hue
// by a hundredth.
TEST(KeyboardReach, TabReachesTheTintSliderAndTheArrowsMoveTheHue) {
    KeyboardWindow window;
    window.window->state().setRendition(Rendition::tintedLight);
    QCoreApplication::processEvents();
    AppearanceBar *bar = window.window->appearanceBar();
    auto *slider = bar->tintSlider()->findChild<QSlider *>();
    ASSERT_TRUE(slider && slider->isVisible());
    // The focus is set on the bar itself, from where one Tab has to reach the slider.
    bar->setFocus(Qt::TabFocusReason);
    window.press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), slider);
    Settings *settings = window.services->settings();
    const double hue = settings->tintHue();
    window.press(Qt::Key_Right);
    EXPECT_NEAR(settings->tintHue(), hue + 0.01, 1e-9);
    window.press(Qt::Key_Left);
    // Two presses, to get past the start: from a hue of 0.50, Right gives 0.51 and the two Lefts
    // 0.50 and 0.49. The tolerance allows for rounding in the sums.
    window.press(Qt::Key_Left);
    EXPECT_NEAR(settings->tintHue(), hue - 0.01, 1e-9);
}

} // namespace
} // namespace vorla::test
