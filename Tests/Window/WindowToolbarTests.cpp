/*
 * Tests the toolbar of a document window that is really shown: the order of its items, the title
 * and its menu, the Insert and Zoom menus, and the popover for the backdrop's colour. The tests
 * trigger menu actions, click swatches or call a picker's callback, then look at the canvas, the
 * labels or the undo stack. Slides take no time and the window's timers are fakes, so what remains
 * to wait for is the window system and the title menu's own event loop.
 */
#include "App/Canvas/CanvasController.h"
#include "App/Canvas/CanvasWidget.h"
#include "App/Inspector/InlineColorPicker.h"
#include "App/Previews/BackdropPopover.h"
#include "App/Previews/ColorChoices.h"
#include "App/Previews/Swatch.h"
#include "App/Previews/WallpaperControl.h"
#include "App/Previews/WallpaperLibrary.h"
#include "App/Shell/WindowMenus.h"
#include "App/Window/DocumentTitle.h"
#include "App/Window/DocumentWindow.h"
#include "App/Window/InsertMenuButton.h"
#include "App/Window/ZoomMenuButton.h"
#include "Support/ManualTimers.h"
#include "WindowFixtures.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vorla::test {
namespace {

// A shown window over the three-group fixture, with services that found no tool and timers the test fires.
struct ToolbarWindow {
    std::unique_ptr<AppServices> services = servicesWithoutTools();
    IconFileDocument document;
    std::unique_ptr<DocumentWindow> window;

    explicit ToolbarWindow(const QString &path = QStringLiteral("/icons/Weather.icon"))
        : document(threeGroups(), path) {
        DocumentWindow::Surroundings surroundings;
        surroundings.services = services.get();
        surroundings.timers = [] { return std::make_unique<FakeTimer>(); };
        // No time for slides, so a panel is in its final place at once.
        surroundings.slideDuration = std::chrono::milliseconds(0);
        window = std::make_unique<DocumentWindow>(&document, std::move(surroundings));
        // The unique pointer owns the window. Left on, this attribute would have Qt delete the
        // window when it closes, and the pointer would delete it a second time.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
    }
    // The first child of that type at whatever depth in the toolbar, or null, so callers assert it
    // before use.
    template <typename T> T *find() const { return window->toolbar()->findChild<T *>(); }
    // A divider is an action without text, so it appears as an empty title and its place can be
    // checked too.
    QStringList itemTitles(QMenu *menu) const {
        QStringList titles;
        for (QAction *action : menu->actions())
            titles.append(action->text());
        return titles;
    }
};

TEST(WindowToolbar, ItemsComeInTheirOrderInsertFirstAndZoomLast) {
    ToolbarWindow window;
    QList<QWidget *> order;
    // The toolbar's other items are passed over: only the order of these three among themselves is
    // checked, so an item added between them does not break the test.
    for (QAction *action : window.window->toolbar()->actions())
        if (QWidget *widget = window.window->toolbar()->widgetForAction(action);
            widget && (qobject_cast<InsertMenuButton *>(widget) || qobject_cast<DocumentTitle *>(widget) ||
                       qobject_cast<ZoomMenuButton *>(widget)))
            order.append(widget);
    ASSERT_EQ(order.size(), 3);
    EXPECT_TRUE(qobject_cast<InsertMenuButton *>(order[0]));
    EXPECT_TRUE(qobject_cast<DocumentTitle *>(order[1]));
    EXPECT_TRUE(qobject_cast<ZoomMenuButton *>(order[2]));
}

// However long the name, the title stays in the toolbar beside the other items: a name too wide gives way in its
// middle, keeping its start and its end.
TEST(WindowToolbar, ALongNameIsElidedInItsMiddleAndTheTitleStaysInTheToolbar) {
    // 12 characters at the start, 226 in the middle and 12 at the end make 250, a length still
    // usual for a file name.
    const QString longName = QStringLiteral("Start of it ") + QString(226, u'm') + QStringLiteral(" and its end");
    ASSERT_EQ(longName.size(), 250);
    const struct {
        const char *situation;
        QString name;
        bool elided;
    } cases[] = {{"a short name", QStringLiteral("Weather & Co"), false}, {"a name of 250 characters", longName, true}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.situation);
        ToolbarWindow window(QStringLiteral("/icons/") + row.name + QStringLiteral(".icon"));
        auto *title = window.find<DocumentTitle>();
        ASSERT_TRUE(title);
        QToolBar *toolbar = window.window->toolbar();
        // A toolbar hides an item that it has no room for, so being within its bounds is not
        // enough: the title must be visible as well.
        EXPECT_TRUE(title->isVisibleTo(window.window.get()));
        EXPECT_TRUE(toolbar->rect().contains(title->geometry())) << "the title went out of the toolbar";
        EXPECT_LE(title->width(), DocumentTitle::widest);
        // A button takes a single ampersand as the mark of a shortcut letter, so its text doubles
        // a real one. "Weather && Co" is turned back into "Weather & Co" before the comparison.
        const QString shown = title->button()->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
        if (!row.elided) {
            EXPECT_EQ(shown, row.name);
            continue;
        }
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Start of it"))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("and its end"))) << shown.toStdString();
        // The ellipsis character, which stands for the part left out of the middle.
        EXPECT_TRUE(shown.contains(QChar(0x2026)));
        EXPECT_LT(shown.size(), row.name.size());
        // The whole path, name and all, is the title's help.
        EXPECT_TRUE(title->button()->toolTip().contains(row.name));
    }
}

