/*
 * Tests the rows that edit a paint, from the pure functions that list kinds, convert fills and
 * title colours up to the rows in a shown view. The fixture stands in for a section: it feeds a
 * fill to the rows and records what comes back through their callbacks, so nothing changes on
 * screen until a test shows the rows again. Two-stop gradients open a stop popover owned by the
 * rows, while other paints use the controller's shared colour popover. When canvas ends are
 * supplied, a click merely asks for an end, and the following show opens the popover. The undo
 * tests replace the recording callback with one that edits a real document, whose idle timer they
 * run out by hand.
 */
#include "App/Inspector/ColorButton.h"
#include "App/Inspector/ColorPickerPopover.h"
#include "App/Inspector/FieldText.h"
#include "App/Inspector/GradientPickerPopover.h"
#include "App/Inspector/GradientStopBar.h"
#include "App/Inspector/HexField.h"
#include "App/Inspector/InlineColorPicker.h"
#include "App/Inspector/InspectorContext.h"
#include "App/Inspector/InspectorController.h"
#include "App/Inspector/InspectorSection.h"
#include "App/Inspector/InspectorSectionView.h"
#include "App/Inspector/NumberFieldView.h"
#include "App/Inspector/PopUpControl.h"
#include "App/Inspector/SymbolButton.h"
#include "App/InspectorSections/PaintRows.h"
#include "App/Shell/IconFileDocument.h"
#include "Shell/ShellFixtures.h"
#include "Support/AccessibleSearch.h"
#include "Support/Colors.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vorla;

