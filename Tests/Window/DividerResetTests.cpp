/*
 * These tests check that a double-click near a splitter's divider glides the side panels to 270
 * wide while the canvas stops fitting its view. Panels builds a real, shown window and hands the
 * reset a fake timer, keeping that timer's shared state so a test decides when each step runs. A
 * test double-clicks at an offset from the sidebar's edge, advances the steps and compares widths,
 * the canvas's fit and the timer's state. The last test asks for the dividers directly, without an
 * animation.
 */
#include "App/Canvas/CanvasWidget.h"
#include "App/Window/DividerReset.h"
#include "Support/FakeTimer.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

namespace vorla::test {
namespace {

// Counts the double-clicks that get past the reset.
class DoubleClicks : public QObject {
public:
    int seen = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // A delivery to an object that is not a widget, such as a QWindow, is left out of the
        // count.
        if (event->type() == QEvent::MouseButtonDblClick && watched->isWidgetType())
            ++seen;
        return false;
    }
};

// A window laid out as the document window is: sidebar | (canvas | inspector), the panels dragged to the given
// widths, with a reset whose steps the test runs.
struct Panels {
    DoubleClicks clicks;
    QWidget window;
    // The raw pointers below end up owned by the window through the layout and splitters. Members
    // are destroyed in reverse order, so the reset goes before the window and canvas it was given.
    QSplitter *main = new QSplitter(Qt::Horizontal);
    QSplitter *detail = new QSplitter(Qt::Horizontal);
    QWidget *sidebar = new QWidget;
    CanvasWidget *canvas = new CanvasWidget;
    QWidget *inspector = new QWidget;
    std::shared_ptr<FakeTimer::State> steps;
    std::unique_ptr<DividerReset> reset;

    Panels(int sidebarWidth, int inspectorWidth) {
        // Qt runs an object's filters last installed first, so this one, installed before the
        // reset is built, sees only what later filters on the application let through.
        qApp->installEventFilter(&clicks);
        auto *layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        sidebar->setMinimumWidth(200);
        inspector->setMinimumWidth(240);
        detail->addWidget(canvas);
        detail->addWidget(inspector);
        main->addWidget(sidebar);
        main->addWidget(detail);
        layout->addWidget(main);
        window.resize(1200, 800);
        window.show();
        // The outer splitter comes first: moving it changes the width of the inner one, whose
        // total the second call reads.
        setWidth(main, sidebarWidth, true);
        setWidth(detail, inspectorWidth, false);
        auto timer = std::make_unique<FakeTimer>();
        // Taken before the timer is moved into the reset, since the test has no other way to reach
        // it.
        steps = timer->state();
        reset = std::make_unique<DividerReset>(&window, canvas, std::move(timer));
    }
    ~Panels() { qApp->removeEventFilter(&clicks); }

    // Keeps the total, so that setSizes has nothing to redistribute: sizes of 600 and 590 with a
    // width of 400 for the first pane become 400 and 790.
    static void setWidth(QSplitter *split, int width, bool first) {
        const QList<int> sizes = split->sizes();
        const int total = sizes[0] + sizes[1];
        split->setSizes(first ? QList<int>{width, total - width} : QList<int>{total - width, width});
    }