TEST(WindowToolbar, TheTitleMenuOpensUnderTheTitleInsideTheWindowAndTheScreen) {
    ToolbarWindow shown;
    DocumentWindow &window = *shown.window;
    const QRect screen = window.screen()->availableGeometry();
    // Flush with the screen's left edge, where a menu reaching left of its button leaves the screen too.
    window.move(screen.topLeft());
    // Lets the move take effect before positions are read from the window.
    QCoreApplication::processEvents();
    QToolButton *button = shown.find<DocumentTitle>()->button();
    QRect opened;
    // The menu runs its own loop: a poll, bounded, notes where it opened and closes it.
    int polls = 0;
    // Has to be running before the menu opens, because showMenu returns only once the menu has
    // closed. The timer fires within the menu's own loop, and without it the test would hang
    // there.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *menu = QApplication::activePopupWidget();
        // Gives up after 200 polls of 5 ms, about a second, and the assertion after the loop then
        // reports that no menu was seen.
        if (menu || ++polls > 200) {
            poll.stop();
            if (menu) {
                // Noted before the menu is closed, while its place on the screen still counts.
                opened = menu->geometry();
                menu->close();
            }
        }
    });
    poll.start(5);
    button->showMenu();
    ASSERT_FALSE(opened.isNull()) << "the menu never opened";
    // The window's content area in screen coordinates, the same coordinates as the menu's
    // geometry.
    const QRect frame(window.mapToGlobal(QPoint(0, 0)), window.size());
    EXPECT_GE(opened.left(), frame.left()) << "past the window's left edge";
    EXPECT_GE(opened.left(), screen.left()) << "past the screen's left edge";
    EXPECT_EQ(opened.left(), button->mapToGlobal(QPoint(0, 0)).x()) << "lined up with the title";
    EXPECT_EQ(opened.top(), button->mapToGlobal(QPoint(0, button->height())).y()) << "just under the title";
}