namespace {

using Kind = PaintRows::Kind;

using vorla::test::srgbColor;

using vorla::test::blue;
using vorla::test::green;
using vorla::test::red;
// An explicit orientation, unlike the one a gradient gets when none is given, so that a comparison
// tells whether a conversion kept or dropped it.
const GradientOrientation diagonal{{0, 0}, {1, 1}};

// Automatic gradient is left out for shape paints, and None depends on the other flag alone, so
// the four combinations cover the list.
TEST(PaintRowsKinds, FollowNoneAndShapeOptions) {
    struct Case {
        bool showsNone;
        bool isShapePaint;
        QList<Kind> kinds;
    };
    const Case cases[] = {
        {true, false, {Kind::none, Kind::solid, Kind::automaticGradient, Kind::linearGradient}},
        {false, false, {Kind::solid, Kind::automaticGradient, Kind::linearGradient}},
        {false, true, {Kind::solid, Kind::linearGradient}},
        {true, true, {Kind::none, Kind::solid, Kind::linearGradient}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "showsNone " << c.showsNone << " shape " << c.isShapePaint);
        EXPECT_EQ(PaintRows::kinds(c.showsNone, c.isShapePaint), c.kinds);
    }
    // None takes its title from the caller, because its meaning differs by section; the other
    // kinds ignore that argument, which may then be empty.
    EXPECT_EQ(PaintRows::title(Kind::none, QStringLiteral("Artwork Colors")), QStringLiteral("Artwork Colors"));
    EXPECT_EQ(PaintRows::title(Kind::automaticGradient, {}), QStringLiteral("Automatic Gradient"));
}

// A switch to the same kind returns the paint untouched. Otherwise the first colour carries over,
// or white when there is none, and the orientation is dropped. For example, red, green, blue
// becomes solid red, while solid red becomes a linear gradient from red to black.
TEST(PaintRowsKinds, KindSwitchMakesThePaintFromTheCurrentOne) {
    struct Case {
        const char *name;
        Kind kind;
        std::optional<Fill> from;
        std::optional<Fill> expected;
    };
    const Fill threeStops = Fill::linearGradient({red, green, blue}, diagonal);
    const Fill automatic = Fill::automaticGradient(green, diagonal);
    const Case cases[] = {
        {"none from anything", Kind::none, Fill::solid(red), std::nullopt},
        {"solid from nothing", Kind::solid, std::nullopt, Fill::solid(IconColor::white())},
        {"solid from no-fill", Kind::solid, Fill::noFill(), Fill::solid(IconColor::white())},
        {"solid takes the first stop", Kind::solid, threeStops, Fill::solid(red)},
        {"automatic keeps itself", Kind::automaticGradient, automatic, automatic},
        {"automatic drops a linear orientation", Kind::automaticGradient, threeStops, Fill::automaticGradient(red)},
        {"automatic from nothing", Kind::automaticGradient, std::nullopt, Fill::automaticGradient(IconColor::white())},
        {"linear keeps itself", Kind::linearGradient, threeStops, threeStops},
        {"linear from solid ends in black", Kind::linearGradient, Fill::solid(red),
         Fill::linearGradient({red, IconColor::black()})},
        {"linear from nothing", Kind::linearGradient, std::nullopt,
         Fill::linearGradient({IconColor::white(), IconColor::black()})},
        {"linear from automatic drops its orientation", Kind::linearGradient, automatic,
         Fill::linearGradient({green, IconColor::black()})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Fill> made = PaintRows::fill(c.kind, c.from);
        EXPECT_EQ(made, c.expected);
    }
}

// The first and last stops have names and those between are numbered from their position. With
// four stops, index 2 gives "Stop 3" and index 3 gives "End". With a single linear stop, index 0
// is both first and last, and "Start" wins.
TEST(PaintRowsKinds, ColourRowTitles) {
    struct Case {
        Fill::Kind kind;
        qsizetype count;
        QStringList titles;
    };
    const Case cases[] = {
        {Fill::Kind::solid, 1, {QStringLiteral("Color")}},
        {Fill::Kind::automaticGradient, 1, {QStringLiteral("Color")}},
        {Fill::Kind::linearGradient, 1, {QStringLiteral("Start")}},
        {Fill::Kind::linearGradient, 2, {QStringLiteral("Start"), QStringLiteral("End")}},
        {Fill::Kind::linearGradient,
         4,
         {QStringLiteral("Start"), QStringLiteral("Stop 2"), QStringLiteral("Stop 3"), QStringLiteral("End")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " with " << c.count);
        QStringList titles;
        for (qsizetype index = 0; index < c.count; ++index)
            titles.append(PaintRows::colorTitle(c.kind, index, c.count));
        EXPECT_EQ(titles, c.titles);
    }
}

// A section holding one set of paint rows in a shown view, recording what the rows report.
class PaintRowsTest : public testing::Test {
protected:
    // One call of the rows' set callback. A live report belongs to an edit still in progress; a
    // report that is not live is final.
    struct Report {
        std::optional<Fill> fill;
        bool live;
        QString name;
    };

    // The two flags at the end of the options select a shape paint and a background paint, in that
    // order; both are off here. The derived fixtures turn on one each.
    explicit PaintRowsTest(PaintRowsOptions options = {QStringLiteral("Fill"), QStringLiteral("paintbrush.pointed"),
                                                       QStringLiteral("Artwork Colors"), false, false})
        : rows(options, section) {
        // Records the edit without applying it, so the rows go on showing the old fill until a
        // test calls show again.
        rows.set = [this](const std::optional<Fill> &fill, bool live, const QString &name) {
            reports.append({fill, live, name});
        };
        rows.add(&view);
        view.resize(280, 400);
        view.show();
        // The offscreen platform activates a newly made pop-up window once more after it shows, which closes
        // it: make the colour popover's window before the tests open it.
        inspector.colorPicker()->popup();
        QApplication::processEvents();
    }
    // Hides the rows first, since that closes whatever they opened, and then closes the shared
    // popover whose window the constructor made.
    ~PaintRowsTest() override {
        rows.hide();
        inspector.colorPicker()->close();
    }

    // Stands in for the section's gradient edits by logging each call. The square size keeps an
    // angle free of any stretching by the aspect ratio.
    PaintRows::Gradient gradient() {
        PaintRows::Gradient made;
        made.size = QSizeF(100, 100);
        made.turn = [this](double degrees, bool live) { turns.append({degrees, live}); };
        made.point = [this](QuickDirection direction) { points.append(direction); };
        made.swap = [this] { ++swaps; };
        return made;
    }
    // Stands in for the canvas. The open end is fixed when this is built, so a pick is logged but
    // takes effect only when a test shows the rows with a new end.
    PaintRows::Ends ends(std::optional<GradientEnd> open) {
        PaintRows::Ends made;
        made.open = open;
        made.pick = [this](std::optional<GradientEnd> end) { picks.append(end); };
        made.show = [this] { ++endShows; };
        return made;
    }
    // Shows an enabled set of rows with None offered and a gradient supplied, then runs pending
    // events so that a popover opened by the update is up before the test looks. Tests needing
    // other flags call the rows directly.
    void show(const std::optional<Fill> &fill, bool mixed = false, std::optional<PaintRows::Ends> withEnds = {}) {
        rows.show(fill, mixed, true, gradient(), std::move(withEnds), true);
        QApplication::processEvents();
    }
    ColorButton *button(qsizetype index) const { return rows.colorRows()[index].button; }
    // Titles of the visible rows alone, because rows no longer needed are hidden rather than
    // removed.
    QStringList shownTitles() const {
        QStringList titles;
        for (const PaintRows::ColorRow &row : rows.colorRows()) {
            if (!row.row->isHidden())
                titles.append(row.label->title());
        }
        return titles;
    }
    // The stop popover may not have been made yet, so the pointer is tested before it is asked.
    bool stopPickerOpen() const { return rows.picker() && rows.picker()->isOpen(); }

    // Shared with the manual timers of the documents made in the undo tests. Being a fixture
    // member, it outlives those local documents.
    test::ManualTimer::State idle;
    // The controller gets no sections of its own, so the one section below is the only one at work
    // and no other reacts to updates.
    InspectorController inspector{test::twoGroups(), nullptr, nullptr, [](InspectorController &) {
                                      return std::vector<std::unique_ptr<InspectorSection>>();
                                  }};
    InspectorSection section{inspector};
    InspectorSectionView view{QStringLiteral("Fill")};
    // Declared after the section and the view it works with: members are initialised in order and
    // destroyed in reverse, so the rows are built after both and go before them.
    PaintRows rows;
    QList<Report> reports;
    QList<std::pair<double, bool>> turns;
    QList<QuickDirection> points;
    int swaps = 0;
    QList<std::optional<GradientEnd>> picks;
    int endShows = 0;
};

// Sets the background flag, which replaces the direction and swap rows with a note.
class BackgroundPaintRowsTest : public PaintRowsTest {
protected:
    BackgroundPaintRowsTest()
        : PaintRowsTest(
              {QStringLiteral("Fill"), QStringLiteral("paintbrush.pointed"), QStringLiteral("None"), false, true}) {}
};

// Sets the shape flag, which takes the automatic gradient off the list of kinds.
class ShapePaintRowsTest : public PaintRowsTest {
protected:
    ShapePaintRowsTest()
        : PaintRowsTest({QStringLiteral("Stroke"), QStringLiteral("pencil.tip"), QStringLiteral("Artwork Colors"), true,
                         false}) {}
};

} // namespace

// Going from five stops to four keeps five rows and hides the last. The fourth must then be
// retitled from "Stop 4" to "End", so titles have to be refreshed on rows that are reused.
TEST_F(PaintRowsTest, ColourRowsOnlyGrowAndTakeGradientTitles) {
    show(Fill::linearGradient({red, green, blue, red, green}));
    ASSERT_EQ(rows.colorRows().size(), 5);
    show(Fill::linearGradient({red, green, blue, red}));
    EXPECT_EQ(rows.colorRows().size(), 5);
    EXPECT_EQ(shownTitles(), (QStringList{QStringLiteral("Start"), QStringLiteral("Stop 2"), QStringLiteral("Stop 3"),
                                          QStringLiteral("End")}));
    EXPECT_TRUE(rows.colorRows()[4].row->isHidden());
    show(Fill::solid(red));
    EXPECT_EQ(shownTitles(), QStringList{QStringLiteral("Color")});
    // No fill hides every colour row, and the pop-up falls back on the caller's title for None.
    show(std::nullopt);
    EXPECT_TRUE(shownTitles().isEmpty());
    EXPECT_EQ(rows.kindPopUp()->currentText(), QStringLiteral("Artwork Colors"));
}

TEST_F(PaintRowsTest, MixedPaintsShowMixedOnThePopUpAndEveryButton) {
    // The fill passed along is one of several differing ones, so neither its kind nor its colours
    // may be shown as if they were common to the selection.
    show(Fill::linearGradient({red, blue}), true);
    EXPECT_EQ(rows.kindPopUp()->currentText(), QStringLiteral("Mixed"));
    for (qsizetype index : {0, 1})
        EXPECT_FALSE(button(index)->color().has_value());
}

TEST_F(ShapePaintRowsTest, AKindTheListLacksSelectsMixed) {
    // None and automatic gradient are both off this list, so neither fill has a row to select. The
    // pop-up reads "Mixed" rather than naming a wrong kind, although the mixed flag is false.
    rows.show(Fill::automaticGradient(red), false, false, std::nullopt, std::nullopt, true);
    EXPECT_EQ(rows.kindPopUp()->titles(), (QStringList{QStringLiteral("Solid"), QStringLiteral("Linear Gradient")}));
    EXPECT_EQ(rows.kindPopUp()->currentText(), QStringLiteral("Mixed"));
    rows.show(Fill::noFill(), false, false, std::nullopt, std::nullopt, false);
    EXPECT_EQ(rows.kindPopUp()->currentText(), QStringLiteral("Mixed"));
    EXPECT_FALSE(rows.kindPopUp()->isEnabled());
}

TEST_F(PaintRowsTest, KindSwitchReportsOneFinalEditAndShowsTheCanvasEnds) {
    show(Fill::solid(red), false, ends(std::nullopt));
    // The pop-up reports a row number, so the test looks up the kind's place in the list now
    // shown. With None offered, linear gradient is at index 3.
    rows.kindPopUp()->onSelect(int(rows.shownKinds().indexOf(Kind::linearGradient)));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].fill, Fill::linearGradient({red, IconColor::black()}));
    EXPECT_FALSE(reports[0].live);
    EXPECT_EQ(reports[0].name, QStringLiteral("Change Fill"));
    EXPECT_EQ(endShows, 1);
    // The switch to solid is reported too, but a solid paint has no ends, so the canvas is not
    // asked to show them a second time.
    rows.kindPopUp()->onSelect(int(rows.shownKinds().indexOf(Kind::solid)));
    EXPECT_EQ(endShows, 1);
    // With four kinds listed, 17 is out of range and must be ignored: the count stays at the two
    // reports made before.
    rows.kindPopUp()->onSelect(17);
    EXPECT_EQ(reports.size(), 2);
}

