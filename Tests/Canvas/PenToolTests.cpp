/*
 * Drives the pen through presses, drags, releases and key events on a fake host, then checks the
 * path it holds and what it hands over. The drawPath action and the host write into one event
 * list, so the tests can check that the pen ends before its path arrives. Points go in at canvas
 * positions, and the host's view scale decides how near the first point a press must fall to close
 * the path.
 */
#include "App/Canvas/Tools/PenTool.h"
#include "FakeToolHost.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace vorla {
namespace {

class PenToolTest : public testing::Test {
protected:
    PenToolTest() {
        host.actions.drawPath = [this](const PointPath &path) {
            host.events.append(QStringLiteral("path"));
            paths.append(path);
        };
    }
    void click(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        pen.press(host.at(at, modifiers));
        pen.release(host.at(at, modifiers));
    }
    bool key(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        return pen.keyDown(event);
    }
    QList<QPointF> positions() const {
        QList<QPointF> result;
        for (const PathPoint &point : pen.path().points)
            result.append(point.position);
        return result;
    }

    test::FakeToolHost host;
    PenTool pen{host};
    QList<PointPath> paths;
};

TEST_F(PenToolTest, ShiftPutsTheNextPointAlong45DegreesOnWholePoints) {
    click({100, 100});
    // The pointer is 100.3 across and 10 down from (100, 100), nearest to the horizontal, so y
    // stays 100 and x rounds to 200. The next click is nearest to the vertical through (200, 100),
    // and 220.6 rounds to 221.
    click({200.3, 110}, Qt::ShiftModifier);
    click({205, 220.6}, Qt::ShiftModifier);
    EXPECT_EQ(positions(), (QList<QPointF>{{100, 100}, {200, 100}, {200, 221}}));
}

// The path is added when the pen is put away: nothing on the canvas moves while a point is placed.
TEST_F(PenToolTest, PlacingAPointMovesNoArtwork) {
    click({100, 100});
    pen.press(host.at({200, 100}));
    pen.drag(host.at({240, 140}));
    ASSERT_TRUE(pen.gesture());
    EXPECT_FALSE(pen.movesArtwork());
}

// The first point closes the path within 6 view points, whatever the zoom.
TEST_F(PenToolTest, TheFirstPointClosesWithinSixViewPoints) {
    // The distance counts in view points, canvas distance times scale: 1.4 at scale 4 is 5.6 and
    // closes, 2 at scale 4 is 8 and does not.
    const struct {
        const char *name;
        double scale;
        QPointF press;
        bool closes;
    } cases[] = {
        {"at 1, 5 points away", 1, {104, 103}, true},
        {"at 1, 7 points away", 1, {107, 100}, false},
        {"at 4, 1.4 points away", 4, {101.4, 100}, true},
        {"at 4, 2 points away", 4, {102, 100}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeToolHost zoomed;
        zoomed.view = Viewport(c.scale, {});
        PenTool tool(zoomed);
        for (const QPointF p : {QPointF(100, 100), QPointF(200, 100), QPointF(200, 200), c.press}) {
            tool.press(zoomed.at(p));
            tool.release(zoomed.at(p));
        }
        EXPECT_EQ(zoomed.ends, c.closes ? 1 : 0);
        // A closing press adds no fourth point, and it ends the pen at once.
        EXPECT_EQ(tool.path().points.size(), c.closes ? 3 : 4);
    }
}

TEST_F(PenToolTest, BackspaceTakesTheLastPointAndItsOutgoingHandleBack) {
    click({100, 100});
    pen.press(host.at({200, 100}));
    pen.drag(host.at({240, 100}));
    pen.release(host.at({240, 100}));
    ASSERT_TRUE(pen.path().points[1].handleOut);
    click({300, 300});
    // Backspace removes (300, 300) and also clears the handle dragged out of point 1, which would
    // have shaped the segment that is gone.
    EXPECT_TRUE(key(Qt::Key_Backspace));
    EXPECT_EQ(pen.path().points.size(), 2);
    EXPECT_FALSE(pen.path().points[1].handleOut);
}

// A path ends before the window gets it; a single point is no path.
TEST_F(PenToolTest, ReturnEndsThePenThenReportsAnOpenPath) {
    click({100, 100});
    EXPECT_TRUE(key(Qt::Key_Return));
    EXPECT_TRUE(paths.isEmpty());
    EXPECT_EQ(host.events, QStringList{"end"});

    // The second pen shares the host, so the first "end" in the list below is still the one from
    // the single point.
    PenTool second(host);
    for (const QPointF p : {QPointF(100, 100), QPointF(200, 100)}) {
        second.press(host.at(p));
        second.release(host.at(p));
    }
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(second.keyDown(escape));
    EXPECT_EQ(host.events, (QStringList{"end", "end", "path"}));
    ASSERT_EQ(paths.size(), 1);
    EXPECT_FALSE(paths[0].isClosed);
}

} // namespace
} // namespace vorla