TEST(WindowToolbar, TheInsertMenuArmsTheCanvasToolsWithADividerBeforeTheLineAndThePen) {
    ToolbarWindow window;
    auto *insert = window.find<InsertMenuButton>();
    ASSERT_TRUE(insert);
    EXPECT_EQ(insert->text(), "Insert");
    EXPECT_EQ(insert->toolTip(), "Insert a shape (R, O or L on the canvas), or draw with the pen (P)");
    EXPECT_EQ(window.itemTitles(insert->menu()), (QStringList{"Rectangle", "Ellipse", "", "Line", "Arc", "", "Pen"}));

    CanvasWidget *canvas = window.window->canvas();
    const QList<QAction *> items = insert->menu()->actions();
    // The numbers count dividers too: with one at 2 and another at 5, the line is 3, the arc 4 and
    // the pen 6.
    const struct {
        int item;
        ParametricShape::Preset preset;
    } shapes[] = {{0, ParametricShape::Preset::rectangle},
                  {1, ParametricShape::Preset::ellipse},
                  {3, ParametricShape::Preset::line},
                  {4, ParametricShape::Preset::arc}};
    for (const auto &shape : shapes) {
        SCOPED_TRACE(shape.item);
        items[shape.item]->trigger();
        EXPECT_EQ(canvas->drawingTool(), shape.preset);
        EXPECT_FALSE(canvas->pen());
    }
    // The arc is still armed from the loop, so the empty drawing tool below shows that taking up
    // the pen puts the shape away.
    items[6]->trigger();
    EXPECT_TRUE(canvas->pen());
    EXPECT_EQ(canvas->drawingTool(), std::nullopt);
}

TEST(WindowToolbar, TheZoomMenuHoldsTheMenuBarsOwnZoomItems) {
    ToolbarWindow window;
    auto *zoom = window.find<ZoomMenuButton>();
    ASSERT_TRUE(zoom);
    EXPECT_EQ(zoom->toolTip(), "Zoom");
    EXPECT_EQ(window.itemTitles(zoom->menu()),
              (QStringList{"Zoom to Fit", "Actual Size", "Home Screen Size", "", "Zoom In", "Zoom Out"}));
    const struct {
        const char *title;
        QKeySequence key;
    } items[] = {{"Zoom to Fit", QKeySequence("Ctrl+9")}, {"Actual Size", QKeySequence("Ctrl+0")},
                 {"Home Screen Size", QKeySequence("Ctrl+8")}, {"Zoom In", QKeySequence("Ctrl++")},
                 {"Zoom Out", QKeySequence("Ctrl+-")}};
    for (const auto &item : items) {
        SCOPED_TRACE(item.title);
        // Looked up in the menu bar, then searched for by pointer in the Zoom menu: a copy with
        // the same title and key would not pass.
        QAction *shared = window.window->menus()->item(QStringLiteral("View"), QString::fromLatin1(item.title));
        ASSERT_TRUE(shared);
        // One action per shortcut in the window, or Qt runs neither.
        EXPECT_TRUE(zoom->menu()->actions().contains(shared));
        EXPECT_EQ(shared->shortcut(), item.key);
    }
}

TEST(WindowToolbar, ZoomItemsScaleTheCanvasAndTheLabelFollowsThePercent) {
    ToolbarWindow window;
    auto *zoom = window.find<ZoomMenuButton>();
    CanvasController *canvas = window.window->canvasController();
    // Goes by the title shown. An unknown title triggers nothing, and the percent checked
    // afterwards then gives it away.
    auto trigger = [&](const char *title) {
        for (QAction *action : zoom->menu()->actions())
            if (action->text() == QLatin1String(title))
                action->trigger();
    };
    // Sets a known start, since the zoom a window opens with depends on its size.
    trigger("Actual Size");
    ASSERT_EQ(canvas->percent(), 100);
    // Each step goes on from the one before. Zooming in doubles and zooming out halves: 100 to 200
    // to 400, back to 200, then 100 directly, then 50.
    const struct {
        const char *title;
        int percent;
    } steps[] = {{"Zoom In", 200}, {"Zoom In", 400}, {"Zoom Out", 200}, {"Actual Size", 100}, {"Zoom Out", 50}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.title);
        trigger(step.title);
        EXPECT_EQ(canvas->percent(), step.percent);
        EXPECT_EQ(zoom->text(), ZoomMenuButton::label(step.percent));
    }
}