TEST_F(PaintRowsTest, DirectionShowsTheWrappedAngleAndTypingTurnsOnce) {
    // A line running left to right reads as 90 degrees, so zero is vertical rather than along the
    // x axis.
    show(Fill::linearGradient({red, blue}, GradientOrientation{{0, 0.5}, {1, 0.5}}));
    EXPECT_FALSE(rows.directionRow()->isHidden());
    EXPECT_DOUBLE_EQ(rows.directionField()->value(), 90);
    FieldText *text = rows.directionField()->textField();
    rows.directionField()->focus();
    text->selectAll();
    // 450 is one full turn past 90. The callback receives the number as typed, once and not live,
    // so whoever handles the turn must cope with angles beyond 360.
    QTest::keyClicks(text, QStringLiteral("450"));
    QTest::keyClick(text, Qt::Key_Return);
    ASSERT_EQ(turns.size(), 1);
    EXPECT_EQ(turns[0], std::make_pair(450.0, false));
    show(Fill::solid(red));
    EXPECT_TRUE(rows.directionRow()->isHidden());
    EXPECT_TRUE(rows.swapRow()->isHidden());
}

TEST_F(PaintRowsTest, QuickDirectionsAndSwapGoThroughTheGradientThenShowTheEnds) {
    show(Fill::linearGradient({red, blue}), false, ends(std::nullopt));
    // The button's click menu is read without being opened; triggering its action runs the same
    // handler a choice by hand would.
    const QList<QAction *> items = rows.quickDirectionButton()->clickMenu()->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[2]->text(), QStringLiteral("Diagonal Down"));
    items[3]->trigger();
    EXPECT_EQ(points, QList<QuickDirection>{QuickDirection::diagonalUp});
    QTest::mouseClick(rows.swapButton(), Qt::LeftButton);
    EXPECT_EQ(swaps, 1);
    // One request comes from the quick direction and one from the swap, so both actions bring up
    // the canvas ends after changing the gradient.
    EXPECT_EQ(endShows, 2);
}