    // Double-clicks this far to the right of the sidebar's edge.
    void doubleClickBesideSidebar(int offset) {
        const QPoint point = main->mapTo(&window, QPoint(sidebar->width() + offset, 300));
        QTest::mouseDClick(&window, Qt::LeftButton, {}, point);
    }
    void runSteps(int count) {
        for (int step = 0; step < count; ++step)
            FakeTimer::elapse(*steps);
    }
};

TEST(DividerReset, EachStepEasesOutTowardsTheTarget) {
    const struct {
        // The values follow 1 - (1 - step/30)³: step 10 gives 1 - (2/3)³ = 0.7037037.
        int step;
        double fraction;
    } cases[] = {{0, 0}, {1, 0.0967037}, {10, 0.7037037}, {15, 0.875}, {29, 0.9999630}, {30, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_NEAR(DividerReset::fraction(c.step), c.fraction, 1e-7);
    }
}

TEST(DividerReset, ADoubleClickWithinFivePointsOfADividerGlidesEveryPanelBackTo270) {
    Panels panels(400, 330);
    const int sidebarFrom = panels.sidebar->width();
    panels.doubleClickBesideSidebar(5);
    EXPECT_EQ(panels.clicks.seen, 0) << "consumed";

    // Step 1 runs at once; each next one 8 ms later.
    EXPECT_EQ(panels.steps->interval, std::chrono::milliseconds(8));
    EXPECT_EQ(panels.sidebar->width(), int(std::lround(sidebarFrom + (270 - sidebarFrom) * DividerReset::fraction(1))));
    EXPECT_FALSE(panels.canvas->fitsView()) << "the icon is held still while the panes resize";
    // With the step run by the click this makes 15, half the steps but 0.875 of the way: from 400,
    // the sidebar is at 286.
    panels.runSteps(14);
    EXPECT_EQ(panels.sidebar->width(), int(std::lround(sidebarFrom + (270 - sidebarFrom) * 0.875)));
    panels.runSteps(15);
    EXPECT_EQ(panels.sidebar->width(), 270);
    EXPECT_EQ(panels.inspector->width(), 270) << "both panels move, not only the one clicked";
    EXPECT_FALSE(panels.canvas->fitsView()) << "a last pause before the fit comes back";
    const double heldScale = panels.canvas->viewport().scale;
    panels.runSteps(1);
    EXPECT_TRUE(panels.canvas->fitsView());
    EXPECT_NE(panels.canvas->viewport().scale, heldScale) << "fitted to the wider canvas at once";
    EXPECT_FALSE(panels.steps->fire);
}

TEST(DividerReset, SixPointsAwayTheDoubleClickPassesOn) {
    Panels panels(400, 270);
    panels.doubleClickBesideSidebar(6);
    EXPECT_EQ(panels.clicks.seen, 1);
    EXPECT_EQ(panels.steps->starts, 0);
    EXPECT_EQ(panels.sidebar->width(), 400);

    // Nor does a double-click reach a window it does not watch.
    QWidget other;
    other.show();
    QTest::mouseDClick(&other, Qt::LeftButton, {}, QPoint(5, 5));
    // The count is cumulative: one from the watched window and one from this.
    EXPECT_EQ(panels.clicks.seen, 2);
}

TEST(DividerReset, PanelsAtTheirWidthTakeTheDoubleClickAndStayPut) {
    Panels panels(270, 270);
    // Three points inside the sidebar: the reach extends to both sides of the divider.
    panels.doubleClickBesideSidebar(-3);
    EXPECT_EQ(panels.clicks.seen, 0);
    EXPECT_EQ(panels.steps->starts, 0);
    EXPECT_TRUE(panels.canvas->fitsView());
    EXPECT_EQ(panels.sidebar->width(), 270);
}

TEST(DividerReset, ASecondDoubleClickRestartsFromWhereThePanelsAreAndReleasesTheFitOnce) {
    Panels panels(400, 270);
    panels.doubleClickBesideSidebar(0);
    // Ten steps in all, so the sidebar is near 309; the restart then eases from there, not from
    // 400.
    panels.runSteps(9);
    const int halfway = panels.sidebar->width();
    ASSERT_LT(halfway, 400);
    ASSERT_GT(halfway, 270);
    panels.doubleClickBesideSidebar(2);
    EXPECT_EQ(panels.sidebar->width(), int(std::lround(halfway + (270 - halfway) * DividerReset::fraction(1))));
    // A full 30 steps count from the second click, and the fit returns one tick later.
    panels.runSteps(29);
    EXPECT_EQ(panels.sidebar->width(), 270);
    panels.runSteps(1);
    EXPECT_TRUE(panels.canvas->fitsView()) << "the fit from before the first reset";
}

TEST(DividerReset, TheNarrowerPaneIsTheSidePanel) {
    Panels panels(400, 270);
    panels.inspector->hide();
    QSplitter wide(Qt::Horizontal);
    auto *left = new QWidget;
    auto *right = new QWidget;
    wide.addWidget(left);
    wide.addWidget(right);
    wide.resize(600, 100);
    wide.show();
    wide.setSizes({450, 150});
    const QList<DividerReset::Divider> found = DividerReset::dividers(&wide);
    ASSERT_EQ(found.size(), 1);
    EXPECT_FALSE(found[0].panelFirst);
    EXPECT_EQ(found[0].position, right->x());
    // A position, not a width: the divider at 330 leaves the right pane 270 of the 600.
    EXPECT_EQ(found[0].target, 600 - 270);

    // A splitter with a hidden pane has no divider to reset.
    const QList<DividerReset::Divider> withHidden = DividerReset::dividers(&panels.window);
    // The hidden inspector rules out the inner splitter, which leaves the outer one with the 400
    // wide sidebar as its narrower pane.
    ASSERT_EQ(withHidden.size(), 1);
    EXPECT_EQ(withHidden[0].split, panels.main);
    EXPECT_TRUE(withHidden[0].panelFirst);
    EXPECT_EQ(withHidden[0].position, 400);
    EXPECT_EQ(withHidden[0].target, 270);
}

} // namespace
} // namespace vorla::test