TEST(WindowToolbar, TheZoomLabelIsThePercentInAFrameOfOneWidth) {
    // Stands alone without a window, so the width comes from the button itself and not from a
    // toolbar's layout.
    ZoomMenuButton zoom;
    for (const int percent : {5, 100, 6400}) {
        SCOPED_TRACE(percent);
        zoom.setPercent(percent);
        EXPECT_EQ(zoom.width(), ZoomMenuButton::labelWidth);
    }
    EXPECT_EQ(ZoomMenuButton::label(100), "100%");
    EXPECT_EQ(ZoomMenuButton::label(5), "5%");
    EXPECT_EQ(ZoomMenuButton::label(12800), "12800%");
}

TEST(WindowToolbar, TheHomeScreenScaleShowsTheIconAtItsPhoneSize) {
    // The scale grows in step with the screen's density. 0.0388247 at 4 points per millimetre is
    // 0.00970618 for each one, and times 1512 / 302, about 5.00662, that gives the 0.0485952 of
    // the second row.
    const struct {
        double pointsPerMillimeter;
        double scale;
    } cases[] = {{4, 0.0388247}, {1512.0 / 302, 0.0485952}, {800 / 203.2, 0.0382133}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pointsPerMillimeter);
        EXPECT_NEAR(WindowMenus::homeScreenScale(c.pointsPerMillimeter), c.scale, 1e-7);
    }
}

} // namespace
} // namespace vorla::test

namespace vorla::test {
namespace {

// Everything picked while the backdrop's colour popover is open is one undo entry however slowly it comes,
// committed when the popover closes.
TEST(WindowToolbar, ColoursPickedWhileTheBackdropPopoverIsOpenAreOneUndoEntry) {
    // Declared first, so the delays below run on time that the test advances by hand.
    ManualTimers delays;
    std::unique_ptr<AppServices> services = servicesWithoutTools();
    // An empty folder of the test's own keeps the user's wallpapers out. It is declared before the
    // library that reads it, and both before the window that uses them.
    QTemporaryDir wallpaperFolder;
    WallpaperLibrary wallpapers{wallpaperFolder.path()};
    IconFileDocument document{threeGroups(), QStringLiteral("/icons/Weather.icon")};
    DocumentWindow::Surroundings surroundings;
    surroundings.services = services.get();
    surroundings.wallpapers = &wallpapers;
    surroundings.timers = [] { return std::make_unique<FakeTimer>(); };
    surroundings.slideDuration = std::chrono::milliseconds(0);
    DocumentWindow window(&document, std::move(surroundings));
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    auto *control = window.toolbar()->findChild<WallpaperControl *>();
    ASSERT_TRUE(control);
    Swatch *plain = control->swatch(WallpaperControl::Segment::plain);
    // The first click shows the plain colour, the second opens its popover.
    for (int click = 0; click < 2; ++click)
        QTest::mouseClick(plain, Qt::LeftButton, {}, plain->rect().center());
    ASSERT_TRUE(control->colorPopover() && control->colorPopover()->isVisible());
    auto *choices = qobject_cast<ColorChoices *>(control->colorPopover()->content());
    // A popover with other content gives null in one of the two casts, and the assertion then
    // stops the test before the picker is used.
    auto *picker = choices ? qobject_cast<InlineColorPicker *>(choices->picker()) : nullptr;
    ASSERT_TRUE(picker);
    // Counted after the clicks, since showing the plain colour may have made an entry of its own.
    // What follows is measured from here.
    const int entries = document.undoStack()->count();
    for (const PickerColor &color : {PickerColor{1, 0, 0, 1}, PickerColor{0, 1, 0, 1}, PickerColor{0, 0, 1, 1}}) {
        picker->onChange(color);
        // A second and a half between picks: a pause alone must not end the edit while the popover
        // is open.
        delays.advance(1500);
    }
    EXPECT_EQ(document.undoStack()->count(), entries);
    // Closing the popover is what commits: the three colours become the single entry checked next.
    control->colorPopover()->hide();
    ASSERT_EQ(document.undoStack()->count(), entries + 1);
    EXPECT_EQ(document.undoStack()->undoText(), QStringLiteral("Change Canvas Color"));
}

} // namespace
} // namespace vorla::test