TEST_F(PaintRowsTest, TwoStopGradientsOpenTheStopPopoverAtTheRow) {
    show(Fill::linearGradient({red, blue}));
    // The button reacts to the press, so no release is sent. Events are then processed before the
    // popover is checked.
    QTest::mousePress(button(0), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(stopPickerOpen());
    EXPECT_EQ(rows.picker()->shown(), 0);
    EXPECT_TRUE(button(0)->isPicking());
    // Two stops use the rows' own popover, so the controller's shared one must stay closed;
    // otherwise two pickers would edit one colour.
    EXPECT_FALSE(inspector.colorPicker()->isShown());
    // The same button again closes it and clears the highlight.
    QTest::mousePress(button(0), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(stopPickerOpen());
    EXPECT_FALSE(button(0)->isPicking());
}

// A click on the other stop in the popover's bar shows the stops anew: the knob clicked is among those replaced.
TEST_F(PaintRowsTest, ClickingTheOtherStopInThePopoverMovesThePickerThere) {
    show(Fill::linearGradient({red, blue}));
    QTest::mousePress(button(0), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(stopPickerOpen());
    // The knob is fetched just before its use and not touched afterwards, because the click itself
    // causes the bar's knobs to be replaced.
    QAbstractButton *end = rows.picker()->stopBar()->knobs().at(1);
    QTest::mouseClick(end, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(stopPickerOpen());
    EXPECT_EQ(rows.picker()->shown(), 1);
    // The highlight has to move along with the picker: exactly one of the two row buttons may be
    // picking.
    EXPECT_TRUE(button(1)->isPicking());
    EXPECT_FALSE(button(0)->isPicking());
    ASSERT_NE(rows.picker()->picker(), nullptr);
    EXPECT_EQ(rows.picker()->picker()->color(), PickerColor::fromIconColor(blue));
}

// A reader's press on the other knob does what a click does: the picker moves there and only that knob is
// selected.
TEST_F(PaintRowsTest, PressingTheOtherKnobFromAReaderMovesThePickerThere) {
    show(Fill::linearGradient({red, blue}));
    QTest::mousePress(button(0), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(stopPickerOpen());
    // Finds the knob through the accessibility tree by role and name, then runs its press action,
    // so no mouse event takes part.
    QAccessibleInterface *end =
        vorla::test::accessibleElement(rows.picker()->window(), QAccessible::Button, QStringLiteral("End"));
    ASSERT_TRUE(end);
    EXPECT_TRUE(vorla::test::doAccessibleAction(end, QAccessibleActionInterface::pressAction()));
    QApplication::processEvents();
    EXPECT_EQ(rows.picker()->shown(), 1);
    EXPECT_TRUE(button(1)->isPicking());
    ASSERT_NE(rows.picker()->picker(), nullptr);
    EXPECT_EQ(rows.picker()->picker()->color(), PickerColor::fromIconColor(blue));
    // The knobs are read again after the press, since moving to another stop replaces them. Their
    // checked state must agree with the stop shown.
    QList<bool> ringed;
    for (QAbstractButton *knob : rows.picker()->stopBar()->knobs())
        ringed.append(knob->isChecked());
    EXPECT_EQ(ringed, (QList<bool>{false, true}));
    // The interface is looked up afresh for the same reason, and the selected state a reader is
    // told has to match the checked one.
    QAccessibleInterface *start =
        vorla::test::accessibleElement(rows.picker()->window(), QAccessible::Button, QStringLiteral("Start"));
    ASSERT_TRUE(start);
    EXPECT_FALSE(start->state().selected);
}

// Every field of the stop's picker has a name a reader hears.
TEST_F(PaintRowsTest, ThePickersFieldsAreNamed) {
    show(Fill::linearGradient({red, blue}));
    QTest::mousePress(button(0), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(stopPickerOpen());
    QStringList names;
    // Searches the picker's own subtree for editable text, so a field added later is collected as
    // well and must appear in one of the lists below.
    for (QAccessibleInterface *field : vorla::test::accessibleElements(
             QAccessible::queryAccessibleInterface(rows.picker()->picker()),
             [](QAccessibleInterface *element) { return element->role() == QAccessible::EditableText; }))
        names.append(field->text(QAccessible::Name));
    // The picker may show its red, green and blue fields or its hue, saturation and brightness
    // ones. Either full set passes, in this order, but an empty name or a mixture does not.
    const QStringList rgb{QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue"), QStringLiteral("Hex"),
                          QStringLiteral("Opacity")};
    const QStringList hsb{QStringLiteral("Hue"), QStringLiteral("Saturation"), QStringLiteral("Brightness"),
                          QStringLiteral("Hex"), QStringLiteral("Opacity")};
    EXPECT_TRUE(names == rgb || names == hsb) << names.join(QStringLiteral(", ")).toStdString();
}

// The colour buttons are named after their row: a gradient's by its stop, a plain colour's as "Color".
TEST_F(PaintRowsTest, ColourButtonsAreNamedAfterTheirRow) {
    struct Case {
        const char *what;
        Fill fill;
        // The accessible name is the row's title followed by "color", which gives "Color color"
        // for a plain colour whose row is itself titled "Color".
        QStringList names;
    };
    const Case cases[] = {
        {"gradient", Fill::linearGradient({red, blue}), {QStringLiteral("Start color"), QStringLiteral("End color")}},
        {"three stops",
         Fill::linearGradient({red, green, blue}),
         {QStringLiteral("Start color"), QStringLiteral("Stop 2 color"), QStringLiteral("End color")}},
        {"solid", Fill::solid(red), {QStringLiteral("Color color")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        show(c.fill);
        QStringList names;
        for (const PaintRows::ColorRow &row : rows.colorRows()) {
            if (!row.row->isHidden())
                names.append(QAccessible::queryAccessibleInterface(row.button)->text(QAccessible::Name));
        }
        EXPECT_EQ(names, c.names);
    }
}

// The stop popover takes the keys as it opens, even when a click opened it, and Escape gives them back to the
// stop's button.
TEST_F(PaintRowsTest, TheStopPopoverTakesTheKeysAndEscapeGivesThemBackToItsButton) {
    // Focus is first put on an unrelated widget, so finding it on the stop's button at the end
    // shows that it was moved there and did not simply start there.
    QWidget elsewhere(&view);
    elsewhere.setFocusPolicy(Qt::StrongFocus);
    elsewhere.show();
    QApplication::setActiveWindow(&view);
    elsewhere.setFocus();
    show(Fill::linearGradient({red, blue}));
    QTest::mousePress(button(0), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(stopPickerOpen());
    // An open pop-up takes every key of the application.
    EXPECT_EQ(QApplication::activePopupWidget(), rows.picker()->window());
    // The key is sent to the popover's window, which holds the keyboard at this point.
    QTest::keyClick(rows.picker()->window(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(stopPickerOpen());
    EXPECT_EQ(QApplication::activeWindow(), &view);
    EXPECT_TRUE(button(0)->hasFocus());
}

// The colour of an icon's fully covered pixels; invalid when it has none.
QColor inkOf(const QIcon &icon) {
    // Converts to a format with an alpha channel so that transparent and partly covered pixels can
    // be told apart below.
    const QImage image = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Edge pixels softened by antialiasing are skipped, as their partial alpha could make
            // the colour read back inexact.
            if (const QColor pixel = image.pixelColor(x, y); pixel.alpha() == 255)
                return pixel;
        }
    }
    return {};
}

// A desktop palette that turns dark while the window is open recolours the glyphs of the swap button and of the
// quick directions' menu, which are images rather than drawings of their own.
TEST_F(PaintRowsTest, GlyphsFollowAPaletteThatChangesWhileShown) {
    show(Fill::linearGradient({red, blue}));
    // The palette belongs to the whole application, so it is saved here and restored before the
    // expectations, which keeps the dark one out of later tests.
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    // An unusual yellow rather than white, so that a match can hardly come from a default or a
    // leftover glyph colour.
    dark.setColor(QPalette::WindowText, QColor(250, 240, 10));
    QApplication::setPalette(dark);
    QApplication::processEvents();
    QMenu *menu = rows.quickDirectionButton()->clickMenu();
    // Sends the signal an opening menu would send, which gives its icons the chance to be redrawn
    // without a pop-up appearing on screen.
    emit menu->aboutToShow();
    const QColor swapInk = inkOf(rows.swapButton()->icon());
    const QColor menuInk = inkOf(menu->actions().front()->icon());
    QApplication::setPalette(before);
    // Only the colour channels are compared; the alpha of the sampled pixels is 255 already.
    EXPECT_EQ(swapInk.rgb(), QColor(250, 240, 10).rgb());
    EXPECT_EQ(menuInk.rgb(), QColor(250, 240, 10).rgb());
}

// Three stops fall outside the two-stop popover, so the middle stop's button opens the shared one
// and becomes its anchor.
TEST_F(PaintRowsTest, OtherPaintsOpenTheSharedColourPopover) {
    show(Fill::linearGradient({red, green, blue}));
    QTest::mousePress(button(1), Qt::LeftButton);
    EXPECT_TRUE(inspector.colorPicker()->isShown());
    EXPECT_EQ(inspector.colorPicker()->anchor(), button(1));
    EXPECT_FALSE(stopPickerOpen());
    // Showing the rows again is what happens after every document change. It must leave the
    // popover open and the highlight on the same stop, or a live edit would close its own picker.
    show(Fill::linearGradient({red, green, blue}));
    EXPECT_TRUE(inspector.colorPicker()->isShown());
    EXPECT_TRUE(button(1)->isPicking());
    EXPECT_FALSE(button(0)->isPicking());
}

// The canvas decides which end is open. A press sends a request, the test answers by showing the
// rows with that end, and only then does the popover open. A second press on the same button
// requests no end at all, again without acting by itself.
TEST_F(PaintRowsTest, WithCanvasEndsAClickOnlyFocusesTheEndAndTheNextUpdateOpensIt) {
    show(Fill::linearGradient({red, blue}), false, ends(std::nullopt));
    QTest::mousePress(button(1), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(picks, QList<std::optional<GradientEnd>>{GradientEnd::stop});
    EXPECT_FALSE(stopPickerOpen());
    show(Fill::linearGradient({red, blue}), false, ends(GradientEnd::stop));
    EXPECT_TRUE(stopPickerOpen());
    EXPECT_EQ(rows.picker()->shown(), 1);
    EXPECT_TRUE(button(1)->isPicking());
    QTest::mousePress(button(1), Qt::LeftButton);
    EXPECT_EQ(picks.back(), std::nullopt);
}

// Everything picked while the stop popover is open is one undo entry however slowly it comes, committed when the
// popover closes, whoever closes it.
TEST_F(PaintRowsTest, EverythingPickedWhileTheStopPopoverIsOpenIsOneUndoEntry) {
    // Uses a real document so that undo entries can be counted. Its timer runs out only when the
    // test says so, which stands in for a long pause without waiting.
    IconFileDocument file{test::twoGroups(), std::nullopt, std::make_unique<test::ManualTimer>(idle)};
    inspector.update(InspectorContext(file.editor(), Selection(), Appearance(Appearance::Kind::light), {}, {}, {}, {}),
                     file.editing());
    const GroupID front = file.editor().groupIDs()[0];
    // Counts the edits and supplies the name each one writes, so every edit really changes the
    // group. It is not reset between cases, so a case never repeats a name used earlier. It hides
    // the fixture's list of the same name.
    int picks = 0;
    rows.set = [&](const std::optional<Fill> &, bool live, const QString &name) {
        ++picks;
        inspector.editGroups({front}, name, live, [&](IconGroup &group) { group.name = QString::number(picks); });
    };
    // Three ways of closing that take different paths: the button toggles, the popover handles the
    // key itself, and the rows close what they opened.
    const struct {
        const char *closedBy;
        std::function<void()> close;
    } cases[] = {
        {"its stop's button", [this] { QTest::mousePress(button(0), Qt::LeftButton); }},
        {"Escape", [this] { QTest::keyClick(rows.picker()->window(), Qt::Key_Escape); }},
        {"the rows hiding", [this] { rows.hide(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.closedBy);
        show(Fill::linearGradient({red, blue}));
        QTest::mousePress(button(0), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(stopPickerOpen());
        // Taken anew for each case, since the previous one has added its own entry to the same
        // stack.
        const int entries = file.undoStack()->count();
        for (const PickerColor &color : {PickerColor{0, 1, 0, 1}, PickerColor{0, 0, 1, 1}, PickerColor{1, 1, 0, 1}}) {
            rows.picker()->picker()->onChange(color);
            // However long the user waits before the next pick.
            test::ManualTimer::runOut(idle);
        }
        // The timer has run out after every pick, yet no entry may exist so long as the popover is
        // open.
        EXPECT_EQ(file.undoStack()->count(), entries);
        c.close();
        QApplication::processEvents();
        EXPECT_FALSE(stopPickerOpen());
        // Closing adds one entry for the three picks. The group's name must equal the last number,
        // so the entry holds the final pick and not the first.
        ASSERT_EQ(file.undoStack()->count(), entries + 1);
        EXPECT_EQ(file.undoStack()->undoText(), QStringLiteral("Change Fill"));
        EXPECT_EQ(file.editor().group(front)->name, QString::number(picks));
    }
}

// Escape commits what was picked, and the rows follow the new document while the canvas still has the end open:
// the stop popover stays closed all the same.
TEST_F(PaintRowsTest, OneEscapeClosesTheStopPopoverAfterAPickWithCanvasEnds) {
    IconFileDocument file{test::twoGroups(), std::nullopt, std::make_unique<test::ManualTimer>(idle)};
    inspector.update(InspectorContext(file.editor(), Selection(), Appearance(Appearance::Kind::light), {}, {}, {}, {}),
                     file.editing());
    const GroupID front = file.editor().groupIDs()[0];
    rows.set = [&](const std::optional<Fill> &, bool live, const QString &name) {
        inspector.editGroups({front}, name, live, [](IconGroup &group) { group.name = QStringLiteral("Picked"); });
    };
    // As the window does: the canvas's open end and every change of the document show the rows again.
    std::optional<GradientEnd> open = GradientEnd::start;
    // Calls itself through the pick callback: closing an end clears the open value and shows the
    // rows with it. It captures by reference, so the rows always see the latest open end.
    const std::function<void()> reshow = [&] {
        PaintRows::Ends canvasEnds;
        canvasEnds.open = open;
        canvasEnds.pick = [&](std::optional<GradientEnd> end) {
            open = end;
            reshow();
        };
        rows.show(Fill::linearGradient({red, blue}), false, true, gradient(), canvasEnds, true);
    };
    // Context object for the connection. Declared last, it is destroyed first, which disconnects
    // the handler before the function and the document it uses go away.
    QObject following;
    QObject::connect(file.undoStack(), &QUndoStack::indexChanged, &following, [&] { reshow(); });
    // The start end is open from the outset, so this first show opens the popover without any
    // click.
    reshow();
    QApplication::processEvents();
    ASSERT_TRUE(stopPickerOpen());
    rows.picker()->picker()->hexField()->write(PickerColor{0, 1, 0, 1});
    // Escape commits, the commit changes the undo stack, and that shows the rows again, possibly
    // while the canvas end still counts as open. That update must not reopen the popover that is
    // closing.
    QTest::keyClick(rows.picker()->window(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(file.editor().group(front)->name, QStringLiteral("Picked")) << "the pick was not committed";
    // Closing the popover has to tell the canvas too; an end left open would bring the popover
    // back at the next update.
    EXPECT_EQ(open, std::nullopt);
    EXPECT_FALSE(stopPickerOpen()) << "a second Escape would be needed";
    // Replaces the canvas callbacks, which refer to this test's locals, before those go out of
    // scope; the fixture still hides the rows when it is torn down.
    show(Fill::linearGradient({red, blue}), false, ends(std::nullopt));
}

TEST_F(PaintRowsTest, ColoursCloseToTheShownOneMakeNoEdit) {
    show(Fill::solid(red));
    QTest::mousePress(button(0), Qt::LeftButton);
    ASSERT_TRUE(inspector.colorPicker()->isShown());
    InlineColorPicker *picker = inspector.colorPicker()->picker();
    ASSERT_NE(picker, nullptr);
    const PickerColor shown = *PickerColor::fromIconColor(red);
    PickerColor nearly = shown;
    // 1/600 is about 0.0017, under half of an 8-bit step (1/510, about 0.0020). A difference this
    // small can arise from rounding alone and must not become an edit.
    nearly.green += 1.0 / 600;
    picker->onChange(nearly);
    EXPECT_TRUE(reports.isEmpty());
    // Starts again from the shown colour, so the blue channel alone makes the difference and a
    // single report is expected.
    PickerColor other = shown;
    other.blue = 0.5;
    picker->onChange(other);
    ASSERT_EQ(reports.size(), 1);
    // The popover is still open, so the edit is reported as live; compare the kind switch, which
    // is final at once.
    EXPECT_TRUE(reports[0].live);
    EXPECT_EQ(reports[0].name, QStringLiteral("Change Fill"));
    ASSERT_TRUE(reports[0].fill.has_value());
    EXPECT_EQ(reports[0].fill->kind(), Fill::Kind::solid);
    EXPECT_EQ(PickerColor::fromIconColor(reports[0].fill->colors()[0]), other);
}

TEST_F(PaintRowsTest, AnOpenPopoverFollowsUndo) {
    show(Fill::automaticGradient(red, diagonal));
    QTest::mousePress(button(0), Qt::LeftButton);
    // Stands in for an undo: the rows receive a different colour while the popover is open, and
    // its picker must move from red to blue.
    show(Fill::automaticGradient(blue, diagonal));
    EXPECT_EQ(inspector.colorPicker()->picked(), *PickerColor::fromIconColor(blue));
}

TEST_F(PaintRowsTest, AColourThatDoesNotConvertShowsMixedAndOpensOnBlack) {
    // A colour kept from parsing that has no picker equivalent. The button then has no colour to
    // show, and the popover needs a starting value of its own, opaque black.
    const IconColor odd = IconColor::fromParsing(QStringLiteral("lab:0.5,0.2"));
    show(Fill::solid(odd));
    EXPECT_FALSE(button(0)->color().has_value());
    QTest::mousePress(button(0), Qt::LeftButton);
    EXPECT_EQ(inspector.colorPicker()->picked(), (PickerColor{0, 0, 0, 1}));
    inspector.colorPicker()->picker()->onChange(PickerColor{1, 1, 1, 1});
    // Even a clear change to white is not reported, so a colour the picker cannot represent is not
    // overwritten from it.
    EXPECT_TRUE(reports.isEmpty());
}

// Covers both popovers: three stops open the shared one, which hiding must close, and two stops
// open the rows' own, which the reset must close.
TEST_F(PaintRowsTest, HidingClosesWhatTheRowsOpened) {
    show(Fill::linearGradient({red, green, blue}));
    QTest::mousePress(button(0), Qt::LeftButton);
    ASSERT_TRUE(inspector.colorPicker()->isShown());
    rows.hide();
    EXPECT_FALSE(inspector.colorPicker()->isShown());
    EXPECT_TRUE(rows.colorRows()[0].row->isHidden());
    EXPECT_TRUE(rows.directionRow()->isHidden());

    show(Fill::linearGradient({red, blue}));
    QTest::mousePress(button(0), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(stopPickerOpen());
    rows.resetPicker();
    EXPECT_FALSE(stopPickerOpen());
    EXPECT_FALSE(button(0)->isPicking());
    // The remembered stop has to be cleared along with the window, or the rows would still count a
    // stop as open after the reset.
    EXPECT_FALSE(rows.openStop().has_value());
}

TEST_F(BackgroundPaintRowsTest, TheNoteStandsInForDirectionAndSwap) {
    // No gradient callbacks are passed, as a background offers neither direction nor swap to call
    // them.
    rows.show(Fill::linearGradient({red, blue}), false, true, std::nullopt, std::nullopt, true);
    EXPECT_EQ(rows.kindPopUp()->titles(),
              (QStringList{QStringLiteral("None"), QStringLiteral("Solid"), QStringLiteral("Automatic Gradient"),
                           QStringLiteral("Linear Gradient")}));
    ASSERT_NE(rows.backgroundNote(), nullptr);
    EXPECT_FALSE(rows.backgroundNote()->isHidden());
    // The direction row is never made for a background, so the pointer is null rather than a
    // hidden row, and callers have to test it before use.
    EXPECT_EQ(rows.directionRow(), nullptr);
    rows.show(Fill::solid(red), false, true, std::nullopt, std::nullopt, true);
    // The note belongs to the linear gradient, so switching to a solid paint hides it but keeps
    // the widget.
    EXPECT_TRUE(rows.backgroundNote()->isHidden());
}
